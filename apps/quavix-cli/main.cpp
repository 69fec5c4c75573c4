// quavix-cli: the profile array, the probe, the option builder and the conversion runner
// without windows. Runs on the offscreen platform (thumbnails are drawn with QPainter).
#include "app/CliCommands.h"
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    // Uploading, --help and --version draw nothing: they start without the platform plugin
    // and its fonts.
    std::unique_ptr<QCoreApplication> app;
    if (quavix::app::CliNeedsGui(given))
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    QTextStream out(stdout);
    QTextStream err(stderr);
    quavix::app::CliEnvironment env;
    env.AppDir = QCoreApplication::applicationDirPath();
    env.DocumentsDir = quavix::core::DocumentsDir();
    env.Processors = QThread::idealThreadCount();
    return quavix::app::RunCli(arguments, out, err, env);
}
