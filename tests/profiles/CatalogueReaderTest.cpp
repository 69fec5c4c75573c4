// The catalogue reader: grammar, optional lines, failures, encodings, sorting and renumbering.
#include "profiles/CatalogueReader.h"
#include "ProfileTestSupport.h"
#include "profiles/ProfileState.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

// Replaces the first line containing `needle` by `replacement` (none removes it).
QStringList Replace(QStringList lines, const QString& needle, const QStringList& replacement) {
    // Only the first line containing the needle is replaced. The replacement lines go in at that
    // index in their order, so an empty list deletes the line and a two-line list shifts every
    // later line down by one.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(needle)) {
            lines.remove(i);
            for (qsizetype k = 0; k < replacement.size(); ++k)
                lines.insert(i + k, replacement[k]);
            return lines;
        }
    }
    // A missing needle is recorded as a non-fatal failure rather than silently testing the
    // unedited lines.
    ADD_FAILURE() << "no line with " << needle.toStdString();
    return lines;
}

// Line zero is always the header. The closing line is left out when endLine is false, which the
// failure cases use to end the text early. Lines are joined with LF and no trailing newline.
QString Wrap(const QStringList& productLines, bool endLine = true) {
    QStringList all{QStringLiteral("<Product version=\"1\">")};
    all << productLines;
    if (endLine)
        all << QStringLiteral("</Product>");
    return all.join(u'\n');
}

// The fields not set on p are checked against what ProductText writes for them by default. For
// example, the description is expected to be built from the name.
TEST(CatalogueReader, ReadsEveryFieldOfAProduct) {
    ProductText p;
    p.id = 42;
    p.ext = QStringLiteral(".mkv");
    p.fourcc = QStringLiteral("MKV HD");
    p.icon = QStringLiteral("MKV");
    p.category = QStringLiteral("7");
    p.name = QStringLiteral("MKV ビデオ");
    p.audioEnclist = QStringLiteral("-1,ac3,aac");
    p.videoEnclist = QStringLiteral("-1,libx264,vp9");
    p.width = QStringLiteral("-1");
    p.height = QStringLiteral("-1");
    p.frameRate = QStringLiteral("23976");
    p.audioEncoder = QStringLiteral("ac3");
    p.videoEncoder = QStringLiteral("libx264");
    p.norm = QStringLiteral("1");
    p.formate = QStringLiteral("3");
    const CatalogueParse parse = ParseCatalogue(CatalogueText({p}));
    ASSERT_TRUE(parse.Complete) << parse.Error.toStdString();
    ASSERT_EQ(parse.Formats.size(), 1);
    const TFormat& f = parse.Formats[0];
    EXPECT_EQ(f.ID, 42);
    EXPECT_EQ(f.Format, ".mkv");
    EXPECT_EQ(f.FourCC, "MKV HD");
    EXPECT_EQ(f.Icon, "MKV");
    EXPECT_EQ(f.categoryid, 7);
    EXPECT_EQ(f.Name, QStringLiteral("MKV ビデオ"));
    EXPECT_EQ(f.Description, QStringLiteral("Description of MKV ビデオ"));
    EXPECT_EQ(f.Resolution, QStringLiteral("キープオリジナル,1280*720"));
    EXPECT_EQ(f.FrameRate, QStringLiteral("スマートフィット,29.97 fps"));
    EXPECT_EQ(f.VideoBitrate, QStringLiteral("スマートフィット,2000 kbps"));
    EXPECT_EQ(f.AudioBitrate, QStringLiteral("スマートフィット,128 kbps"));
    EXPECT_EQ(f.SampleRate, "44100 Hz");
    EXPECT_EQ(f.Channel, QStringLiteral("2 チャンネルステレオ"));
    EXPECT_EQ(f.AudioEnclist, "-1,ac3,aac");
    EXPECT_EQ(f.VideoEnclist, "-1,libx264,vp9");
    EXPECT_EQ(f.Width, -1);
    EXPECT_EQ(f.Height, -1);
    EXPECT_EQ(f.Video_Bitrate, -1);
    // The file text "23976" reads back as 23.976, so the frame rate line is read in thousandths.
    EXPECT_DOUBLE_EQ(f.Frame_Rate, 23.976);
    EXPECT_EQ(f.Sample_Rate, 44100);
    EXPECT_EQ(f.Audio_Bitrate, 128000);
    EXPECT_EQ(f.Channels, 2);
    EXPECT_EQ(f.Interpolation, 4);
    EXPECT_EQ(f.ResizeStyle, 1);
    EXPECT_EQ(f.Zoom, 3);
    EXPECT_EQ(f.AudioEncoder, "ac3");
    EXPECT_EQ(f.VideoEncoder, "libx264");
    EXPECT_EQ(f.Norm, 1);
    EXPECT_EQ(f.Formate, 3);
}

