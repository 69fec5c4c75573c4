// Listing parsers from tables of server lines, the stored password form and the upload
// list's rules.
#include "extras/FtpListing.h"
#include "extras/StoredPassword.h"
#include "extras/UploadList.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace quavix::extras;

namespace {

struct ListingCase {
    const char* Line;
    QString Name;
    bool IsDir;
    qint64 Size;
};

TEST(FtpListing, MlsdAndListLinesOfTheCommonServers) {
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".mp4");
    const QString japanese = QStringLiteral("動画 ファイル \"1\" 'a'.mkv");
    const QList<ListingCase> mlsd = {
        {"type=dir;modify=20240101;perm=el; my folder", QStringLiteral("my folder"), true, -1},
        {"type=file;size=123;modify=20240101; a  b.mp4", QStringLiteral("a  b.mp4"), false, 123},
        {"Type=File;Size=5; semi;colon.ts", QStringLiteral("semi;colon.ts"), false, 5},
    };
    for (const ListingCase& c : mlsd) {
        // The CRLF is appended so that each case arrives as one complete line, the way a server
        // sends it.
        const QList<FtpEntry> e = ParseMlsd(QByteArray(c.Line) + "\r\n");
        ASSERT_EQ(e.size(), 1) << c.Line;
        EXPECT_EQ(e[0].Name, c.Name);
        EXPECT_EQ(e[0].IsDir, c.IsDir);
        EXPECT_EQ(e[0].Size, c.Size);
    }
    // Four lines go in. The cdir and pdir lines for "." and ".." are expected to be dropped, so
    // only two entries remain. The last line has no line end, so a final unterminated line must
    // still count.
    const QByteArray more = "type=cdir; .\r\ntype=pdir; ..\r\ntype=file;size=9; " +
                            japanese.toUtf8() + "\r\ntype=file;size=1; " + longName.toUtf8();
    const QList<FtpEntry> m = ParseMlsd(more);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].Name, japanese);
    EXPECT_EQ(m[1].Name, longName);

    // Unix long-format rows and Windows-style rows are mixed. The symlink is expected as a file of
    // size 10 named by the part before " -> ". The Windows <DIR> row carries no size, so it gives
    // -1.
    const QList<ListingCase> list = {
        {"drwxr-xr-x   2 owner group  4096 Jan  1 12:00 folder with blanks",
         QStringLiteral("folder with blanks"), true, 4096},
        {"-rw-r--r--   1 owner group 52428800 Dec 31  2023 big  file.mp4",
         QStringLiteral("big  file.mp4"), false, 52428800},
        {"-rw-r--r-- 1 ftp ftp 7 Mar 3 09:15 quote\"s 'x'.avi", QStringLiteral("quote\"s 'x'.avi"),
         false, 7},
        {"lrwxrwxrwx 1 o g 10 Jan 1 2020 link -> target", QStringLiteral("link"), false, 10},
        {"01-31-24  10:05PM       <DIR>          Win Folder", QStringLiteral("Win Folder"), true,
         -1},
        {"01-31-2024  09:00AM             1234 win file.wmv", QStringLiteral("win file.wmv"), false,
         1234},
    };
    for (const ListingCase& c : list) {
        // The leading "total 12" summary line must yield no entry, so each case still parses to
        // exactly one entry.
        const QList<FtpEntry> e = ParseList(QByteArray("total 12\r\n") + c.Line + "\r\n");
        ASSERT_EQ(e.size(), 1) << c.Line;
        EXPECT_EQ(e[0].Name, c.Name) << c.Line;
        EXPECT_EQ(e[0].IsDir, c.IsDir) << c.Line;
        EXPECT_EQ(e[0].Size, c.Size) << c.Line;
    }
    // A link without a name of its own is left out (found by fuzzing).
    EXPECT_TRUE(ParseList("lrwxrwxrwx 1 o g 10 Jan 1 2020  -> target\r\n").isEmpty());
    // Only LF line ends are used here, with the same UTF-8 and 304-character names as the MLSD
    // check.
    const QList<FtpEntry> l =
        ParseList("-rw-r--r-- 1 o g 1 Jan 1 2020 " + japanese.toUtf8() + "\n" +
                  "-rw-r--r-- 1 o g 2 Jan 1 2020 " + longName.toUtf8() + "\n");
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Name, japanese);
    EXPECT_EQ(l[1].Name, longName);
}

