// The GUI program: one instance per user, a splash, then the main window. Files named on
// the command line become tasks; a later start hands its files to the running window.
#include "app/AppState.h"
#include "app/LaunchFiles.h"
#include "app/Startup.h"
#include "core/AppPaths.h"
#include "core/SingleInstance.h"
#include "ui/core/Fonts.h"
#include "ui/core/LaunchFileQueue.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/core/Translations.h"
#include "ui/core/TLOGO_FLASH.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QThread>
#include <cstdio>

using namespace quavix;

namespace {
const QString kCannotStart = QStringLiteral("Quavix を起動できません。実行用フォルダを使えません:");

// The program's icon, drawn at build time at each size the desktops ask for.
QIcon ProgramIcon(const QString& appDir) {
    QIcon icon;
    const QDir folder(appDir + QStringLiteral("Icon"));
    for (const QString& name : folder.entryList({QStringLiteral("quavix_*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}
} // namespace

int main(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quavix"));
    app.setApplicationDisplayName(QStringLiteral("Quavix"));
    app.setDesktopFileName(QStringLiteral("quavix"));
    app.setQuitOnLastWindowClosed(true);
    const QStringList files = app::LaunchFiles(app.arguments().mid(1), QDir::currentPath());

    ui::InstallFontSubstitutions();
    core::SingleInstance instance(app::kInstanceName);
    if (first != app::kFirstRunArgument && !instance.Claim()) {
        if (!instance.Failure().isEmpty()) {
            // Not another copy: the runtime folder is unusable. Say so and fail.
            std::fprintf(stderr, "%s\n", qPrintable(instance.Failure()));
            ui::TForm_Tips tips(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
            tips.ShowText(kCannotStart + QLatin1Char('\r') + instance.Failure(), 0);
            return 2;
        }
        // Another copy runs: bring it forward with our files and leave without a window.
        if (!instance.ActivateRunning(5000, files) && !files.isEmpty()) {
            std::fprintf(stderr, "the running Quavix did not answer; files not added\n");
            return 1;
        }
        return 0;
    }

    if (!ui::InstallQtTranslations())
        std::fprintf(stderr, "Qt's Japanese translations are not installed: standard dialogs "
                             "stay in English\n");

    app::AppState state;
    app::StartupOptions options;
    options.firstArgument = first;
    options.documentsDir = core::DocumentsDir();
    options.appDir = QCoreApplication::applicationDirPath();
    options.processorCount = QThread::idealThreadCount();
    const app::StartupResult started = app::RunStartup(state, options);
    if (started.endAtOnce)
        return 0;
    if (!started.ok) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(started.failureText),
                     qPrintable(started.failureReason));
        ui::TForm_Tips tips(state.Paths.AppDir);
        tips.ShowText(started.failureText, 0);
        return 1;
    }
    app.setWindowIcon(ProgramIcon(state.Paths.AppDir));

    ui::TDvdVideoConverter mainWindow(state, started.outputDir);
    QObject::connect(&instance, &core::SingleInstance::ActivationRequested, &mainWindow,
                     &ui::TDvdVideoConverter::BringForward);
    ui::LaunchFileQueue launchFiles(mainWindow);
    QObject::connect(&instance, &core::SingleInstance::FilesRequested, &launchFiles,
                     &ui::LaunchFileQueue::Add);
    // Taken once the splash is gone and the window shows, as a drop would be.
    launchFiles.Add(files);

    {
        ui::TLOGO_FLASH splash(state.Paths.AppDir + QStringLiteral("RJL.dll"));
        splash.exec();
    }
    mainWindow.show();
    return app.exec();
}
