// Working folders, the Setup key table and the update schedule: the start-up helpers that
// need neither profiles nor windows.
#include "core/AppPaths.h"
#include "core/SetupKeys.h"
#include "core/UpdateSchedule.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace quavix::core;

namespace {
QString Scratch(const char* name) {
    return QString::fromStdString(fixtures::ScratchDir(name)) + "/";
}
} // namespace

// PrepareWorkDir returns the documents folder joined with the maker's folder and the program's
// folder, ending in "/", and creates every entry of WorkSubfolders under it. The size check pins
// that list at five, so adding a subfolder means changing this number too.
TEST(WorkDir, CreatedWithItsFiveSubfolders) {
    const QString docs = Scratch("workdir_new");
    const QString work = PrepareWorkDir(docs);
    EXPECT_EQ(work, docs + "Orvane Soft/Quavix/");
    for (const QString& sub : WorkSubfolders())
        EXPECT_TRUE(QDir(work + sub).exists()) << sub.toStdString();
    EXPECT_EQ(WorkSubfolders().size(), 5);
}

// An already existing program folder is returned as it stands, and no subfolders are added to it,
// which the absent MergeVideo folder shows.
TEST(WorkDir, AnExistingFolderIsTakenAsItIs) {
    const QString docs = Scratch("workdir_existing");
    QDir().mkpath(docs + "Orvane Soft/Quavix");
    EXPECT_EQ(PrepareWorkDir(docs), docs + "Orvane Soft/Quavix/");
    EXPECT_FALSE(QDir(docs + "Orvane Soft/Quavix/MergeVideo").exists());
}

TEST(WorkDir, FallsBackToTheDocumentsFolder) {
    const QString docs = Scratch("workdir_blocked");
    // A file named like the maker's folder makes the working folder impossible to create.
    fixtures::WriteFile((docs + "Orvane Soft").toStdString(), "not a folder");
    // When the maker's folder cannot be made, the documents folder itself becomes the working
    // folder, and the subfolders are still created there, as OutputVideo shows.
    EXPECT_EQ(PrepareWorkDir(docs), docs);
    EXPECT_TRUE(QDir(docs + "OutputVideo").exists());
}

// The second constructor argument of SetupSettings drives the CpuCore default: 8 gives "7" here,
// and 1 gives 0 on the last line of this test, so the default is that number minus one.
TEST(SetupKeys, TableDefaults) {
    const QString docs = Scratch("setup_defaults");
    // AppPaths pairs the working folder with the program folder. Defaults that name files or
    // folders are built from them, e.g. SoundFile is the program folder plus Complete.wav.
    AppPaths paths{PrepareWorkDir(docs), "/opt/quavix/"};
    SetupSettings setup(paths, 8);
    struct Case {
        const char* key;
        QString expected;
    } cases[] = {
        {"BatchCount", "0"},
        {"CpuCore", "7"},
        {"ThreadMode", "3"},
        {"Sound", "1"},
        {"SoundFile", "/opt/quavix/Complete.wav"},
        {"Updata", "1"},
        {"Autoupdata", "0"},
        {"Date", "2010-02-02"},
        {"Date_count", "0"},
        {"LoadDVDTip", "1"},
        {"LoadDVDMode", "1"},
        {"Download_Thread", "10"},
        {"OutputDIR", paths.WorkDir + "OutputVideo/"},
        {"Merge_Tip", "0"},
        {"DownFilePath", paths.WorkDir + "Download_Video/"},
        {"FtpPort", "21"},
        {"AutoFtp", "0"},
        {"FtpTls", "1"},
        {"UpdateURL", ""},
        {"LinkService", ""},
    };
    // Every default is compared as text, and the key is streamed into the failure message so a
    // mismatch names its row.
    for (const Case& c : cases)
        EXPECT_EQ(setup.DefaultText(c.key), c.expected) << c.key;
    // The table holds 24 keys, but only 20 of them are listed in the cases above.
    EXPECT_EQ(SetupKeyTable().size(), 24u);
    EXPECT_EQ(setup.ReadInteger("CpuCore"), 7);
    EXPECT_TRUE(setup.ReadBool("Sound"));
    EXPECT_EQ(SetupSettings(paths, 1).ReadInteger("CpuCore"), 0);
}

// With OutputVideo removed from the working folder, the OutputDIR default falls back to the
// program folder instead of naming a folder that does not exist.
TEST(SetupKeys, OutputFolderDefaultsToTheProgramFolderWithoutOutputVideo) {
    const QString docs = Scratch("setup_outdir");
    AppPaths paths{PrepareWorkDir(docs), "/opt/quavix/"};
    QDir(paths.WorkDir + "OutputVideo").removeRecursively();
    EXPECT_EQ(SetupSettings(paths, 2).ReadString("OutputDIR"), "/opt/quavix/");
}

