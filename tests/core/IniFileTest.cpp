// Settings files: defaults, types, case rules, preserved content and safe writes.
#include "core/IniFile.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

using namespace quavix::core;

namespace {
QString Scratch(const char* name) {
    return QString::fromStdString(fixtures::ScratchDir(name));
}
// If the open fails, readAll yields an empty array, so a missing file compares equal to empty
// bytes.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void Write(const QString& path, const QByteArray& bytes) {
    fixtures::WriteFile(path.toStdString(), bytes.toStdString());
}
} // namespace

// The folder "none" does not exist, so every reader must fall back to the default it is given.
TEST(IniFile, MissingFileOrKeyGivesTheDefault) {
    IniFile ini(Scratch("ini_missing") + "/none/Se001.ini");
    EXPECT_EQ(ini.ReadString("Setup", "OutputDIR", "/x/"), "/x/");
    EXPECT_EQ(ini.ReadInteger("Setup", "BatchCount", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Setup", "Sound", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Setup", "Rate", 2.5), 2.5);
    EXPECT_FALSE(ini.SectionExists("Setup"));
    EXPECT_FALSE(QFileInfo::exists(ini.Path())); // reading never creates the file
}

TEST(IniFile, ReadsValuesByType) {
    const QString path = Scratch("ini_types") + "/a.ini";
    // The file has CRLF endings, a comment line, a padded value and BatchCount in a second
    // section, so lookups must trim and stay inside the section asked for.
    Write(path, "; comment\r\n[Setup]\r\nBatchCount = 4 \r\nSound=0\r\nUpdata=5\r\n"
                "Garbage=abc\r\nQuoted=\"C:/with space/\"\r\nRate=29.97\r\nBig=8589934592\r\n"
                "Hex=0x10\r\nEmpty=\r\n[Other]\r\nBatchCount=9\r\n");
    IniFile ini(path);
    struct IntCase {
        const char* key;
        int def;
        int expected;
    } ints[] = {{"BatchCount", 0, 4}, {"batchcount", 0, 4}, {"Garbage", 3, 3},
                {"Big", -1, -1},      {"Hex", 0, 16},       {"Empty", 8, 8}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("Setup", c.key, c.def), c.expected) << c.key;
    EXPECT_EQ(ini.ReadInt64("Setup", "Big", 0), 8589934592LL);
    EXPECT_FALSE(ini.ReadBool("Setup", "Sound", true));
    EXPECT_TRUE(ini.ReadBool("Setup", "Updata", false)); // any non-zero integer is true
    EXPECT_TRUE(ini.ReadBool("Setup", "Garbage", true)); // no integer: the default
    EXPECT_FALSE(ini.ReadBool("Setup", "Garbage", false));
    EXPECT_EQ(ini.ReadString("SETUP", "quoted", ""), "C:/with space/");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Setup", "Rate", 0), 29.97);
    EXPECT_EQ(ini.ReadString("Setup", "Empty", "def"), "");
    EXPECT_EQ(ini.ReadInteger("Other", "BatchCount", 0), 9);
    // The nine keys are BatchCount, Sound, Updata, Garbage, Quoted, Rate, Big, Hex and Empty; the
    // comment line is not counted.
    EXPECT_EQ(ini.ReadSection("Setup").size(), 9);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Setup", "Other"}));
}

TEST(IniFile, WritesCreateFileAndSectionAndKeepEverythingElse) {
    // Neither deep nor folder exists, so the first write has to create both folders.
    const QString path = Scratch("ini_write") + "/deep/folder/Se001.ini";
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Setup", "OutputDIR", "/home/u/出力/"));
    ASSERT_TRUE(ini.WriteBool("Setup", "Sound", false));
    ASSERT_TRUE(ini.WriteInteger("ProFiles", "Default", 12));
    ASSERT_TRUE(ini.WriteFloat("User", "Rate", 29.97));
    // The section name is matched ignoring case, so this key lands under the existing [Setup] and
    // no [setup] section is added.
    ASSERT_TRUE(ini.WriteInteger("setup", "BATCHCOUNT", 3)); // joins the existing section
    ASSERT_TRUE(ini.WriteInteger("Setup", "batchcount", 5)); // replaces, keeps the key's case
    EXPECT_EQ(ini.ReadString("Setup", "OutputDIR", ""), "/home/u/出力/");
    // Sections keep the order of their first write. Lines end in CRLF, false is written as 0 and
    // 29.97 keeps its text.
    EXPECT_EQ(ReadAll(path),
              QByteArray("[Setup]\r\nOutputDIR=/home/u/出力/\r\nSound=0\r\nBATCHCOUNT=5\r\n"
                         "[ProFiles]\r\nDefault=12\r\n[User]\r\nRate=29.97\r\n"));
}

