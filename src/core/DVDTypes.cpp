/*
 * Turns a DVD aspect into its display text; the switch runs on the raw integer, so the file-task
 * value 999 falls to "Unknown".
 */
#include "core/DVDTypes.h"

namespace quavix::core {

QString DVDAspectText(TDVDAspect aspect) {
    switch (static_cast<int32_t>(aspect)) {
    case daTV:
        return QStringLiteral("TV(4:3)");
    case daHDTV:
        return QStringLiteral("HDTV(16:9)");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace quavix::core