// Each case edits the first product's lines. The remaining fields are what that product must read
// back as afterwards.
struct OptionalCase {
    const char* name;
    std::function<QStringList(QStringList)> edit;
    QString audioEnclist;
    QString videoEnclist;
    QString audioEncoder;
    QString videoEncoder;
    int norm;
    int formate;
};

class CatalogueOptionalLines : public ::testing::TestWithParam<OptionalCase> {};

// The optional lines (encoder lists, encoders, Norm, Formate) may be absent, empty or doubled. The
// fixed fields after them must still read as their defaults (1280x720, 29.97, Zoom 3), which shows
// the reader neither skipped nor reused a line.
TEST_P(CatalogueOptionalLines, KeepTheLinesAfterThemInPlace) {
    const OptionalCase& c = GetParam();
    ProductText p;
    p.audioEnclist = QStringLiteral("-1,aac");
    p.videoEnclist = QStringLiteral("-1,libx264");
    p.audioEncoder = QStringLiteral("aac");
    p.videoEncoder = QStringLiteral("libx264");
    p.norm = QStringLiteral("2");
    p.formate = QStringLiteral("5");
    // Two products, so that a wrongly consumed line would also spoil the second one.
    ProductText second = p;
    second.id = 2;
    second.name = QStringLiteral("second");
    second.width = QStringLiteral("640");
    second.height = QStringLiteral("360");
    // Only the first product is edited. The second follows unchanged, and its own name and size
    // mark where it begins.
    QStringList lines = c.edit(p.Lines());
    lines << second.Lines();
    const CatalogueParse parse = ParseCatalogue(Wrap(lines));
    ASSERT_TRUE(parse.Complete) << parse.Error.toStdString();
    ASSERT_EQ(parse.Formats.size(), 2);
    const TFormat& f = parse.Formats[0];
    EXPECT_EQ(f.AudioEnclist, c.audioEnclist);
    EXPECT_EQ(f.VideoEnclist, c.videoEnclist);
    EXPECT_EQ(f.Width, 1280);
    EXPECT_EQ(f.Height, 720);
    EXPECT_DOUBLE_EQ(f.Frame_Rate, 29.97);
    EXPECT_EQ(f.Zoom, 3);
    EXPECT_EQ(f.AudioEncoder, c.audioEncoder);
    EXPECT_EQ(f.VideoEncoder, c.videoEncoder);
    EXPECT_EQ(f.Norm, c.norm);
    EXPECT_EQ(f.Formate, c.formate);
    EXPECT_EQ(parse.Formats[1].Name, "second");
    EXPECT_EQ(parse.Formats[1].Width, 640);
    EXPECT_EQ(parse.Formats[1].Height, 360);
}

