/*
 * Registers each listed Windows face name as a substitute for one CJK face, so any text asked for
 * in those fonts is drawn with that face.
 */
#include "ui/core/Fonts.h"

#include <QFont>
#include <QStringList>

namespace quavix::ui {

void InstallFontSubstitutions() {
    const QString cjk = QStringLiteral("Noto Sans CJK JP");
    for (const char* name : {"MS UI Gothic", "Tahoma", "微软雅黑", "Arial", "MS Sans Serif",
                             "Microsoft YaHei", "MS PGothic", "Meiryo"}) {
        QFont::insertSubstitution(QString::fromUtf8(name), cjk);
    }
}

} // namespace quavix::ui
