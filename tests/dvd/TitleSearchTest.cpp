// The title search over VOB sizes: which files count, the order of the titles, the main movie.
#include "dvd/TitleSearch.h"

#include <gtest/gtest.h>

namespace {

using namespace quavix::dvd;

// A decimal megabyte. The 4 MiB threshold in the cases is 4'194'304 bytes.
constexpr int64_t MB = 1'000'000;

// A list of VOB names with byte sizes, the titles expected after the search in their expected
// order, and the one title left by KeepMainTitle.
struct SearchCase {
    const char* name;
    QList<VobFile> files;
    QStringList allTitles;
    QString mainTitle;
};

TEST(TitleSearch, OrderAndMainMovie) {
    const std::vector<SearchCase> cases{
        {"10 MB, 3 GB and 500 MB title sets",
         {{"VIDEO_TS.VOB", 100'000},
          {"VTS_01_1.VOB", 10 * MB},
          {"VTS_02_0.VOB", 8 * MB},
          {"VTS_02_1.VOB", 1'073'709'056},
          {"VTS_02_2.VOB", 1'073'709'056},
          {"VTS_02_3.VOB", 852'581'888},
          {"VTS_03_1.VOB", 500 * MB}},
         {"VTS_01", "VTS_02", "VTS_03"},
         "VTS_02"},
        {"a VOB of exactly 4 MiB is ignored",
         {{"VTS_01_1.VOB", 4'194'304}, {"VTS_02_1.VOB", 4'194'305}},
         {"VTS_02"},
         "VTS_02"},
        {"only the video manager's VOB is large",
         {{"VIDEO_TS.VOB", 9 * MB}, {"VTS_01_1.VOB", 3 * MB}},
         {"VIDEO_"},
         "VIDEO_"},
        {"the menu VOB counts for the order, not for the main movie",
         {{"VTS_01_0.VOB", 30 * MB},
          {"VTS_01_1.VOB", 10 * MB},
          {"VTS_02_1.VOB", 20 * MB},
          {"VTS_03_1.VOB", 5 * MB}},
         {"VTS_03", "VTS_01", "VTS_02"},
         "VTS_02"},
        {"equal sizes keep their order, the first is the main movie",
         {{"VTS_01_1.VOB", 6 * MB}, {"VTS_02_1.VOB", 6 * MB}, {"VTS_03_1.VOB", 6 * MB}},
         {"VTS_01", "VTS_03", "VTS_02"},
         "VTS_01"},
    };
    // GetDVDTitleCount fills ListBox2 with the titles and returns their count. KeepMainTitle then
    // narrows ListBox2 to a single title.
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TitleSearch search;
        // The ties case expects the first listed title set, VTS_01, as the main movie.
        EXPECT_EQ(GetDVDTitleCount(c.files, search), c.allTitles.size());
        EXPECT_EQ(search.ListBox2, c.allTitles);
        KeepMainTitle(search);
        EXPECT_EQ(search.ListBox2, QStringList{c.mainTitle});
    }
}

TEST(TitleSearch, NothingLargeEnough) {
    TitleSearch search;
    // 4'194'304 bytes is not over the limit, and an IFO file is not counted however large it is.
    EXPECT_EQ(GetDVDTitleCount({{"VTS_01_1.VOB", 4'194'304}, {"VIDEO_TS.IFO", 9 * MB}}, search), 0);
    EXPECT_TRUE(search.ListBox1.isEmpty());
    // An empty file list gives zero titles.
    EXPECT_EQ(GetDVDTitleCount({}, search), 0);
}

TEST(TitleSearch, PartsAndFileNames) {
    TitleSearch search;
    GetDVDTitleCount({{"VTS_02_0.VOB", 8 * MB},
                      {"VTS_02_1.VOB", 1'000 * MB},
                      {"VTS_02_2.VOB", 300 * MB},
                      {"VIDEO_TS.VOB", 5 * MB}},
                     search);
    // Each ListBox1 entry is the file name, " * " and the size in bytes.
    EXPECT_EQ(search.ListBox1.first(), QStringLiteral("VIDEO_TS.VOB * 5000000"));
    const TitleParts parts = PartsOf(search, QStringLiteral("VTS_02"));
    // Only VTS_02_1 and VTS_02_2 count: 1000 MB + 300 MB, without the 8 MB menu VOB VTS_02_0.
    EXPECT_EQ(parts.count, 2);
    EXPECT_EQ(parts.bytes, 1'300 * MB);
    EXPECT_EQ(IfoNameOf(QStringLiteral("VTS_02")), QStringLiteral("VTS_02_0.IFO"));
    EXPECT_EQ(FirstVobOf(QStringLiteral("VTS_02")), QStringLiteral("VTS_02_1.VOB"));
    // The video manager's title "VIDEO_" maps to the VIDEO_TS files, not to a VTS_ pattern.
    EXPECT_EQ(IfoNameOf(QStringLiteral("VIDEO_")), QStringLiteral("VIDEO_TS.IFO"));
    EXPECT_EQ(FirstVobOf(QStringLiteral("VIDEO_")), QStringLiteral("VIDEO_TS.VOB"));
}

} // namespace
