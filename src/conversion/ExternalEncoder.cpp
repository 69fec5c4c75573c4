#include "conversion/ExternalEncoder.h"

#include "conversion/ConsoleCommand.h"
#include "core/Numbers.h"
#include "core/TimeText.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace quavix::conversion {

QString MakeCommandLogLine(int listIndex, const QString& inputFile, const QString& inputOptions,
                           const QString& outputOptions, const QString& outputFile) {
    return QString::number(listIndex) + QStringLiteral(" \"") + inputFile + QStringLiteral("\" ") +
           inputOptions + QStringLiteral(" ") + outputOptions + QStringLiteral(" \"") + outputFile +
           QStringLiteral("\"");
}

CommandLogLine SplitCommandLogLine(const QString& line) {
    CommandLogLine result;
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString number = blank < 0 ? line : line.left(blank);
    bool ok = false;
    const int index = number.toInt(&ok);
    result.ListIndex = ok ? index : 0;
    result.Arguments = blank < 0 ? QString() : line.mid(blank + 1);
    return result;
}

bool NeedsExternalEncoder(const QString& firstLogLine) {
    return firstLogLine.contains(QStringLiteral("3840x2160")) ||
           firstLogLine.contains(QStringLiteral("libx265")) ||
           firstLogLine.contains(QStringLiteral("libvpx-vp9"));
}

QString RemoveVideoFilters(const QString& arguments) {
    const qsizetype start = arguments.indexOf(QStringLiteral("-vf"));
    if (start < 0)
        return arguments;
    const qsizetype first = arguments.indexOf(QLatin1Char('"'), start);
    const qsizetype second = first < 0 ? -1 : arguments.indexOf(QLatin1Char('"'), first + 1);
    if (second < 0)
        return arguments.left(start); // unterminated list: nothing after it is usable
    return arguments.left(start) + arguments.mid(second + 1);
}

std::optional<int64_t> ReadTotalDuration(const QString& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("-t "));
    if (at < 0)
        return std::nullopt;
    const qsizetype valueStart = at + 3;
    qsizetype valueEnd = arguments.indexOf(QLatin1Char(' '), valueStart);
    if (valueEnd < 0)
        valueEnd = arguments.size();
    bool ok = false;
    double seconds = core::ParseReal(arguments.mid(valueStart, valueEnd - valueStart), &ok);
    if (!ok)
        seconds = 10;
    return core::RoundHalfEven(seconds * 1000000.0);
}

QString OutputFileOf(const QString& arguments) {
    const qsizetype last = arguments.lastIndexOf(QLatin1Char('"'));
    if (last <= 0)
        return {};
    const qsizetype before = arguments.lastIndexOf(QLatin1Char('"'), last - 1);
    if (before < 0)
        return {};
    return arguments.mid(before + 1, last - before - 1);
}

QString ExternalCommandLine(const QString& program, const QString& arguments) {
    return QStringLiteral("\"") + program + QStringLiteral("\" -y -i ") + arguments;
}

std::optional<int64_t> ProgressTimeOf(const QStringList& lines) {
    if (lines.isEmpty())
        return std::nullopt;
    QString line = lines.last();
    if (line.isEmpty() && lines.size() >= 2)
        line = lines[lines.size() - 2];
    const qsizetype at = line.indexOf(QStringLiteral("time="));
    if (at < 0)
        return std::nullopt;
    const int64_t whole = core::TimeTextToMicroseconds(line.mid(at + 5, 8));
    if (whole < 0)
        return std::nullopt;
    bool ok = false;
    const double fraction = core::ParseReal(QStringLiteral("0") + line.mid(at + 13, 3), &ok);
    return whole + (ok ? core::RoundHalfEven(fraction * 1000000.0) : 0);
}

void ApplyExternalProgress(core::TDVDItem& task, int64_t current) {
    if (task.TotalDuration <= 0)
        return;
    task.Progress = static_cast<int>(current * 100 / task.TotalDuration);
    task.CurrentDuration = current;
    const int64_t permille = current * 1000 / task.TotalDuration;
    task._converter = QString::number(permille % 10);
}

void ExternalEncoder::Run(const QStringList& commandLog) {
    m_ctx.View.SetCancelButton(true, true);
    m_ctx.View.SetRunButton(false, false);
    m_ctx.View.SetProgressTimer(true);
    for (const QString& line : commandLog) {
        RunLine(line);
        if (m_ctx.StopRequested)
            break;
    }
    m_current = -1;
}

void ExternalEncoder::RunLine(const QString& line) {
    const CommandLogLine parsed = SplitCommandLogLine(line);
    const QString arguments = RemoveVideoFilters(parsed.Arguments);
    m_current = parsed.ListIndex;
    core::TDVDItem* task = m_ctx.Tasks.At(parsed.ListIndex);
    if (const std::optional<int64_t> total = ReadTotalDuration(arguments); total && task)
        task->TotalDuration = *total;

    m_ctx.StopRequested = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{true};
    m_memo.Clear();
    uint64_t seen = m_memo.Revision();
    {
        dos_command worker(ExternalCommandLine(m_ctx.Program, arguments), m_memo, stop, running);
        while (running.load()) {
            m_ctx.View.ProcessEvents();
            // The cancel button sets the run's flag on this thread; the worker reads its own.
            if (m_ctx.StopRequested)
                stop.store(true);
            if (m_memo.Revision() != seen) {
                seen = m_memo.Revision();
                OnMemoChange();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_memo.Revision() != seen)
            OnMemoChange();
        if (worker.StartFailed()) {
            m_ctx.StopRequested = true;
            m_ctx.Prompt.ShowMessage(kConsoleCommandFailed);
        }
    }
    if (stop.load())
        m_ctx.StopRequested = true;
    task = m_ctx.Tasks.At(parsed.ListIndex);
    if (!m_ctx.StopRequested && task) {
        task->done = true;
        task->Progress = 100;
        task->_converter = QStringLiteral("0");
        task->TimeString.clear();
        task->check = false; // converted here: the next run leaves it alone
    }
    m_ctx.LastOutput = OutputFileOf(arguments);
    m_ctx.View.Repaint();
}

void ExternalEncoder::OnMemoChange() {
    const std::optional<int64_t> current = ProgressTimeOf(m_memo.Lines());
    core::TDVDItem* task = m_ctx.Tasks.At(m_current);
    if (current && task)
        ApplyExternalProgress(*task, *current);
}

} // namespace quavix::conversion
