// Optical drives: ROM devices from a sysfs-like folder, their mount points from a mount table.
#include "dvd/DvdDrives.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace quavix::dvd;

TEST(DvdDrives, RomDevicesAndTheirMountPoints) {
    const std::string sys = fixtures::ScratchDir("dvd_sysblock");
    fixtures::WriteFile(sys + "/sr0/device/type", "5\n");
    fixtures::WriteFile(sys + "/sr1/device/type", "5\n");
    fixtures::WriteFile(sys + "/sda/device/type", "0\n");
    fixtures::WriteFile(sys + "/loop0/size", "0\n"); // no device folder at all
    const QStringList devices = RomDevices(QString::fromStdString(sys));
    EXPECT_EQ(devices, (QStringList{"sr0", "sr1"}));
    const QString mounts = QStringLiteral("/dev/sda1 / ext4 rw,relatime 0 0\n"
                                          "/dev/sr1 /media/user/MY\\040MOVIE udf ro,nosuid 0 0\n"
                                          "proc /proc proc rw 0 0\n"
                                          "/dev/sr10 /media/other iso9660 ro 0 0\n");
    // sr0 has no disc mounted; the escaped blank of the table is undone; sr10 is not sr1.
    EXPECT_EQ(MountPointsOf(devices, mounts), QStringList{"/media/user/MY MOVIE"});
    EXPECT_TRUE(MountPointsOf({}, mounts).isEmpty());
    EXPECT_TRUE(RomDevices(QStringLiteral("/nonexistent")).isEmpty());
}

} // namespace