TEST(SetupKeys, WritesGoThroughTheTableAndWrongUseIsRefused) {
    const QString docs = Scratch("setup_write");
    AppPaths paths{PrepareWorkDir(docs), "/opt/q/"};
    SetupSettings setup(paths, 4);
    // The key is given in lower case and still resolves, so table lookup ignores case. A
    // successful write returns true.
    ASSERT_TRUE(setup.WriteInteger("batchcount", 6));
    ASSERT_TRUE(setup.WriteBool("Sound", false));
    EXPECT_EQ(setup.ReadInteger("BatchCount"), 6);
    EXPECT_FALSE(setup.ReadBool("Sound"));
    // The value reaches Se001.ini in the working folder, under section Setup, and a separate
    // IniFile reads it back there.
    EXPECT_EQ(IniFile(paths.WorkDir + "Se001.ini").ReadString("Setup", "BatchCount", ""), "6");
    // Unknown keys throw std::logic_error. So does reading a key as the wrong type, such as
    // BatchCount, an integer key, read as a bool.
    EXPECT_THROW(setup.ReadInteger("NoSuchKey"), std::logic_error);
    EXPECT_THROW(setup.ReadBool("BatchCount"), std::logic_error);
}

TEST(SetupKeys, GarbageValuesReadAsDefaults) {
    const QString docs = Scratch("setup_garbage");
    AppPaths paths{PrepareWorkDir(docs), "/opt/q/"};
    // The file holds a non-numeric integer, a word for a bool, an empty value and a line with
    // control bytes. Each read below equals that key's table default.
    fixtures::WriteFile((paths.WorkDir + "Se001.ini").toStdString(),
                        "[Setup]\nBatchCount=lots\nSound=yes\nThreadMode=\n\x01\x02garbage\n");
    SetupSettings setup(paths, 4);
    EXPECT_EQ(setup.ReadInteger("BatchCount"), 0);
    EXPECT_TRUE(setup.ReadBool("Sound"));
    EXPECT_EQ(setup.ReadInteger("ThreadMode"), 3);
}

// Each step calls AdvanceUpdateSchedule and then checks the stored count and that Date now holds
// today's date. Trace of the weekly case: it starts at count 5. A new day raises it to 6. The same
// day again leaves it at 6. The next new day would reach 7, the interval, so it answers true and
// resets to 0. The following day counts 1. A count already at the interval triggers a check even
// on the same day.
TEST(UpdateSchedule, CountsStartDaysAndAsksAtTheInterval) {
    struct Step {
        QDate today;
        bool enabled;
        bool expectCheck;
        int countAfter;
    };
    struct Case {
        const char* name;
        int interval;
        QString storedDate;
        int storedCount;
        std::vector<Step> steps;
    } cases[] = {
        {"daily: a new day checks", 1, "", 0, {{QDate(2026, 12, 12), true, true, 0}}},
        {"daily: a second start on the same day checks nothing",
         1,
         "2026-12-12",
         0,
         {{QDate(2026, 12, 12), true, false, 0}}},
        {"same day but the count already reached the interval",
         7,
         "2026-12-12",
         7,
         {{QDate(2026, 12, 12), true, true, 0}}},
        {"weekly: seven start days",
         7,
         "2026-12-01",
         5,
         {{QDate(2026, 12, 2), true, false, 6},
          {QDate(2026, 12, 2), true, false, 6},
          {QDate(2026, 12, 9), true, true, 0},
          {QDate(2026, 12, 10), true, false, 1}}},
        {"checks off: the count still resets",
         1,
         "2026-01-01",
         0,
         {{QDate(2026, 1, 2), false, false, 0}}},
    };
    for (const Case& c : cases) {
        const QString dir = Scratch("schedule");
        IniFile ini(dir + "Se001.ini");
        // Date is written only when the case gives one, so the first case starts with no stored
        // date at all.
        if (!c.storedDate.isEmpty())
            ini.WriteString("Setup", "Date", c.storedDate);
        ini.WriteInteger("Setup", "Date_count", c.storedCount);
        for (const Step& s : c.steps) {
            EXPECT_EQ(AdvanceUpdateSchedule(ini, s.today, c.interval, s.enabled), s.expectCheck)
                << c.name;
            EXPECT_EQ(ini.ReadInteger("Setup", "Date_count", -1), s.countAfter) << c.name;
            EXPECT_EQ(ini.ReadString("Setup", "Date", ""), s.today.toString("yyyy-MM-dd"))
                << c.name;
        }
    }
    // The setting index maps 0, 1 and 2 to 1, 7 and 30 days. An index outside that range, such as
    // 9, falls back to daily.
    EXPECT_EQ(UpdateIntervalDays(0), 1);
    EXPECT_EQ(UpdateIntervalDays(1), 7);
    EXPECT_EQ(UpdateIntervalDays(2), 30);
    EXPECT_EQ(UpdateIntervalDays(9), 1);
}