TEST(IniFile, EditsKeepCommentsAndOrder) {
    const QString path = Scratch("ini_keep") + "/a.ini";
    // The input uses bare LF endings and a blank line between sections.
    Write(path, "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteInteger("A", "z", 3));
    ASSERT_TRUE(ini.DeleteKey("B", "y"));
    // The rewrite turns every ending into CRLF and keeps the comment and the blank line. It
    // appends z after x at the end of [A], and it leaves [B] as a bare header once its only key is
    // deleted.
    EXPECT_EQ(ReadAll(path), QByteArray("; keep me\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\n"));
    // "a" matches [A] ignoring case, and the header, its keys and the following blank line all go.
    ASSERT_TRUE(ini.EraseSection("a"));
    EXPECT_EQ(ReadAll(path), QByteArray("; keep me\r\n[B]\r\n"));
    EXPECT_TRUE(ini.EraseSection("Missing")); // nothing to erase is no failure
}

TEST(IniFile, ValuesWithLineBreaksStayOnOneLine) {
    const QString path = Scratch("ini_breaks") + "/a.ini";
    IniFile ini(path);
    // Each CR and LF becomes a space, giving "one  two" with two spaces, so the value cannot break
    // into a line that would swallow "next".
    ASSERT_TRUE(ini.WriteString("S", "k", "one\r\ntwo"));
    ASSERT_TRUE(ini.WriteString("S", "next", "v"));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "one  two");
    EXPECT_EQ(ini.ReadString("S", "next", ""), "v");
}

TEST(IniFile, ReadsUtf16AndByteOrderMarks) {
    const QString dir = Scratch("ini_bom");
    const QString text = "[Setup]\r\nOutputDIR=/動画/\r\n";
    // Builds UTF-16LE by hand: the FF FE mark, then each code unit low byte first. Every character
    // here fits one unit.
    QByteArray utf16le("\xFF\xFE", 2);
    for (QChar c : text) {
        utf16le.append(char(c.unicode() & 0xFF));
        utf16le.append(char(c.unicode() >> 8));
    }
    Write(dir + "/le.ini", utf16le);
    // The EF BB BF mark comes before "[Setup]", so the reader must skip it for the section header
    // to be recognised.
    Write(dir + "/bom8.ini", "\xEF\xBB\xBF" + text.toUtf8());
    EXPECT_EQ(IniFile(dir + "/le.ini").ReadString("Setup", "OutputDIR", ""), "/動画/");
    EXPECT_EQ(IniFile(dir + "/bom8.ini").ReadString("Setup", "OutputDIR", ""), "/動画/");
}

TEST(IniFile, AFailedWriteLeavesTheOldFileWhole) {
    // The parent of the file path is a regular file, so the write fails, and the blocker's content
    // must come through unchanged.
    if (geteuid() == 0) {
        // Root writes through permission bits; use a path whose folder is a file instead.
        const QString dir = Scratch("ini_fail");
        Write(dir + "/blocker", "x");
        IniFile ini(dir + "/blocker/Se001.ini");
        EXPECT_FALSE(ini.WriteInteger("Setup", "BatchCount", 1));
        EXPECT_FALSE(ini.LastError().isEmpty());
        EXPECT_EQ(ReadAll(dir + "/blocker"), QByteArray("x"));
        return;
    }
    const QString dir = Scratch("ini_fail");
    const QString path = dir + "/Se001.ini";
    Write(path, "[Setup]\r\nBatchCount=2\r\n");
    // Mode 0500 lets the folder be read and entered but not take new entries. The mode is set back
    // to 0700 before the value check, and reading 2 shows the old content survived.
    chmod(dir.toLocal8Bit().constData(), 0500);
    IniFile ini(path);
    EXPECT_FALSE(ini.WriteInteger("Setup", "BatchCount", 9));
    chmod(dir.toLocal8Bit().constData(), 0700);
    EXPECT_EQ(ini.ReadInteger("Setup", "BatchCount", 0), 2);
}

TEST(IniFile, AnUnreadableFileIsNeverReplaced) {
    const QString dir = Scratch("ini_unreadable");
    // A folder where the file should be cannot be read as a file; writing must refuse
    // rather than replace it with just the new key.
    QDir().mkpath(dir + "/Se001.ini");
    IniFile ini(dir + "/Se001.ini");
    EXPECT_FALSE(ini.WriteInteger("Setup", "BatchCount", 9));
    EXPECT_TRUE(QFileInfo(dir + "/Se001.ini").isDir());
}
