// User-defined profiles in User.ini and the recent list in Se001.ini.
#include "ProfileTestSupport.h"
#include "core/IniFile.h"
#include "profiles/ProfileCategories.h"
#include "profiles/RecentProfiles.h"
#include "profiles/UserProfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using core::IniFile;
using core::TDVDItem;

// Ten catalogue profiles P1..P10 with their own extensions and icons.
ProfileState Catalogue() {
    // Ten products over categories 2 to 6, each with extension .eN and, from the builder, icon
    // ICONN. This lets a saved profile's catalogue base be read off its fields.
    QList<ProductText> products = ProductsWithCategories({2, 2, 2, 3, 3, 4, 4, 5, 5, 6});
    for (int i = 0; i < products.size(); ++i)
        products[i].ext = QStringLiteral(".e%1").arg(i + 1);
    ProfileState state;
    EXPECT_EQ(state.LoadCatalogueText(CatalogueText(products)), CatalogueLoad::Loaded);
    return state;
}

// A task whose Index names the profile it came from, with every field set away from its default.
// Width and frame rate vary so that each save can be told apart.
TDVDItem SavedTask(int index, int width, double frameRate = 25) {
    TDVDItem t;
    t.Index = index;
    t.Width = width;
    t.Height = 480;
    t.Video_Bitrate = 1500000;
    t.Frame_Rate = frameRate;
    t.Sample_Rate = 48000;
    t.Audio_Bitrate = 160000;
    t.Channels = 6;
    t.Interpolation = 2;
    t.ResizeStyle = 1;
    t.Zoom = 3;
    t.AudioEncoder = QStringLiteral("ac3");
    t.VideoEncoder = QStringLiteral("libx264");
    t.Norm = 1;
    t.Formate = 4;
    return t;
}

