// Draws the program's pictures into the program folder at build time.
// Usage: quavix-artgen <program folder> <data folder>
#include "CoreArt.h"
#include "ProfileArt.h"
#include "ProfilesUiArt.h"
#include "UiArt.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: quavix-artgen <program folder> <data folder>\n");
        return 2;
    }
    const QString binDir = QString::fromLocal8Bit(argv[1]);
    const QString dataDir = QString::fromLocal8Bit(argv[2]);
    bool ok = artgen::DrawCoreArt(binDir);
    ok = artgen::DrawProfileArt(binDir, dataDir) && ok;
    ok = artgen::DrawProfilesUiArt(binDir) && ok;
    ok = artgen::DrawUiArt(binDir) && ok;
    return ok ? 0 : 1;
}
