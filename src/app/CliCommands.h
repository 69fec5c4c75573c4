#pragma once
// quavix-cli: the profile array, the probe, the option builder and the runner without
// windows, for scripts and servers.
//   quavix-cli [--workdir DIR] profiles [--json]
//   quavix-cli [--workdir DIR] probe [--profile N] [--json] FILE...
//   quavix-cli [--workdir DIR] options [--profile N] [--set NAME=VALUE]... [--out DIR] [--json]
//   FILE quavix-cli [--workdir DIR] convert [--profile N] [--set NAME=VALUE]... [--out DIR]
//   [--batch N] FILE...
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quavix::app {

struct CliEnvironment {
    QString AppDir;       // the program folder: catalogue, console encoder
    QString DocumentsDir; // where the working folder lives unless --workdir is given
    int Processors = 1;
};

// Exit codes.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;      // a file or a task failed
inline constexpr int kCliUsage = 2;       // bad command line, unknown setting, bad value
inline constexpr int kCliSetupFailed = 3; // working folder or catalogue unusable

QString CliHelpText();
// "quavix-cli <version>" and a line break; the version is the project's.
QString CliVersionText();

// Whether the command draws (thumbnails, frames, fonts) and needs the GUI application.
bool CliNeedsGui(const QStringList& arguments);

// Runs one command; results go to out, reasons and messages to err.
int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const CliEnvironment& env);

} // namespace quavix::app
