// The GUI program: one instance per user, a splash, then the main window.
#include "app/AppState.h"
#include "app/Startup.h"
#include "core/AppPaths.h"
#include "core/SingleInstance.h"
#include "ui/core/Fonts.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/core/Translations.h"
#include "ui/core/TLOGO_FLASH.h"

#include <QApplication>
#include <QThread>
#include <cstdio>

using namespace quavix;

namespace {
const QString kCannotStart = QStringLiteral("Quavix を起動できません。実行用フォルダを使えません:");
} // namespace

int main(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quavix"));
    app.setApplicationDisplayName(QStringLiteral("Quavix"));
    app.setQuitOnLastWindowClosed(true);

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
        // Another copy runs: bring it forward and leave without a window.
        instance.ActivateRunning();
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

    ui::TDvdVideoConverter mainWindow(state, started.outputDir);
    QObject::connect(&instance, &core::SingleInstance::ActivationRequested, &mainWindow,
                     &ui::TDvdVideoConverter::BringForward);

    {
        ui::TLOGO_FLASH splash(state.Paths.AppDir + QStringLiteral("RJL.dll"));
        splash.exec();
    }
    mainWindow.show();
    return app.exec();
}
