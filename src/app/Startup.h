#pragma once
// The parts of the main window's creation that need no window: working folders, the
// empty task list, the compression start value and the output folder.
#include "app/AppState.h"

#include <QString>

namespace quavix::app {

struct StartupOptions {
    QString firstArgument; // only the first command-line argument is looked at
    QString documentsDir;  // the user's documents folder
    QString appDir;        // the program's folder
    int processorCount = 1;
    bool checkEngine = true; // check the media libraries (codes 001, 002, 002-1)
    QString engineFolder;    // where the media libraries live; empty = the system's
};

struct StartupResult {
    bool ok = true;
    bool endAtOnce = false;   // "FirstRun": end without setting anything up
    QString failureText;      // the start-up failure message, with its code
    QString failureReason;    // what the check found, for the terminal
    QString catalogueWarning; // why the catalogue was read only in part
    QString outputDir;        // the output folder box's text
};

inline const QString kFirstRunArgument = QStringLiteral("FirstRun");
inline const QString kInstanceName = QStringLiteral("Tarnwick");
inline const QString kStartFailurePrefix =
    QStringLiteral("初期化失敗しました。もう一度インストールしてください！ コード=");

StartupResult RunStartup(AppState& state, const StartupOptions& options);

} // namespace quavix::app