// Leaves the lines as they are, for the all_present and missing_end_line cases.
QStringList Keep(QStringList lines) {
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueOptionalLines,
    ::testing::Values(
        OptionalCase{"all_present", Keep, "-1,aac", "-1,libx264", "aac", "libx264", 2, 5},
        OptionalCase{"both_encoder_lists_absent",
                     [](QStringList l) {
                         // Without either list line the lists read as empty strings, and the
                         // encoders that follow are still found.
                         l = Replace(l, "<AudioEnclist>", {});
                         return Replace(l, "<VideoEnclist>", {});
                     },
                     "", "", "aac", "libx264", 2, 5},
        OptionalCase{
            "empty_form_audio_list",
            [](QStringList l) { return Replace(l, "<AudioEnclist>", {"    <AudioEnclist/>"}); }, "",
            "-1,libx264", "aac", "libx264", 2, 5},
        OptionalCase{"open_and_close_without_value",
                     [](QStringList l) {
                         // An opening and closing tag with nothing between reads the same as the
                         // self-closing empty form.
                         return Replace(l, "<AudioEnclist>", {"<AudioEnclist></AudioEnclist>"});
                     },
                     "", "-1,libx264", "aac", "libx264", 2, 5},
        OptionalCase{"value_line_then_empty_form_both_consumed",
                     [](QStringList l) {
                         // Both VideoEnclist lines are consumed. The value "vp9" is kept and the
                         // empty form after it does not shift the encoder lines.
                         return Replace(l, "<VideoEnclist>",
                                        {"<VideoEnclist>vp9</VideoEnclist>", "<VideoEnclist/>"});
                     },
                     "-1,aac", "vp9", "aac", "libx264", 2, 5},
        OptionalCase{"empty_form_encoders",
                     [](QStringList l) {
                         // Empty-form encoders read as empty strings, matching the case where the
                         // lines are missing altogether.
                         l = Replace(l, "<AudioEncoder>", {"<AudioEncoder/>"});
                         return Replace(l, "<VideoEncoder>", {"<VideoEncoder/>"});
                     },
                     "-1,aac", "-1,libx264", "", "", 2, 5},
        OptionalCase{"encoders_absent",
                     [](QStringList l) {
                         l = Replace(l, "<AudioEncoder>", {});
                         return Replace(l, "<VideoEncoder>", {});
                     },
                     "-1,aac", "-1,libx264", "", "", 2, 5},
        OptionalCase{"no_norm_no_formate",
                     [](QStringList l) {
                         // A missing Norm or Formate reads as 0, independently of the other one.
                         l = Replace(l, "<Norm>", {});
                         return Replace(l, "<Formate>", {});
                     },
                     "-1,aac", "-1,libx264", "aac", "libx264", 0, 0},
        OptionalCase{"formate_without_norm", [](QStringList l) { return Replace(l, "<Norm>", {}); },
                     "-1,aac", "-1,libx264", "aac", "libx264", 0, 5},
        OptionalCase{"norm_without_formate",
                     [](QStringList l) { return Replace(l, "<Formate>", {}); }, "-1,aac",
                     "-1,libx264", "aac", "libx264", 2, 0},
        OptionalCase{"stray_end_tag_on_a_skipped_line",
                     [](QStringList l) { return Replace(l, "<Group>", {"</Product>"}); }, "-1,aac",
                     "-1,libx264", "aac", "libx264", 2, 5},
        OptionalCase{"indented_tags_and_crlf",
                     [](QStringList l) {
                         // Two leading tabs and a trailing CR on every line must not change any
                         // value, so the reader has to trim both ends of each line.
                         for (QString& line : l)
                             line = QStringLiteral("\t\t") + line + u'\r';
                         return l;
                     },
                     "-1,aac", "-1,libx264", "aac", "libx264", 2, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Line zero is replaced by an end tag followed by other text. Both products are still read and the
// parse completes, so the first line is skipped rather than parsed.
TEST(CatalogueReader, LineZeroIsNeverRead) {
    QString text = CatalogueText(ProductsWithCategories({2, 3}));
    // Replacing from index 0 up to the first LF swaps out the whole header line but keeps its
    // newline.
    text.replace(0, text.indexOf(u'\n'), QStringLiteral("</Product> anything at all"));
    const CatalogueParse parse = ParseCatalogue(text);
    ASSERT_TRUE(parse.Complete) << parse.Error.toStdString();
    EXPECT_EQ(parse.Formats.size(), 2);
}

// An opening tag with no end tag on its line gives an empty value without failing the parse.
TEST(CatalogueReader, ElementWithoutClosingBracketReadsEmpty) {
    ProductText p;
    QStringList lines = Replace(p.Lines(), "<Description>", {"    <Description>no end tag"});
    const CatalogueParse parse = ParseCatalogue(Wrap(lines));
    ASSERT_TRUE(parse.Complete);
    EXPECT_EQ(parse.Formats[0].Description, "");
}

struct FailureCase {
    const char* name;
    std::function<QString()> text;
    int records;       // records left in the array
    // lastName is empty when the failing record did not get as far as its name.
    QString lastName;  // name of the last record (half filled or whole)
    bool lastHasWidth; // whether the last record got as far as its width
};

class CatalogueFailures : public ::testing::TestWithParam<FailureCase> {};

// On any failure the parse is incomplete and carries a message. Records read before the failure
// stay in Formats, including a half-filled last one.
TEST_P(CatalogueFailures, KeepWhatWasReadAndStop) {
    const FailureCase& c = GetParam();
    const CatalogueParse parse = ParseCatalogue(c.text());
    EXPECT_FALSE(parse.Complete);
    EXPECT_FALSE(parse.Error.isEmpty());
    ASSERT_EQ(parse.Formats.size(), c.records);
    if (c.records > 0) {
        EXPECT_EQ(parse.Formats.last().Name, c.lastName);
        // A width of 0 marks a record the reader stopped in before its width was set. Every
        // product here has a non-zero width.
        EXPECT_EQ(parse.Formats.last().Width != 0, c.lastHasWidth);
    }
}

// The first product is always whole and the second is edited, so each failure hits the second
// record. The expected count of 2 includes that partial record.
QString TwoProductsWith(const std::function<QStringList(QStringList)>& editSecond,
                        bool endLine = true) {
    QList<ProductText> products = ProductsWithCategories({2, 2});
    QStringList lines = products[0].Lines();
    lines << editSecond(products[1].Lines());
    return Wrap(lines, endLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueFailures,
    ::testing::Values(
        FailureCase{"missing_end_line", [] { return TwoProductsWith(Keep, false); }, 2, "P2", true},
        FailureCase{"non_numeric_width",
                    [] {
                        return TwoProductsWith([](QStringList l) {
                            // "12a" fails at the width itself, so the name has been read but the
                            // width is still 0.
                            return Replace(l, "<Width>", {"<Width>12a</Width>"});
                        });
                    },
                    2, "P2", false},
        FailureCase{"empty_integer",
                    [] {
                        return TwoProductsWith([](QStringList l) {
                            // An empty integer value fails. The height comes after the width, so
                            // the width is already set.
                            return Replace(l, "<Height>", {"<Height></Height>"});
                        });
                    },
                    2, "P2", true},
        FailureCase{"integer_line_without_tag",
                    [] {
                        return TwoProductsWith(
                            [](QStringList l) { return Replace(l, "<Zoom>", {"3"}); });
                    },
                    2, "P2", true},
        FailureCase{"integer_out_of_range",
                    [] {
                        return TwoProductsWith([](QStringList l) {
                            // This value is beyond the range of an int, so it fails instead of
                            // wrapping.
                            return Replace(l, "<Video_Bitrate>",
                                           {"<Video_Bitrate>99999999999</Video_Bitrate>"});
                        });
                    },
                    2, "P2", true},
        FailureCase{"non_numeric_product_number",
                    [] {
                        return TwoProductsWith([](QStringList l) {
                            // A product number that is not numeric fails in the header, before the
                            // name is read.
                            l[0].replace("ID=\"2\"", "ID=\"two\"");
                            return l;
                        });
                    },
                    2, "", false},
        FailureCase{"header_without_category",
                    [] {
                        return TwoProductsWith([](QStringList l) {
                            // A header without its category attribute fails before any field is
                            // read.
                            l[0] = "<Profile ID=\"2\" Format=\".mp4\" FourCC=\"x\" Icon=\"y\">";
                            return l;
                        });
                    },
                    2, "", false},
        FailureCase{"too_few_lines",
                    [] {
                        QStringList lines = ProductsWithCategories({2, 2})[0].Lines();
                        // The second product is cut to its first eight lines with no closing line.
                        // Those lines reach the name but not the width.
                        lines << ProductsWithCategories({2, 2})[1].Lines().mid(0, 8);
                        return Wrap(lines, false);
                    },
                    2, "P2", false},
        FailureCase{"shifted_lines_hit_text_where_a_number_belongs",
                    [] {
                        return TwoProductsWith([](QStringList l) {
                            // The extra line pushes every later line down by one, so text lands
                            // where a number is expected. This fails before the width is read.
                            return Replace(l, "<Group>", {"<Group>a</Group>", "<Extra/>"});
                        });
                    },
                    2, "P2", false},
        FailureCase{"empty_file", [] { return QString(); }, 0, "", false},
        FailureCase{"only_line_zero", [] { return QStringLiteral("<Product>\n"); }, 0, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike only_line_zero, which has no end line and fails, an end line straight after the header
// gives a complete, empty catalogue.
TEST(CatalogueReader, EndLineRightAfterLineZeroGivesAnEmptyCompleteCatalogue) {
    const CatalogueParse parse = ParseCatalogue(QStringLiteral("<Product>\n</Product>\n"));
    EXPECT_TRUE(parse.Complete);
    EXPECT_TRUE(parse.Formats.isEmpty());
}

struct EncodingCase {
    const char* name;
    QByteArray bom;
    QStringConverter::Encoding encoding;
};

class CatalogueEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(CatalogueEncodings, FileIsDecodedByItsByteOrderMark) {
    const EncodingCase& c = GetParam();
    ProductText p;
    p.name = QStringLiteral("日本語の名前 (ü)");
    const QString text = CatalogueText({p});
    QStringEncoder encoder(c.encoding);
    // The encoder is built without a mark-writing flag, so the only mark in the bytes is the one
    // from c.bom. The utf8_without_bom case therefore has no mark at all.
    const QByteArray bytes = c.bom + QByteArray(encoder.encode(text));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("format.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const auto decoded = ReadCatalogueFile(path);
    ASSERT_TRUE(decoded.has_value());
    // U+FEFF is the byte order mark character. Its absence shows the mark was consumed by the
    // decoding rather than kept as text.
    EXPECT_FALSE(decoded->startsWith(QChar(0xFEFF)));
    const CatalogueParse parse = ParseCatalogue(*decoded);
    ASSERT_TRUE(parse.Complete) << parse.Error.toStdString();
    ASSERT_EQ(parse.Formats.size(), 1);
    EXPECT_EQ(parse.Formats[0].Name, p.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueEncodings,
    ::testing::Values(EncodingCase{"utf8_without_bom", "", QStringConverter::Utf8},
                      EncodingCase{"utf8_bom", "\xEF\xBB\xBF", QStringConverter::Utf8},
                      EncodingCase{"utf16le_bom", "\xFF\xFE", QStringConverter::Utf16LE},
                      EncodingCase{"utf16be_bom", "\xFE\xFF", QStringConverter::Utf16BE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueReader, Utf16WithoutBomIsNotACatalogue) {
    // Without a mark the bytes are taken as UTF-8: the NUL bytes make the header unreadable.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    const QByteArray bytes = encoder.encode(CatalogueText(ProductsWithCategories({2})));
    const CatalogueParse parse = ParseCatalogue(DecodeCatalogueBytes(bytes));
    EXPECT_FALSE(parse.Complete);
}

// A missing file gives no text, and LoadCatalogue reports Unreadable with a message. A folder path
// is also Unreadable, and there the error pointer may be omitted.
TEST(CatalogueReader, MissingFileIsUnreadable) {
    EXPECT_FALSE(ReadCatalogueFile(QStringLiteral("/nonexistent/format.dat")).has_value());
    ProfileState state;
    QString error;
    EXPECT_EQ(state.LoadCatalogue(QStringLiteral("/nonexistent/format.dat"), &error),
              CatalogueLoad::Unreadable);
    EXPECT_FALSE(error.isEmpty());
    QTemporaryDir dir;
    EXPECT_EQ(state.LoadCatalogue(dir.path()), CatalogueLoad::Unreadable); // a folder
}

struct SortCase {
    const char* name;
    QList<int> fileCategories;
    QStringList order; // names after sorting
    QList<int> pages;  // renumbered ids in that order
};

class CatalogueSorting : public ::testing::TestWithParam<SortCase> {};

// Loading sorts stably by category and then renumbers the categories. For example, {2,2,7,3} sorts
// to categories 2,2,3,7, giving P1,P2,P4,P3 renumbered 2,2,3,4. Also, {0,0,5} keeps its first id
// and gives 0,0,3.
TEST_P(CatalogueSorting, StableByCategoryThenRenumbered) {
    const SortCase& c = GetParam();
    ProfileState state;
    ASSERT_EQ(state.LoadCatalogueText(CatalogueText(ProductsWithCategories(c.fileCategories))),
              CatalogueLoad::Loaded);
    QStringList names;
    QList<int> pages;
    for (const TFormat& f : state.Formats) {
        names << f.Name;
        pages << f.categoryid;
    }
    EXPECT_EQ(names, c.order);
    EXPECT_EQ(pages, c.pages);
    // LastCatalogueIndex is the index of the last catalogue record, one less than the number of
    // products in the file.
    EXPECT_EQ(state.LastCatalogueIndex, c.fileCategories.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueSorting,
    ::testing::Values(
        SortCase{"two_two_seven_three", {2, 2, 7, 3}, {"P1", "P2", "P4", "P3"}, {2, 2, 3, 4}},
        SortCase{"gaps_close", {2, 5, 9}, {"P1", "P2", "P3"}, {2, 3, 4}},
        SortCase{"interleaved_keep_file_order",
                 {5, 2, 5, 2, 9},
                 {"P2", "P4", "P1", "P3", "P5"},
                 {2, 2, 3, 3, 4}},
        SortCase{"already_pages", {2, 3, 4, 13}, {"P1", "P2", "P3", "P4"}, {2, 3, 4, 5}},
        SortCase{"first_run_keeps_its_file_id", {0, 0, 5}, {"P1", "P2", "P3"}, {0, 0, 3}},
        SortCase{"single", {7}, {"P1"}, {7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the closing line the load is Incomplete, and the two records stay in file order with
// their file categories.
TEST(ProfileStateLoad, IncompleteCatalogueKeepsRecordsButSkipsTheSetUp) {
    const QString text = CatalogueText(ProductsWithCategories({3, 2}), false);
    ProfileState state;
    QString error;
    EXPECT_EQ(state.LoadCatalogueText(text, &error), CatalogueLoad::Incomplete);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(state.Count(), 2);
    // Not sorted, not renumbered, but still catalogue records: no user profile among them.
    EXPECT_EQ(state.Formats[0].categoryid, 3);
    EXPECT_EQ(state.LastCatalogueIndex, 1);
    // The records are still counted as catalogue ones, so no user profile is counted.
    EXPECT_EQ(state.UserProfileCount(), 0);
}

// PageProfiles returns indexes into the sorted Formats. {2,4,2,9,4} sorts to categories 2,2,4,4,9,
// renumbered 2,2,3,3,4, so page 2 holds 0 and 1, page 3 holds 2 and 3, page 4 holds 4, and page 5
// is empty.
TEST(ProfileStateLoad, PagesListCatalogueProfilesInArrayOrder) {
    ProfileState state;
    ASSERT_EQ(state.LoadCatalogueText(CatalogueText(ProductsWithCategories({2, 4, 2, 9, 4}))),
              CatalogueLoad::Loaded);
    EXPECT_EQ(state.PageProfiles(2), (QList<int>{0, 1}));
    EXPECT_EQ(state.PageProfiles(3), (QList<int>{2, 3}));
    EXPECT_EQ(state.PageProfiles(4), (QList<int>{4}));
    EXPECT_TRUE(state.PageProfiles(5).isEmpty());
}

} // namespace
} // namespace quavix::testing
