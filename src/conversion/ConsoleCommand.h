#pragma once
// The console-command worker: runs one command line as a child process whose standard
// output and error come back through a pipe, appends what it prints to a memo, kills it
// when the caller's stop flag is set, and clears the caller's working flag when it is over.
// The caller waits on that flag while it keeps its own events running.
#include "conversion/ConsoleCommandMemo.h"

#include <QString>
#include <atomic>
#include <thread>

namespace quavix::conversion {

inline const QString kConsoleCommandFailed = QStringLiteral(
    "Conversion failed!\r\rIn most cases, it may be caused by the compatibility problem with "
    "other prorgams.Please restart Quavix.\r\rIf the problem isn't solved yet, please reboot "
    "your computer to fix it.");

class dos_command {
public:
    // Starts at once. The command line is split like a shell does for double quotes and
    // backslashes; the first word is the program. m, stop and work must outlive the worker.
    dos_command(QString command, ConsoleCommandMemo& m, std::atomic<bool>& stop,
                std::atomic<bool>& work);
    // Waits for the worker (and so for the process).
    ~dos_command();
    dos_command(const dos_command&) = delete;
    dos_command& operator=(const dos_command&) = delete;

    // Valid once work is false: the process could not be started (the caller shows
    // kConsoleCommandFailed; the stop flag is set too).
    bool StartFailed() const { return m_startFailed.load(); }
    QString FailureReason() const;
    // The process's exit status, -1 when it was killed or never ran.
    int ExitCode() const { return m_exitCode.load(); }

    // Seconds a stopped process gets to end by itself before it is killed outright.
    static constexpr int kStopGraceMs = 3000;

private:
    void Execute();

    QString m_command;
    ConsoleCommandMemo& m_memo;
    std::atomic<bool>& m_stop;
    std::atomic<bool>& m_work;
    std::atomic<bool> m_startFailed{false};
    std::atomic<int> m_exitCode{-1};
    QString m_failure; // written before m_work clears
    std::thread m_thread;
};

} // namespace quavix::conversion
