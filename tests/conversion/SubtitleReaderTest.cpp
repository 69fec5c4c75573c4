// Subtitle files: decoding their text, the SubRip and Advanced SubStation readers, and
// MakeSub over real files (good, mended and broken ones).
#include "QtPrinters.h"
#include "conversion/MakeSub.h"
#include "conversion/SubtitleParsers.h"
#include "conversion/SubtitleTextDecoder.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <iconv.h>

using namespace quavix;
using namespace quavix::conversion;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The text in another encoding, through iconv like the reader's own conversion.
QByteArray Encode(const QString& text, const char* encoding) {
    // Goes through UTF-8 so that iconv gets the same input the reader's own conversion would see.
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Each character takes at least one UTF-8 byte and at most four in any target used here, so
    // four bytes per input byte plus slack is enough.
    QByteArray out(utf8.size() * 4 + 8, '\0');
    QByteArray in = utf8;
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1));
    iconv_close(cd);
    // ol is what is left of the buffer, so cutting it off leaves exactly the converted bytes.
    // Iconv with an explicit byte order writes no byte order mark.
    out.truncate(out.size() - static_cast<qsizetype>(ol));
    return out;
}

// Writes bytes to a scratch file and reads it with MakeSub.
struct Read {
    bool ok = false;
    QString error;
    core::TDVDItem task;
};

// Writes the bytes to a scratch file and runs MakeSub on it, passing the UTF-8 flag through.
Read ReadFile(const std::string& name, const QByteArray& bytes, bool utf8 = false) {
    const std::string dir = fixtures::ScratchDir("subtitle_reader");
    const std::string path = fixtures::WriteFile(dir + "/" + name, bytes.toStdString());
    Read r;
    // With this placeholder in place, the exact cue counts checked later prove that MakeSub drops
    // cues the task already had.
    r.task.SubText.push_back(core::TMySub{}); // old cues must go
    r.ok = MakeSub(Q(path), r.task, utf8, &r.error);
    return r;
}

// Two cues. The first has two text lines and the second ends with a single line end.
const QString kSrt = QStringLiteral("1\n00:00:01,500 --> 00:00:03,000\nこんにちは\nworld\n\n"
                                    "2\n00:00:04,000 --> 00:00:05,250\n二つ目\n");

// PlayResY 288 becomes each cue's scale. The dialogues are out of order, one line is a Comment,
// one is a drawing, one names a style that does not exist, and the "*Sign" style name carries a
// leading asterisk.
const QString kAss = QStringLiteral(
    "[Script Info]\nTitle: test\nPlayResX: 384\nPlayResY: 288\n\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,"
    "1,2,2,2,10,10,10,1\n"
    "Style: Sign,MS UI Gothic,25.5,&H00336699,&H000000FF,&H00000000,&H00000000,-1,-1,-1,0,100,"
    "100,0,0,1,2,2,8,10,10,10,1\n\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:05.00,0:00:06.00,*Sign,,0,0,0,,{\\pos(10,10)}看板, with comma\n"
    "\n"
    "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,{\\i1}Hello\\Nworld{\\i0}\n"
    "Comment: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,not shown\n"
    "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,m 0 0 l 10 10{\\p0}\n"
    "Dialogue: 0,0:00:04.00,0:00:04.50,Nobody,,0,0,0,,no such style\\nsecond\n");

// Encodings are found by byte order mark, by UTF-16 without a mark, or by detection. For cp932
// only the text is checked, not the encoding name. startsWith lets the ① added there follow the
// shared text.
TEST(SubtitleText, EncodingsByMarkContentAndDetection) {
    const QString text = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\n字幕のテスト、"
                                        "日本語の文章です。もう少し長くしておきます。\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    } cases[] = {
        {"utf8", text.toUtf8(), "UTF-8"},
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF-8"},
        {"utf16le bom", QByteArray("\xFF\xFE") + Encode(text, "UTF-16LE"), "UTF-16LE"},
        {"utf16be bom", QByteArray("\xFE\xFF") + Encode(text, "UTF-16BE"), "UTF-16BE"},
        {"utf16le", Encode(text, "UTF-16LE"), "UTF-16LE"},
        {"utf16be", Encode(text, "UTF-16BE"), "UTF-16BE"},
        {"shift-jis", Encode(text, "SHIFT_JIS"), "SHIFT_JIS"},
        {"cp932", Encode(text + QStringLiteral("①"), "CP932"), nullptr},
        // Files converted twice carry the mark twice (or more); none of them is text.
        {"utf8 bom thrice", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF") + text.toUtf8(),
         "UTF-8"},
        {"utf16be bom four times", QByteArray("\xFE\xFF\xFE\xFF\xFE\xFF\xFE\xFF") +
                                       Encode(text, "UTF-16BE"), "UTF-16BE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedSubtitleText d = SubtitleTextDecoder::Decode(c.bytes);
        ASSERT_TRUE(d.Ok) << d.Error.toStdString();
        if (c.encoding)
            EXPECT_EQ(d.Encoding, c.encoding);
        EXPECT_TRUE(d.Text.startsWith(text)) << d.Text.toStdString();
    }
}

