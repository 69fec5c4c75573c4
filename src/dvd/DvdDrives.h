#pragma once
// Optical drives: the block devices of type ROM (SCSI type 5 in sysfs); a drive counts as a
// DVD source when its disc is mounted, and its mount point is the source's root.
#include <QString>
#include <QStringList>

namespace quavix::dvd {

// Device names ("sr0") of the ROM drives listed in a sysfs block folder.
QStringList RomDevices(const QString& sysBlock = QStringLiteral("/sys/block"));

// Mount points of those devices in a mount table's text (/proc/self/mounts), in device order;
// "\040" escapes in the table are undone.
QStringList MountPointsOf(const QStringList& devices, const QString& mountTable);

// GetCDROMDrives: the mount points of the mounted optical discs of this machine.
QStringList GetCDROMDrives();

} // namespace quavix::dvd
