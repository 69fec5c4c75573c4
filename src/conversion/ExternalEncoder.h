#pragma once
// The external encoder path: very heavy jobs are run one after another by the console
// encoder program "Data1/OrvaneEncodingEngine" beside the program, fed with the lines of
// the runner's command log, and followed through the "time=" progress lines it prints.
#include "conversion/ConsoleCommandMemo.h"
#include "conversion/RunView.h"
#include "core/IUserPrompt.h"
#include "core/TaskList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>

namespace quavix::conversion {

inline const QString kExternalEncoderProgram = QStringLiteral("Data1/OrvaneEncodingEngine");

// A command-log line: the list index before the first blank (0 when no number) and the
// argument text after it.
struct CommandLogLine {
    int ListIndex = 0;
    QString Arguments;
};

// One line of the command log: index, blank, "input", blank, input options, blank, output
// options, blank, "output".
QString MakeCommandLogLine(int listIndex, const QString& inputFile, const QString& inputOptions,
                           const QString& outputOptions, const QString& outputFile);

CommandLogLine SplitCommandLogLine(const QString& line);

// Whether a run goes to the external encoder: its first command-log line names a 4K size,
// libx265 or libvpx-vp9.
bool NeedsExternalEncoder(const QString& firstLogLine);

// The option words of a command-log line (the file names left out), joined by blanks.
QString CommandLogOptions(const QString& line);

// Removes the "-vf" option word and its value word (the crop and pad filters are not
// passed on); file names are never searched.
QString RemoveVideoFilters(const QString& arguments);

// The "-t" option's value in microseconds (10 s when it is no number); nothing without
// a "-t" option word.
std::optional<int64_t> ReadTotalDuration(const QString& arguments);

// The last word when it is a quoted file name: the output file.
QString OutputFileOf(const QString& arguments);

// The program followed by " -y -i " and the argument text.
QString ExternalCommandLine(const QString& program, const QString& arguments);

// Time from the memo's last line (the one before when the last is empty) holding "time=":
// hh:mm:ss and the two decimals after it; nothing when that line has no "time=".
std::optional<int64_t> ProgressTimeOf(const QStringList& lines);

// Progress, tenths digit and current time of a task from the current time, when its total
// is known.
void ApplyExternalProgress(core::TDVDItem& task, int64_t current);

// Why a finished line failed: empty when the encoder ended with status 0 and wrote a
// non-empty output; else its last line that is no progress line, or the status.
QString ExternalFailureReason(int exitCode, const QString& output, const QStringList& lines);

struct ExternalRunContext {
    core::TaskList& Tasks;
    IRunView& View;
    core::IUserPrompt& Prompt;
    QString Program; // full path of the console encoder
    bool& StopRequested;
    QString& LastOutput;
};

class ExternalEncoder {
public:
    explicit ExternalEncoder(ExternalRunContext context) : m_ctx(context) {}

    // Runs every line in order, one process at a time, until all ran or a stop was asked
    // for. Task ends are written into the list; the caller then runs its end-of-queue
    // handling.
    void Run(const QStringList& commandLog);

    // Tasks whose line failed (non-zero status or no output), with the encoder's reason.
    const std::map<int, QString>& Failures() const { return m_failures; }

    // The index of the task being converted, -1 between lines.
    int CurrentListIndex() const { return m_current; }

private:
    void RunLine(const QString& line);
    void OnMemoChange();
    void EndTask(core::TDVDItem& task, int listIndex, int exitCode, const QString& output);

    ExternalRunContext m_ctx;
    ConsoleCommandMemo m_memo;
    int m_current = -1;
    std::map<int, QString> m_failures;
};

} // namespace quavix::conversion