TEST(SubtitleText, WhatIsNoTextFailsWithAReason) {
    // Byte i is zero when i is a multiple of 251, since 7919 has no factor in common with 251;
    // otherwise it is (i*31) mod 256. This mixes zero bytes in among the others.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) % 251 == 0 ? 0 : (i * 31) % 256);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"binary", binary, "binary"},
        {"odd utf16 with bom", QByteArray("\xFF\xFE\x00\xD8", 4), "UTF-16LE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedSubtitleText d = SubtitleTextDecoder::Decode(c.bytes);
        EXPECT_FALSE(d.Ok);
        EXPECT_TRUE(d.Error.contains(c.reason)) << d.Error.toStdString();
    }
    // The UTF-8 flag (cue files the engine wrote) keeps text with a bad byte readable.
    const DecodedSubtitleText flagged = SubtitleTextDecoder::Decode("ab\xFF"
                                                                    "cd",
                                                                    true);
    ASSERT_TRUE(flagged.Ok);
    EXPECT_EQ(flagged.Text, QStringLiteral("ab\uFFFDcd"));
}

TEST(SubtitleLines, BreaksAndTheLineLimit) {
    // CRLF, LF and CR each end a line. A final line end adds no empty line, but a blank line in
    // the middle is kept.
    EXPECT_EQ(SplitSubtitleLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitSubtitleLines("a\n\n"), QStringList({"a", ""}));
    EXPECT_TRUE(SplitSubtitleLines("").isEmpty());
    // A 65 536-character line is cut to kSubtitleLineLimit. The rest is dropped rather than
    // becoming its own line, so only two lines come back.
    const QStringList cut = SplitSubtitleLines(QString(65536, 'x') + "\nnext");
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0].size(), kSubtitleLineLimit);
    EXPECT_EQ(cut[1], "next");
}

// Times are in microseconds: 00:00:01,500 gives 1 500 000. Each text line gets CRLF. SubRip cues
// get scale 0, alignment 2 and a white 20-pixel default font.
TEST(SubRip, CuesTimesAndText) {
    const SubtitleRead r = ReadSubRip(SplitSubtitleLines(kSrt));
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Cues.size(), 2u);
    EXPECT_EQ(r.Cues[0].Start, 1500000);
    EXPECT_EQ(r.Cues[0].Ends, 3000000);
    EXPECT_EQ(r.Cues[0].Text, QStringLiteral("こんにちは\r\nworld\r\n"));
    EXPECT_EQ(r.Cues[0].scale, 0);
    EXPECT_EQ(r.Cues[0].Alignment, 2);
    EXPECT_EQ(r.Cues[0].Font.font.families().value(0), QStringLiteral("微软雅黑"));
    EXPECT_EQ(r.Cues[0].Font.font.pixelSize(), 20);
    EXPECT_EQ(r.Cues[0].Font.color, QColor(Qt::white));
    // The last cue is followed by a single line end only, and still counts.
    EXPECT_EQ(r.Cues[1].Start, 4000000);
    EXPECT_EQ(r.Cues[1].Ends, 5250000);
    EXPECT_EQ(r.Cues[1].Text, QStringLiteral("二つ目\r\n"));
}

