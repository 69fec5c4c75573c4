#pragma once
// Loading a DVD into the task list: the title search, the load-mode choice, one task per
// title (or the main movie only), the "[メインムービー]" mark, and the background probes one
// title after another. The GUI, the command-line program and the tests drive it through
// IDvdLoadView.
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "core/TMyDvd.h"
#include "core/TaskSession.h"
#include "dvd/DvdProbe.h"
#include "dvd/DvdSettings.h"
#include "dvd/TitleSearch.h"
#include "profiles/ProfileState.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace quavix::engine {
class IEventDispatcher;
}

namespace quavix::dvd {

inline const QString kNoDvdFound =
    QStringLiteral("DVDが検出されません!\rDVDドライブを接続して、DVDディスクを挿入してください。"
                   "その後もう一度やり直してください。");
inline const QString kConfirmReplaceFiles =
    QStringLiteral("ビデオをロードしたい場合は、現在のDVDタイトルを削除してください。\r"
                   "現在のDVDタイトルを削除しますか?");
inline const QString kNoDvdTitles =
    QStringLiteral("DVDタイトルを見つけられません。有効なDVDではない可能性があります。");
inline const QString kMainMovieMark = QStringLiteral("[メインムービー]");
inline const QString kPleaseWait = QStringLiteral("お待ちください");
inline const QString kNone = QStringLiteral("なし");
inline const QString kLoadingInformation = QStringLiteral("ロードインフォメーション");

// The windows and controls a load shows.
class IDvdLoadView {
public:
    virtual ~IDvdLoadView() = default;
    // Hourglass, controls disabled (states remembered), wait window shown.
    virtual void BeginLoad() = 0;
    virtual void CloseWait() = 0;
    // Controls restored, normal cursor.
    virtual void EndLoad() = 0;
    // The load-mode window; false when it was closed with its close button.
    virtual bool AskLoadMode() = 0;
    // The loading progress window (created anew when shown again after a cancel).
    virtual void ShowProgress(int maximum) = 0;
    virtual void SetProgress(int position, const QString& label) = 0;
    virtual void ShowWaitingLook(const QString& label) = 0;
    virtual void CloseProgress() = 0;
    virtual bool ProgressOpen() const = 0;
    // Handles pending window messages and the probes' ends; may block briefly.
    virtual void ProcessEvents() = 0;
    virtual void Repaint() = 0;
    // Step 17 of a load: the first task selected as any selection does.
    virtual void SelectFirstTask() = 0;
};

struct DvdLoadContext {
    core::TaskSession& State;
    const profiles::ProfileState& Profiles;
    core::IUserPrompt& Prompt;
    core::ITaskListHost& ListHost;
    IDvdLoadView& View;
    engine::IEventDispatcher& Dispatcher;
    // "LoadDVDTip" and "LoadDVDMode" of the settings, read when a load needs them.
    std::function<bool()> LoadDVDTip;
    std::function<bool()> LoadDVDMode;
    // True while a conversion runs: no further probes are started then.
    std::function<bool()> IsConverting;
    QImage DvdPicture; // Image_DVD, the placeholder of unprobed titles
    // The output settings the first title is loaded into at the end of a load; null where
    // there is no settings dialog.
    DvdSettingsTargets* Settings = nullptr;
};

class DvdLoader {
public:
    explicit DvdLoader(DvdLoadContext context);
    ~DvdLoader();

    // ADD_DVDClick over the candidate sources (mount points of the drives, or the folder or
    // image the user chose): the first that holds a DVD becomes DvdSource. False when
    // nothing was loaded.
    bool ADD_DVDClick(const QStringList& candidates);
    // The progress window's OK and close buttons.
    void Cancel() { DVDLoadCancelled = true; }
    // Starts the probe of the first unprobed title unless one runs or a conversion does.
    void ProbeNext();
    bool Probing() const { return m_probe != nullptr; }
    // Stops the running probe (closing, clearing the list).
    void StopProbe();

    int DVDProbedCount = 0;
    bool DVDLoadCancelled = false;
    core::TMyDvd DVDSummary;
    TitleSearch Search; // ListBox1 and ListBox2 of the last load
    QString LastError;  // why the last load failed, for logs and the command line

private:
    void CreateTitleTask(int i, int count, const QString& label);
    void MarkMainTitle();
    void StartProbe(core::TDVDItem& task);
    void DVDThreadOnTerminate();
    void WaitForProbes(int wanted);

    DvdLoadContext m_ctx;
    QString m_videoFolder;
    std::unique_ptr<TDVDREADThread> m_probe;
    std::unique_ptr<TDVDREADThread> m_finishedProbe; // freed at the next start
};

// The task a title of the list becomes, before its probe (steps 2 to 12 of a load).
std::unique_ptr<core::TDVDItem> MakeTitleTask(const TitleSearch& search, const QString& prefix,
                                              int i, const QString& videoFolder,
                                              const std::optional<QByteArray>& ifo,
                                              const QString& label,
                                              const profiles::ProfileState& profiles);

// Copies a finished probe's summary into its task (DVDThreadOnTerminate, steps 1 to 4).
void ApplyProbe(core::TDVDItem& task, const core::TMyDvd& summary);

// The label with the characters a file name cannot hold replaced by "_".
QString SafeLabel(QString label);

} // namespace quavix::dvd
