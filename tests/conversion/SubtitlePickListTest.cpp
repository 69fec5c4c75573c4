// The pick list's subtitle choice: adding a file, replacing an added one, failures and
// cancel, the entry names and the dialog's filter.
#include "conversion/SubtitlePickList.h"
#include "QtPrinters.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::conversion;

namespace {

// Writes the bytes to dir/name through the fixtures and returns the path that WriteFile reports,
// so every case hands AddSubtitleFile a real file.
QString Write(const std::string& dir, const std::string& name, const std::string& bytes) {
    return QString::fromStdString(fixtures::WriteFile(dir + "/" + name, bytes));
}

// A single SubRip cue from 1 s to 2 s; it reads back as "first\r\n", with the line end that SubRip
// text keeps.
const std::string kSrt = "1\n00:00:01,000 --> 00:00:02,000\nfirst\n";
// The smallest script with all three sections and one dialogue line; its text reads back as
// "second", with no trailing line end.
const std::string kAss = "[Script Info]\n[V4+ Styles]\n[Events]\nFormat: Layer, Start, End, "
                         "Style, Text\nDialogue: 0,0:00:03.00,0:00:04.00,D,second\n";

// Task and pick list start from the same entries: none, an existing track and the add entry at
// index 2. SubIndex 5 is only there so the test can see a successful read reset it to 0.
struct Pick {
    core::TDVDItem task;
    PickListEntries pick;
    Pick() {
        task.Subtitle_list = {"なし", "English,2", "サブタイトルの追加"};
        task.Subtitle_index = 2;
        task.SubIndex = 5;
        pick.Items = task.Subtitle_list;
        pick.ItemIndex = 2;
    }
};

// The file goes in before the add entry, so both indexes stay 2. The task names it "* name" and
// the pick list "Add" + name. A second file replaces that entry, and the list stays at four items.
TEST(SubtitlePickList, ASecondFileReplacesTheFirstEntry) {
    const std::string dir = fixtures::ScratchDir("pick_list_replace");
    Pick p;
    SubtitleFileOutcome first = AddSubtitleFile(p.task, p.pick, Write(dir, "first.srt", kSrt));
    ASSERT_TRUE(first.Read) << first.Reason.toStdString();
    EXPECT_TRUE(first.Message.isEmpty());
    EXPECT_EQ(p.task.Subtitle_list,
              QStringList({"なし", "English,2", "* first.srt", "サブタイトルの追加"}));
    EXPECT_EQ(p.pick.Items,
              QStringList({"なし", "English,2", "Addfirst.srt", "サブタイトルの追加"}));
    EXPECT_EQ(p.task.Subtitle_index, 2);
    EXPECT_EQ(p.pick.ItemIndex, 2);
    EXPECT_EQ(p.task.SubIndex, 0);
    ASSERT_EQ(p.task.SubText.size(), 1u);
    EXPECT_EQ(p.task.SubText[0].Text, "first\r\n");

    // The list shows the task's entries again, then a second file.
    p.pick.Items = p.task.Subtitle_list;
    const SubtitleFileOutcome second =
        AddSubtitleFile(p.task, p.pick, Write(dir, "second.ass", kAss));
    ASSERT_TRUE(second.Read);
    EXPECT_EQ(p.task.Subtitle_list,
              QStringList({"なし", "English,2", "* second.ass", "サブタイトルの追加"}));
    EXPECT_EQ(p.pick.Items,
              QStringList({"なし", "English,2", "Addsecond.ass", "サブタイトルの追加"}));
    EXPECT_EQ(p.task.Subtitle_index, 2);
    ASSERT_EQ(p.task.SubText.size(), 1u);
    EXPECT_EQ(p.task.SubText[0].Text, "second");
}

// Each case first adds good.srt so there are cues to clear. Every failure and the cancel then move
// the choice back to 0, the none entry. Only the cancel, given an empty path, comes with no
// message.
TEST(SubtitlePickList, FailureAndCancelChooseNone) {
    const std::string dir = fixtures::ScratchDir("pick_list_fail");
    const struct {
        const char* name;
        QString file;
        bool message;
    } cases[] = {
        {"broken", Write(dir, "broken.ass", "no script here\n"), true},
        {"empty", Write(dir, "empty.srt", ""), true},
        {"missing", QString::fromStdString(dir + "/missing.srt"), true},
        {"cancelled", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pick p;
        const QString path = Write(dir, "good.srt", kSrt);
        ASSERT_TRUE(AddSubtitleFile(p.task, p.pick, path).Read);
        // After the good file the list holds four entries and the add entry sits at index 3.
        p.task.Subtitle_index = 3; // the add entry was clicked again
        const SubtitleFileOutcome outcome = AddSubtitleFile(p.task, p.pick, c.file);
        EXPECT_FALSE(outcome.Read);
        EXPECT_EQ(p.task.Subtitle_index, 0);
        EXPECT_EQ(outcome.Message,
                  c.message ? QStringLiteral("サブタイトルロード失敗しました。") : QString());
        // The cues and SubIndex are checked as cleared only for failed reads; for the cancel they
        // are left unchecked.
        if (c.message) {
            EXPECT_FALSE(outcome.Reason.isEmpty());
            EXPECT_TRUE(p.task.SubText.empty());
            EXPECT_EQ(p.task.SubIndex, 0);
        }
    }
}

// Names of up to 30 characters stay whole. Longer ones keep their first 27 characters plus "...":
// 27 n + ".srt" is 31 characters, so it becomes 27 n + "...". The Japanese name, also 31
// characters, loses its ".ass" the same way.
TEST(SubtitlePickList, EntryNamesAndDialogFilter) {
    const struct {
        QString file;
        QString name;
    } cases[] = {
        {"/a/b/short.srt", "short.srt"},
        {"/x/" + QString(26, 'n') + ".srt", QString(26, 'n') + ".srt"}, // 30 characters
        {"/x/" + QString(27, 'n') + ".srt", QString(27, 'n') + "..."},  // 31 characters
        {"/x/字幕ファイルの名前がとても長い場合はどうなるでしょうか.ass",
         "字幕ファイルの名前がとても長い場合はどうなるでしょうか..."}, // 31 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddedSubtitleName(c.file), c.name);
    // Qt splits the filter string into three entries: all subtitles, then ass, then srt.
    EXPECT_EQ(QtNameFilters(kSubtitleDialogFilter),
              QStringList({"All subtitle file. (*.ass *.srt)", "Ass subtitle file. (*.ass)",
                           "Srt subtitle file. (*.srt)"}));
}

} // namespace
