/*
 * Implements the dvd command and the DVD loading that convert --dvd shares. LoadDvdTitles runs the
 * DVD loader against a view with no windows, then keeps draining its dispatcher until no title is
 * still being probed. PickDvdTitle ticks one title of the loaded list, and Dvd loads a disc and
 * prints its titles as JSON or text.
 */
#include "app/CliDvd.h"

#include "core/SetupKeys.h"
#include "dvd/DvdLoader.h"
#include "engine/QueueDispatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>

namespace quavix::app::cli {

namespace {

// No windows: the progress goes nowhere and the probes' ends are drained from the queue.
class CliDvdView final : public dvd::IDvdLoadView {
public:
    explicit CliDvdView(engine::QueueDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    void BeginLoad() override {}
    void CloseWait() override {}
    void EndLoad() override {}
    // Answers true to the loader without asking anyone.
    bool AskLoadMode() override { return true; }
    // Only whether progress is shown is kept, so ProgressOpen can answer the loader.
    void ShowProgress(int) override { m_open = true; }
    void SetProgress(int, const QString&) override {}
    void ShowWaitingLook(const QString&) override {}
    void CloseProgress() override { m_open = false; }
    bool ProgressOpen() const override { return m_open; }
    // Each call waits up to 20 ms for queued calls and runs them; this is the only place the
    // loader's queued work runs here.
    void ProcessEvents() override { m_dispatcher.WaitAndDrain(std::chrono::milliseconds(20)); }
    void Repaint() override {}
    void SelectFirstTask() override {}

private:
    engine::QueueDispatcher& m_dispatcher;
    bool m_open = false;
};

} // namespace

bool LoadDvdTitles(Session& s, const QString& path, bool all, QTextStream& err) {
    engine::QueueDispatcher dispatcher;
    CliDvdView view(dispatcher);
    // The first callback always answers false, the second answers the caller's all, and the last
    // two members stay empty.
    dvd::DvdLoadContext context{s.State,
                                s.State.Profiles,
                                s.Prompt,
                                s.ListHost,
                                view,
                                dispatcher,
                                [] { return false; },
                                [all] { return all; },
                                {},
                                {}};
    dvd::DvdLoader loader(context);
    if (!loader.ADD_DVDClick({path})) {
        err << "dvd: "
            << (loader.LastError.isEmpty() ? QStringLiteral("nothing loaded from ") + path
                                           : loader.LastError)
            << "\n";
        return false;
    }
    // ADD_DVDClick can return while probes still run; the loop pumps the dispatcher until the
    // loader reports no probe left.
    while (loader.Probing())
        view.ProcessEvents();
    return true;
}

bool PickDvdTitle(Session& s, int number, QTextStream& err) {
    bool found = false;
    for (const auto& task : s.State.Tasks) {
        // DVDindex counts from 0 while title numbers count from 1: title 1 is the task with
        // DVDindex 0.
        const bool chosen = task->DVDindex + 1 == number;
        // Each task visited has its check rewritten: only a readable chosen title is ticked, every
        // other one is cleared.
        task->check = chosen && task->DVDload_ok;
        if (chosen && !task->DVDload_ok) {
            err << "dvd: title " << number << " could not be read\n";
            return false;
        }
        found = found || chosen;
    }
    if (!found)
        err << "dvd: no title " << number << " (the disc has " << s.State.Tasks.Count() << ")\n";
    return found;
}

int Dvd(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    if (args.files.size() != 1) {
        err << "dvd: exactly one DVD path expected\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    // --all gives 1 and --main 0; a negative value means neither was given, and the LoadDVDMode
    // setting decides.
    bool all = args.dvdAll == 1;
    if (args.dvdAll < 0)
        all = core::SetupSettings(s.State.Paths, s.Processors())
                  .ReadBool(QStringLiteral("LoadDVDMode"));
    if (!LoadDvdTitles(s, args.files[0], all, err))
        return kCliFailed;
    if (args.json) {
        QJsonArray list;
        for (const auto& task : s.State.Tasks)
            list.append(TaskToJson(*task));
        out << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
        return kCliOk;
    }
    for (const auto& task : s.State.Tasks) {
        out << task->outname << "  " << task->S_file << "\n"
            << "  " << (task->DVDload_ok ? task->length : QStringLiteral("Error.")) << ", "
            << task->S_WIDTH << "x" << task->S_HEIGHT << ", " << task->Size_s << ", "
            << task->dvdfilecount << " part(s), video " << task->s_VideoEncoder << "\n";
        for (const QString& audio : task->Audio_list)
            out << "  audio: " << audio.simplified() << "\n";
        for (const QString& sub : task->Subtitle_list)
            out << "  subtitle: " << sub << "\n";
    }
    return kCliOk;
}

} // namespace quavix::app::cli
