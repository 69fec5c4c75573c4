/*
 * Finds the mount points of mounted optical discs. RomDevices lists the sysfs block devices whose
 * device/type file reads 5, and MountPointsOf looks those names up in the mount table's text.
 * GetCDROMDrives joins the two over the live /sys/block and /proc/self/mounts.
 */
#include "dvd/DvdDrives.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace quavix::dvd {

QStringList RomDevices(const QString& sysBlock) {
    QStringList devices;
    const QDir dir(sysBlock);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile type(dir.filePath(name + QStringLiteral("/device/type")));
        // A device without a readable type file is skipped. The text is trimmed so that a trailing
        // newline still matches.
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "5")
            devices << name;
    }
    return devices;
}

QStringList MountPointsOf(const QStringList& devices, const QString& mountTable) {
    QStringList points;
    const QStringList lines = mountTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Looping over devices on the outside keeps the result in device order. Only the first mount
    // line per device counts, and an unmounted device adds nothing.
    for (const QString& device : devices) {
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char(' '));
            if (fields.size() < 2 || fields[0] != QStringLiteral("/dev/") + device)
                continue;
            QString point = fields[1];
            static const QRegularExpression octal(QStringLiteral("\\\\([0-7]{3})"));
            // Each pass decodes the first remaining escape and then searches again from the start,
            // e.g. "/media/My\040Disc" becomes "/media/My Disc".
            for (auto m = octal.match(point); m.hasMatch(); m = octal.match(point))
                point.replace(m.capturedStart(), 4, QChar(m.captured(1).toInt(nullptr, 8)));
            points << point;
            break;
        }
    }
    return points;
}

QStringList GetCDROMDrives() {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return MountPointsOf(RomDevices(), QString::fromUtf8(mounts.readAll()));
}

} // namespace quavix::dvd