// Ok is true exactly when at least one cue was read, and a false result always comes with an
// error.
TEST(SubRip, TheWalkOverOddFiles) {
    const struct {
        const char* name;
        QString text;
        std::vector<std::pair<int64_t, QString>> cues; // start, text
    } cases[] = {
        {"no line end at all", "1\n00:00:01,000 --> 00:00:02,000\nLast", {{1000000, "Last\r\n"}}},
        {"two blank lines",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n2\n00:00:03,000 --> "
         "00:00:04,000\nB\n\n",
         {{1000000, "A\r\n\r\n"}, {3000000, "B\r\n"}}},
        {"unsorted",
         "1\n00:00:05,000 --> 00:00:06,000\nlate\n\n2\n00:00:01,000 --> "
         "00:00:02,000\nearly\n",
         {{1000000, "early\r\n"}, {5000000, "late\r\n"}}},
        {"bad timing skipped",
         "1\nsoon --> later\nlost\n\n2\n00:00:03,000 --> 00:00:04,000\nkept\n",
         {{3000000, "kept\r\n"}}},
        {"junk before",
         "garbage\nmore\n7\n00:00:01,000 --> 00:00:02,000\nx\n",
         {{1000000, "x\r\n"}}},
        {"truncated in the timing", "1\n00:00:01,0", {}},
        {"timing without text", "1\n00:00:01,000 --> 00:00:02,000\n", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubtitleRead r = ReadSubRip(SplitSubtitleLines(c.text));
        EXPECT_EQ(r.Ok, !c.cues.empty());
        ASSERT_EQ(r.Cues.size(), c.cues.size());
        for (size_t i = 0; i < c.cues.size(); ++i) {
            EXPECT_EQ(r.Cues[i].Start, c.cues[i].first);
            EXPECT_EQ(r.Cues[i].Text, c.cues[i].second);
        }
        if (!r.Ok)
            EXPECT_FALSE(r.Error.isEmpty());
    }
}

// Cues come back sorted by start and the Comment line is not one, which leaves four. Override
// blocks go, \N becomes CRLF with no CRLF at the end, and scale is the PlayResY.
TEST(AdvancedSubStation, StylesEventsAndOverrides) {
    const SubtitleRead r = ReadAdvancedSubStation(SplitSubtitleLines(kAss));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(r.Cues.size(), 4u);
    const core::TMySub& hello = r.Cues[0];
    EXPECT_EQ(hello.Start, 1000000);
    EXPECT_EQ(hello.Ends, 2500000);
    EXPECT_EQ(hello.Text, QStringLiteral("Hello\r\nworld"));
    EXPECT_EQ(hello.Style, "Default");
    EXPECT_EQ(hello.scale, 288);
    EXPECT_EQ(hello.Font.font.families().value(0), "Arial");
    EXPECT_EQ(hello.Font.font.pixelSize(), 20);
    EXPECT_FALSE(hello.Font.font.bold());
    EXPECT_EQ(hello.Font.color, QColor(255, 255, 255));

    // Index 1 is the 3 s drawing; text that ends in {\p0} becomes empty.
    EXPECT_EQ(r.Cues[1].Text, QString()); // a drawing ends in {\p0}
    // A style that does not exist keeps its name, and a lowercase \n also becomes CRLF.
    EXPECT_EQ(r.Cues[2].Text, QStringLiteral("no such style\r\nsecond"));
    EXPECT_EQ(r.Cues[2].Style, "Nobody");

    const core::TMySub& sign = r.Cues[3];
    EXPECT_EQ(sign.Start, 5000000);
    EXPECT_EQ(sign.Style, "Sign"); // without its "*"
    EXPECT_EQ(sign.Text, QStringLiteral("看板, with comma"));
    EXPECT_EQ(sign.Font.font.families().value(0), "MS UI Gothic");
    // Bold, italic and underline written as -1 all read as set.
    EXPECT_EQ(sign.Font.font.pixelSize(), 26); // 25.5 rounds to even
    EXPECT_TRUE(sign.Font.font.bold());
    EXPECT_TRUE(sign.Font.font.italic());
    EXPECT_TRUE(sign.Font.font.underline());
    // &H00336699 is read as BBGGRR: blue 33, green 66, red 99.
    EXPECT_EQ(sign.Font.color, QColor(0x99, 0x66, 0x33)); // BBGGRR
    EXPECT_EQ(sign.Alignment, 8);
}

// Missing sections fail. "V4 Styles" counts as well as "V4+ Styles". A truncated dialogue reads as
// Ok with no cues. An unreadable PlayResY leaves scale 0, and the reading stops at the
// non-dialogue line "other", so the dialogue after it is not counted.
TEST(AdvancedSubStation, HeaderSectionsAndFieldOrder) {
    const QString events = "[Events]\nFormat: Text, Start, End, Style\n"
                           "Dialogue: a\\Nb,0:00:01.00,0:00:02.00,S\n";
    const struct {
        const char* name;
        QString text;
        bool ok;
        int cues;
        int scale;
    } cases[] = {
        {"fields in another order", "[Script Info]\n[V4 Styles]\n" + events, true, 1, 0},
        {"no header", "[Events]\nFormat: Start\n", false, 0, 0},
        {"no styles", "[Script Info]\nPlayResY: 720\n", false, 0, 0},
        {"no events", "[Script Info]\n[V4+ Styles]\nStyle: a\n", false, 0, 0},
        {"events without format", "[Script Info]\n[V4+ Styles]\n[Events]\n", false, 0, 0},
        {"truncated dialogue",
         "[Script Info]\n[V4+ Styles]\n[Events]\nFormat: Layer, Start, "
         "End, Style, Text\nDialogue: 0,0:00:01.00,0:0",
         true, 0, 0},
        {"bad PlayResY",
         "[Script Info]\nPlayResY: tall\n[V4+ Styles]\n[Events]\nFormat: Layer, "
         "Start, End, Style, Text\nDialogue: 0,0:00:01.00,0:00:02.00,a,x\nother\n"
         "Dialogue: 0,0:00:03.00,0:00:04.00,a,after the end\n",
         true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubtitleRead r = ReadAdvancedSubStation(SplitSubtitleLines(c.text));
        EXPECT_EQ(r.Ok, c.ok) << r.Error.toStdString();
        EXPECT_EQ(static_cast<int>(r.Cues.size()), c.cues);
        if (!r.Cues.empty())
            EXPECT_EQ(r.Cues[0].scale, c.scale);
    }
    // "Text" first: the text field runs to the end of the line, commas and all.
    const SubtitleRead first =
        ReadAdvancedSubStation(SplitSubtitleLines("[Script Info]\n[V4 Styles]\n" + events));
    ASSERT_EQ(first.Cues.size(), 1u);
    EXPECT_EQ(first.Cues[0].Start, 1000000);
    EXPECT_EQ(first.Cues[0].Style, "S");
    EXPECT_EQ(first.Cues[0].Text, "a\r\nb,0:00:01.00,0:00:02.00,S");
}

// The field is read as &H AABBGGRR with the alpha byte ignored. The "zz" case gives pure blue and
// an empty field gives white.
TEST(AdvancedSubStation, ColourDigits) {
    const struct {
        const char* field;
        QColor colour;
    } cases[] = {
        {"&H00FFFFFF", QColor(255, 255, 255)},
        {"&H000000FF", QColor(255, 0, 0)},
        {"&H0000FF00", QColor(0, 255, 0)},
        {"&H00FF0000", QColor(0, 0, 255)},
        {"&HFF123456", QColor(0x56, 0x34, 0x12)},
        {"&H00zz0000", QColor(0, 0, 255)},
        {"", QColor(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAssColour(c.field), c.colour) << c.field;
}

// The passes as written: one block per pass, at most 6000 passes, the cut to the first
// non-ASCII character from pass 5001 on.
QString ReferencePasses(QString text) {
    for (int pass = 1; pass <= 6000 && text.contains('{'); ++pass) {
        const qsizetype close = text.indexOf('}');
        if (close >= 0) {
            const qsizetype open = text.lastIndexOf('{', close);
            if (open >= 0)
                text.remove(open, close - open + 1);
        }
        if (pass >= 5001) {
            const qsizetype first = text.indexOf('{');
            qsizetype high = -1;
            // This finds the index of the first character above 127, or leaves -1 if there is
            // none.
            for (qsizetype k = 0; k < text.size() && high < 0; ++k)
                high = text[k].unicode() > 127 ? k : -1;
            // The text is cut only when an open brace comes before that character; the cut runs up
            // to it.
            if (first >= 0 && high > first)
                text.remove(first, high - first);
        }
    }
    return text;
}

// RemoveOverrideBlocks must match the passes exactly, including the 6000 cap and the cut from pass
// 5001 on.
TEST(AdvancedSubStation, OverrideBlocksLikeThePassesDo) {
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"plain", "{\\b1}bold{\\b0} and {\\i1}italic"},
        {"nested", "a{b{c}d}e"},
        {"close before open", "a}b{c}d"},
        {"never closed", "before {\\i1 日本語"},
        {"only closes", "x}y}z"},
        {"5500 blocks", QString("{\\i1}a").repeated(5500) + "{end"},
        {"5500 blocks, an open one and Japanese", QString("{a}").repeated(5500) + "x{y 字幕 {z"},
        {"7000 blocks with Japanese inside", QString("{字}").repeated(7000) + "{ tail 字"},
        {"blocks after a stray close", "}" + QString("{q}").repeated(6000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveOverrideBlocks(c.text), ReferencePasses(c.text));
    }
    EXPECT_EQ(CleanDialogueText("{\\i1}one\\Ntwo\\nthree"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(CleanDialogueText("m 0 0 l 1 1{\\p0}"), "");
}

TEST(AdvancedSubStation, HundredThousandBlocksStayBounded) {
    // 600 000 characters: the passes stop after 6000 blocks, the rest stays.
    const QString text = QString("{\\i1}a").repeated(100000);
    // Each pass removes five characters "{\i1}" and leaves its "a". The text is all ASCII, so the
    // late cut never fires.
    const QString clean = RemoveOverrideBlocks(text);
    EXPECT_EQ(clean, QString("a").repeated(6000) + QString("{\\i1}a").repeated(94000));

    // In a file each line is cut at the line limit; 100 000 dialogue lines with a block each.
    QString script = "[Script Info]\n[V4+ Styles]\n[Events]\nFormat: Layer, Start, End, Style, "
                     "Text\n";
    // 100 000 lines, each one a cue whose text is "x" once the block is gone.
    script += QString("Dialogue: 0,0:00:01.00,0:00:02.00,D,{\\b1}x\n").repeated(100000);
    const QString prefix = "Dialogue: 0,0:00:01.00,0:00:02.00,D,";
    // 20 000 six-character blocks make this line longer than the line limit.
    const QString longLine = prefix + QString("{\\b1}y").repeated(20000);
    script += longLine + "\n";
    const Read r = ReadFile("many.ass", script.toUtf8());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // 100 001 read cues and no placeholder left.
    ASSERT_EQ(r.task.SubText.size(), 100001u);
    EXPECT_EQ(r.task.SubText[0].Text, "x");
    // The line is cut at 65 535 characters; its first 6000 blocks go, the others stay.
    const QString kept = longLine.left(kSubtitleLineLimit).mid(prefix.size());
    EXPECT_EQ(r.task.SubText.back().Text.size(), kept.size() - 6000 * 5);
    EXPECT_EQ(r.task.SubText.back().Text, QString("y").repeated(6000) + kept.mid(6000 * 6));
}

// Extensions are matched without regard to case and .ssa reads as a script. SubRip content in a
// .txt file fails with an error naming the [Script Info] header. Every error also names the file.
TEST(MakeSub, FilesByExtensionEncodingAndFailures) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray crlf = kSrt.toUtf8().replace("\n", "\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
        int cues; // -1: false
        const char* reason;
    } cases[] = {
        {"a.srt", kSrt.toUtf8(), 2, nullptr},
        {"bom.SRT", bom + kSrt.toUtf8(), 2, nullptr},
        {"crlf.srt", crlf, 2, nullptr},
        {"utf16.srt", QByteArray("\xFF\xFE") + Encode(kSrt, "UTF-16LE"), 2, nullptr},
        {"utf16be-nobom.srt", Encode(kSrt, "UTF-16BE"), 2, nullptr},
        {"sjis.srt", Encode(kSrt, "SHIFT_JIS"), 2, nullptr},
        {"script.ass", kAss.toUtf8(), 4, nullptr},
        {"script.ssa", bom + kAss.toUtf8(), 4, nullptr},
        {"script.txt", kSrt.toUtf8(), -1, "[Script Info]"},
        {"empty.srt", "", -1, "empty"},
        {"noise.srt", QByteArray(300, '\0') + "xyz", -1, "binary"},
        {"nothing.srt", "just some words\n", -1, "no SubRip cue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = ReadFile(c.name, c.bytes);
        EXPECT_EQ(r.ok, c.cues >= 0) << r.error.toStdString();
        // Failures leave no cues at all, not even the placeholder.
        EXPECT_EQ(static_cast<int>(r.task.SubText.size()), std::max(c.cues, 0));
        if (c.cues == 2) {
            EXPECT_EQ(r.task.SubText[0].Start, 1500000);
            EXPECT_EQ(r.task.SubText[0].Text, QStringLiteral("こんにちは\r\nworld\r\n"));
            EXPECT_EQ(r.task.SubText[1].Text, QStringLiteral("二つ目\r\n"));
        }
        if (c.reason) {
            EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(c.name)) << r.error.toStdString();
        }
    }
    core::TDVDItem task;
    QString error;
    // A path that cannot be opened fails with its own "cannot open" reason.
    EXPECT_FALSE(MakeSub("/nonexistent/x.srt", task, false, &error));
    EXPECT_TRUE(error.contains("cannot open")) << error.toStdString();

    // A line of 65 536 characters keeps the first 65 535.
    const Read longLine = ReadFile(
        "long.srt", ("1\n00:00:01,000 --> 00:00:02,000\n" + QString(65536, 'w') + "\n").toUtf8());
    ASSERT_TRUE(longLine.ok);
    // The line limit holds in files too: the 65 536th 'w' is gone and the cue line still ends in
    // CRLF.
    EXPECT_EQ(longLine.task.SubText[0].Text, QString(65535, 'w') + "\r\n");
}

} // namespace