// Each test gets a fresh temporary folder. WriteIni writes raw UTF-8 text so loads can be fed
// hand-made sections; its ASSERT returns only from the helper.
class UserProfileStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path() const { return dir.filePath(QStringLiteral("User.ini")); }
    void WriteIni(const QString& text) {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

// A save appends the profile at 10, behind the catalogue, with category UserCategory. Extension,
// icon and resolution list come from the base at the task's Index (3, so .e4 and ICON4), and every
// value comes from the task. It goes to Save_1 with the base index, categoryid 0 and the frame
// rate as text.
TEST_F(UserProfileStore, SaveCopiesTheBaseAndTheTaskParameters) {
    ProfileState state = Catalogue();
    IniFile ini(Path());
    ASSERT_TRUE(SaveUserProfile(state, ini, SavedTask(3, 720, 29.97), QStringLiteral("私の設定")));
    ASSERT_EQ(state.Count(), 11);
    const TFormat& f = state.Formats[10];
    EXPECT_EQ(f.Name, QStringLiteral("私の設定"));
    EXPECT_EQ(f.categoryid, UserCategory);
    EXPECT_EQ(f.Format, ".e4");
    EXPECT_EQ(f.Icon, "ICON4");
    EXPECT_EQ(f.Resolution, state.Formats[3].Resolution);
    EXPECT_EQ(f.Width, 720);
    EXPECT_EQ(f.Height, 480);
    EXPECT_EQ(f.Video_Bitrate, 1500000);
    EXPECT_DOUBLE_EQ(f.Frame_Rate, 29.97);
    EXPECT_EQ(f.Sample_Rate, 48000);
    EXPECT_EQ(f.Audio_Bitrate, 160000);
    EXPECT_EQ(f.Channels, 6);
    EXPECT_EQ(f.Interpolation, 2);
    EXPECT_EQ(f.ResizeStyle, 1);
    EXPECT_EQ(f.Zoom, 3);
    EXPECT_EQ(f.AudioEncoder, "ac3");
    EXPECT_EQ(f.VideoEncoder, "libx264");
    EXPECT_EQ(f.Norm, 1);
    EXPECT_EQ(f.Formate, 4);

    EXPECT_EQ(ini.ReadInteger("Save_1", "Index", -5), 3);
    EXPECT_EQ(ini.ReadString("Save_1", "Name", ""), QStringLiteral("私の設定"));
    EXPECT_EQ(ini.ReadInteger("Save_1", "categoryid", -5), 0);
    EXPECT_EQ(ini.ReadString("Save_1", "Icon", ""), "ICON4");
    EXPECT_EQ(ini.ReadString("Save_1", "Frame_Rate", ""), "29.97");

    // A fresh start reads the same profile back.
    ProfileState reloaded = Catalogue();
    // Loading returns the number of profiles added and rebuilds each one from its stored base
    // index.
    EXPECT_EQ(LoadUserProfiles(reloaded, ini), 1);
    ASSERT_EQ(reloaded.Count(), 11);
    EXPECT_EQ(reloaded.Formats[10].Name, f.Name);
    EXPECT_EQ(reloaded.Formats[10].Format, ".e4");
    EXPECT_DOUBLE_EQ(reloaded.Formats[10].Frame_Rate, 29.97);
    EXPECT_EQ(reloaded.Formats[10].Formate, 4);
}

// Every save takes Save_1 and moves the older ones down one slot, keeping only 18. After 19 saves,
// slot k holds S(20 - k), S1 is gone and Save_19 never appears.
TEST_F(UserProfileStore, NineteenSavesKeepTheEighteenNewest) {
    ProfileState state = Catalogue();
    IniFile ini(Path());
    for (int i = 1; i <= 19; ++i) {
        // The first save carries 29.97 fps, which must survive being moved down 17 times.
        ASSERT_TRUE(SaveUserProfile(state, ini, SavedTask(i % 10, 100 + i, i == 1 ? 29.97 : 25),
                                    QStringLiteral("S%1").arg(i)));
    }
    ASSERT_EQ(state.UserProfileCount(), 18);
    for (int slot = 1; slot <= 18; ++slot) {
        const QString expected = QStringLiteral("S%1").arg(20 - slot);
        // In memory the newest user profile sits right after LastCatalogueIndex, in slot order.
        EXPECT_EQ(state.Formats[state.LastCatalogueIndex + slot].Name, expected);
        EXPECT_EQ(ini.ReadString(UserSlotSection(slot), "Name", ""), expected);
        EXPECT_EQ(ini.ReadInteger(UserSlotSection(slot), "Width", 0), 100 + 20 - slot);
    }
    EXPECT_FALSE(ini.SectionExists("Save_19"));
    EXPECT_EQ(ini.ReadString("Save_18", "Name", ""), "S2");

    // A separate file checks that the oldest of 18 saves, moved down 17 times, still reads "29.97"
    // and loads as the last profile.
    IniFile second(dir.filePath(QStringLiteral("User2.ini")));
    ProfileState other = Catalogue();
    ASSERT_TRUE(SaveUserProfile(other, second, SavedTask(1, 10, 29.97), "first"));
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(SaveUserProfile(other, second, SavedTask(1, 10), "later"));
    EXPECT_EQ(second.ReadString("Save_18", "Frame_Rate", ""), "29.97");
    ProfileState reloaded = Catalogue();
    ASSERT_EQ(LoadUserProfiles(reloaded, second), 18);
    EXPECT_DOUBLE_EQ(reloaded.Formats.last().Frame_Rate, 29.97);
    EXPECT_EQ(reloaded.Formats.last().Name, "first");
}

// New user profiles go in at 10 and push older ones up, so an index into the user profiles goes
// stale. A save from a user profile is therefore recorded under that profile's catalogue base.
TEST_F(UserProfileStore, OlderUserProfilesShiftUnderStoredIndexes) {
    ProfileState state = Catalogue();
    IniFile ini(Path());
    ASSERT_TRUE(SaveUserProfile(state, ini, SavedTask(1, 100), "Y")); // base .e2
    ASSERT_TRUE(SaveUserProfile(state, ini, SavedTask(2, 200), "X")); // base .e3
    // Now X is at 10 and Y at 11. A task derived from Y (index 11) is saved: it goes back
    // to Y's catalogue base (.e2), whatever the shift does to the user profiles.
    ASSERT_TRUE(SaveUserProfile(state, ini, SavedTask(11, 300), "Z"));
    ASSERT_EQ(state.UserProfileCount(), 3);
    EXPECT_EQ(state.Formats[10].Name, "Z");
    EXPECT_EQ(state.Formats[10].Format, ".e2");
    EXPECT_EQ(state.Formats[11].Name, "X");
    EXPECT_EQ(state.Formats[12].Name, "Y");
    EXPECT_EQ(ini.ReadString("Save_1", "Icon", ""), "ICON2");
    // Z came from Y at 11, but Save_1 holds Y's base, 1.
    EXPECT_EQ(ini.ReadInteger("Save_1", "Index", 0), 1);
    // At the next start Z still has its extension, label, icon and lists.
    ProfileState reloaded = Catalogue();
    ASSERT_EQ(LoadUserProfiles(reloaded, ini), 3);
    EXPECT_EQ(reloaded.Formats[10].Name, "Z");
    EXPECT_EQ(reloaded.Formats[10].Format, ".e2");
    EXPECT_EQ(reloaded.Formats[10].Icon, "ICON2");
    EXPECT_EQ(reloaded.Formats[10].Resolution, reloaded.Formats[1].Resolution);
    EXPECT_EQ(reloaded.Formats[10].Width, 300);
    // A profile saved from Z after the restart keeps the same base.
    ASSERT_TRUE(SaveUserProfile(reloaded, ini, SavedTask(10, 400), "W"));
    EXPECT_EQ(reloaded.Formats[10].Format, ".e2");
    EXPECT_EQ(ini.ReadInteger("Save_1", "Index", 0), 1);
}

// After a catalogue that broke off, a save lands behind the records read so far and
// overwrites none of them.
TEST_F(UserProfileStore, SaveAfterABrokenCatalogueKeepsItsRecords) {
    // Without its closing line the catalogue loads as Incomplete with three records, so the save
    // must append at 3.
    QList<ProductText> products = ProductsWithCategories({2, 2, 3});
    ProfileState state;
    ASSERT_EQ(state.LoadCatalogueText(CatalogueText(products, false)), CatalogueLoad::Incomplete);
    const QList<TFormat> before = state.Formats;
    ASSERT_EQ(before.size(), 3);
    IniFile ini(Path());
    ASSERT_TRUE(SaveUserProfile(state, ini, SavedTask(0, 640), "mine"));
    ASSERT_EQ(state.Count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(state.Formats[i].Name, before[i].Name) << i;
    EXPECT_EQ(state.Formats[3].Name, "mine");
    EXPECT_EQ(state.UserProfileCount(), 1);
}

// Index -1, a missing Index and a non-numeric Index each skip the slot, so three of the six load.
// -7 loads with no extension and 500 loads with its own values. Unreadable numbers read as -1, and
// "29,97" reads as 29.97.
TEST_F(UserProfileStore, LoadingSkipsEmptySlotsAndDefaultsBadKeys) {
    WriteIni(QStringLiteral("[Save_1]\nIndex=-1\nName=gone\n"
                            "[Save_2]\nIndex=2\nName=good\nWidth=abc\nFrame_Rate=x\nChannels=\n"
                            "[Save_3]\nName=no index\n"
                            "[Save_4]\nIndex=junk\nName=junk index\n"
                            "[Save_5]\nIndex=-7\nName=negative\nFrame_Rate=29,97\n"
                            "[Save_6]\nIndex=500\nName=beyond\nWidth=640\n"));
    ProfileState state = Catalogue();
    IniFile ini(Path());
    ASSERT_EQ(LoadUserProfiles(state, ini), 3);
    const TFormat& good = state.Formats[10];
    EXPECT_EQ(good.Name, "good");
    EXPECT_EQ(good.Format, ".e3");
    EXPECT_EQ(good.categoryid, -1); // a missing key reads as its default
    EXPECT_EQ(good.Width, -1);
    EXPECT_DOUBLE_EQ(good.Frame_Rate, -1.0);
    EXPECT_EQ(good.Channels, -1);
    EXPECT_EQ(good.Norm, -1);
    const TFormat& negative = state.Formats[11];
    EXPECT_EQ(negative.Name, "negative");
    EXPECT_TRUE(negative.Format.isEmpty());
    EXPECT_DOUBLE_EQ(negative.Frame_Rate, 29.97);
    EXPECT_EQ(state.Formats[12].Name, "beyond");
    EXPECT_EQ(state.Formats[12].Width, 640);
}

// A missing file and text with no usable section both load nothing and leave the ten catalogue
// profiles.
TEST_F(UserProfileStore, MissingOrGarbageFileLoadsNothing) {
    ProfileState state = Catalogue();
    EXPECT_EQ(LoadUserProfiles(state, IniFile(Path())), 0);
    WriteIni(QStringLiteral("\x01\x02 not an ini file\n[[[\n=\n"));
    EXPECT_EQ(LoadUserProfiles(state, IniFile(Path())), 0);
    EXPECT_EQ(state.Count(), 10);
}

// A plain file named blocker sits where the folder should be, so User.ini cannot be written. The
// save returns false, yet the profile stays in memory.
TEST_F(UserProfileStore, UnwritableFileStillKeepsTheProfileForThisSession) {
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProfileState state = Catalogue();
    IniFile ini(dir.filePath(QStringLiteral("blocker/User.ini")));
    EXPECT_FALSE(SaveUserProfile(state, ini, SavedTask(1, 10), "kept"));
    EXPECT_EQ(state.Formats.last().Name, "kept");
}

// Every test starts with a fresh Se001.ini and the current profile at DefaultProfileIndex.
class RecentProfileStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    IniFile ini{dir.filePath(QStringLiteral("Se001.ini"))};
    ProfileState state = Catalogue();
    void SetUp() override { state.SetCurrent(ProfileState::DefaultProfileIndex); }
};

// Each choice takes Recent_1 and pushes the rest down. Choosing 7 again empties its old place
// rather than closing the gap, so the places read 7, 9, -1, and all 16 are written, unused ones as
// -1. The choice also becomes Default and sets the current index, name and category.
TEST_F(RecentProfileStore, SevenNineSevenLeavesAnEmptyPlace) {
    for (int c : {7, 9, 7})
        ASSERT_TRUE(RecordProfileChoice(state, ini, c, CategoryCaption(2)));
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Recent_1", 0), 7);
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Recent_2", 0), 9);
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Recent_3", 0), -1);
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Recent_16", 0), -1);
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Default", 0), 7);
    EXPECT_EQ(RecentPageIndexes(state, ini), (QList<int>{7, 9}));
    EXPECT_EQ(state.CurrentIndex, 7);
    EXPECT_EQ(state.CurrentName, state.Formats[7].Name);
    EXPECT_EQ(state.CurrentCategory, state.Formats[7].categoryid);
}

// Choosing the profile that is already current leaves the places unchanged, but the LastClick
// section is still written.
TEST_F(RecentProfileStore, ChoosingTheCurrentProfileOnlyWritesLastClick) {
    ASSERT_TRUE(RecordProfileChoice(state, ini, 3, CategoryCaption(2)));
    ASSERT_TRUE(RecordProfileChoice(state, ini, 3, CategoryCaption(1)));
    EXPECT_EQ(ReadRecentPlaces(ini).mid(0, 2), (QList<int>{3, -1}));
    EXPECT_EQ(ini.ReadString("LastClick", "Root", ""), QStringLiteral("最近"));
    EXPECT_EQ(ini.ReadInteger("LastClick", "Subitem", 0), 3);
}

// Copies of the first profile raise the count to 20, so indexes up to 17 are valid. Seventeen
// choices fill the 16 places newest first, and the first choice drops off.
TEST_F(RecentProfileStore, SixteenPlacesAndTheOldestFallsOff) {
    while (state.Count() < 20)
        state.Formats.append(state.Formats[0]);
    QList<int> expected;
    for (int c = 0; c <= 17; ++c) {
        if (c == ProfileState::DefaultProfileIndex)
            continue; // the current profile: no change
        ASSERT_TRUE(RecordProfileChoice(state, ini, c, CategoryCaption(2)));
        expected.prepend(c);
    }
    expected.removeLast(); // the first choice, 0, fell off the end
    EXPECT_EQ(ReadRecentPlaces(ini), expected);
    EXPECT_EQ(RecentPageIndexes(state, ini), expected);
    // A repeat empties its old place instead of closing the gap.
    ASSERT_TRUE(RecordProfileChoice(state, ini, 10, CategoryCaption(2)));
    const QList<int> places = ReadRecentPlaces(ini);
    EXPECT_EQ(places.mid(0, 9), (QList<int>{10, 17, 16, 15, 14, 13, 12, 11, -1}));
    EXPECT_EQ(places[9], 9);
}

// Only 3 and 9 name existing profiles. 99, -4, "x" and 10, one past the ten catalogue profiles,
// are skipped.
TEST_F(RecentProfileStore, PageSkipsPlacesOutsideTheArray) {
    ASSERT_TRUE(ini.WriteValues("ProFiles", {{"Recent_1", "3"},
                                             {"Recent_2", "99"},
                                             {"Recent_3", "-4"},
                                             {"Recent_4", "x"},
                                             {"Recent_5", "9"},
                                             {"Recent_6", "10"}}));
    EXPECT_EQ(RecentPageIndexes(state, ini), (QList<int>{3, 9}));
}

struct DefaultCase {
    const char* stored; // nullptr: no key
    int expected;
};

class DefaultProfile : public ::testing::TestWithParam<DefaultCase> {};

// The stored Default is used only when it names an existing profile, and 0 is accepted. The one
// appended profile makes 10 valid but not 11. A missing, negative, unparsable or too-large value
// selects 5.
TEST_P(DefaultProfile, OutsideTheArrayFallsBackToFive) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Se001.ini")));
    if (GetParam().stored) {
        ASSERT_TRUE(ini.WriteString("ProFiles", "Default", GetParam().stored));
    }
    ProfileState state = Catalogue();
    state.Formats.append(TFormat()); // one user profile at 10
    SelectDefaultProfile(state, ini);
    EXPECT_EQ(state.CurrentIndex, GetParam().expected);
    EXPECT_EQ(state.CurrentName, state.Formats[GetParam().expected].Name);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultProfile,
                         ::testing::Values(DefaultCase{nullptr, 5}, DefaultCase{"2", 2},
                                           DefaultCase{"10", 10}, DefaultCase{"11", 5},
                                           DefaultCase{"-1", 5}, DefaultCase{"garbage", 5},
                                           DefaultCase{"0", 0}));

} // namespace
} // namespace quavix::testing