TEST(FtpListing, FileRowsCarryNameAndSize) {
    // The name itself contains the " size: " marker. The expected results require that FileRowName
    // and FileRowSize still return "a size: b.mp4" and "42" from "a size: b.mp4 size: 42".
    const QString row = FileRowText({QStringLiteral("a size: b.mp4"), false, 42});
    EXPECT_EQ(row, QStringLiteral("a size: b.mp4 size: 42"));
    EXPECT_EQ(FileRowName(row), QStringLiteral("a size: b.mp4"));
    EXPECT_EQ(FileRowSize(row), QStringLiteral("42"));
}

TEST(StoredPassword, FormRoundTripsAndUsesTheFillerFromTheEighthCharacter) {
    // An empty password is stored as the bare "P" prefix, and both "P" and an empty stored text
    // read back as empty.
    EXPECT_EQ(ScramblePassword(QString()), QStringLiteral("P"));
    EXPECT_EQ(UnscramblePassword(QStringLiteral("P")), QString());
    EXPECT_EQ(UnscramblePassword(QString()), QString());
    const QStringList passwords{QStringLiteral("a"), QStringLiteral("1234567"),
                                QStringLiteral("12345678901"), QStringLiteral("パス ワード=\n;")};
    for (const QString& p : passwords) {
        const QString stored = ScramblePassword(p);
        // The stored form is the "P" prefix plus exactly one character per password character. No
        // stored character may equal the plain character at its place.
        ASSERT_EQ(stored.size(), p.size() + 1);
        EXPECT_TRUE(stored.startsWith(QLatin1Char('P')));
        EXPECT_EQ(UnscramblePassword(stored), p);
        for (qsizetype i = 0; i < p.size(); ++i)
            EXPECT_NE(stored[i + 1], p[i]);
    }
    // From the eighth character on one filler: equal characters stay equal there, while the
    // first seven use seven different key characters.
    const QString same(12, QLatin1Char('x'));
    const QString stored = ScramblePassword(same);
    // Stored index i holds password character i-1, so indices 8 to 12 are the eighth to twelfth
    // characters. All five must match.
    for (int i = 8; i <= 12; ++i)
        EXPECT_EQ(stored[i], stored[8]) << i;
    QSet<QChar> firstSeven;
    for (int i = 1; i <= 7; ++i)
        firstSeven.insert(stored[i]);
    // Seven equal inputs giving seven distinct outputs shows that each of the first seven places
    // uses its own key character.
    EXPECT_EQ(firstSeven.size(), 7);
    // The eighth place uses the filler rather than the seventh key character, so the two outputs
    // differ.
    EXPECT_NE(stored[8], stored[7]);
    // No line breaks, "=" or zeros reach the settings file for printable passwords.
    for (QChar c : ScramblePassword(QStringLiteral("=~ !Az09\t")).mid(1))
        EXPECT_TRUE(c.isPrint()) << static_cast<int>(c.unicode());
}

TEST(UploadListRules, AddingResetsEveryStatusAndKeepsOneEntryPerPath) {
    UploadList list;
    list.Add(QStringLiteral("/a/one.mp4"));
    list.Add(QStringLiteral("/a/two.mp4"));
    list.SetAll(UploadStatus::Done);
    // A path already listed is refused. The refused Add still resets the Done statuses to Listed,
    // as the loop below checks.
    EXPECT_FALSE(list.Add(QStringLiteral("/a/one.mp4")));
    EXPECT_EQ(list.Count(), 2);
    // Names holds only the file names, without their folder, in the order the paths were added.
    EXPECT_EQ(list.Names, (QStringList{QStringLiteral("one.mp4"), QStringLiteral("two.mp4")}));
    for (UploadStatus s : list.Status)
        EXPECT_EQ(s, UploadStatus::Listed);
    list.SetAll(UploadStatus::Failed);
    list.Remove(0);
    EXPECT_EQ(list.Paths, QStringList{QStringLiteral("/a/two.mp4")});
    // After SetAll(Failed) and Remove(0), the remaining entry is expected back at Listed, so
    // removing also resets the statuses.
    EXPECT_EQ(list.Status, QList<UploadStatus>{UploadStatus::Listed});
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Status.isEmpty());
}

} // namespace
