// The catalogue we ship: page counts, the default profile, coverage of every output
// extension, item lists that hold their own defaults, and a picture for every icon.
#include "core/Numbers.h"
#include "profiles/ApplyProfile.h"
#include "profiles/AvOutputCodecLookup.h"
#include "profiles/CatalogueReader.h"
#include "profiles/ProfileCategories.h"
#include "profiles/ProfileDisplay.h"
#include "profiles/ProfileState.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using namespace quavix::profiles;

// Loads the delivered catalogue once for the whole suite and shares it through static members.
// Each test asserts the load result first, so a failed load prints the loader's error text instead
// of reading a half-filled state.
class DeliveredCatalogue : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The error string is kept so that every test
    // can print it beside a failed load assertion.
    static void SetUpTestSuite() {
        state = new ProfileState;
        QString error;
        result = state->LoadCatalogue(QStringLiteral(QUAVIX_SOURCE_DIR "/data/format.dat"), &error);
        loadError = error.toStdString();
    }
    // Runs after the last test, and the pointer is cleared so nothing can reach the freed state.
    static void TearDownTestSuite() {
        delete state;
        state = nullptr;
    }
    static ProfileState* state;
    static CatalogueLoad result;
    static std::string loadError;
};

ProfileState* DeliveredCatalogue::state = nullptr;
// Starts as Unreadable, so a suite whose setup never assigned a result still fails each test's
// first assertion.
CatalogueLoad DeliveredCatalogue::result = CatalogueLoad::Unreadable;
std::string DeliveredCatalogue::loadError;

TEST_F(DeliveredCatalogue, LoadsCompletelyWithEveryPageFilled) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    EXPECT_GE(state->Count(), 120);
    // LastCatalogueIndex must name the last loaded profile: 130 profiles would give 130 - 1 = 129.
    EXPECT_EQ(state->LastCatalogueIndex, state->Count() - 1);
    int onPages = 0;
    // Pages before FirstCatalogueCategory are not checked. Each later page needs at least five
    // profiles, and the page sizes must add up to Count, which catches a profile filed under no
    // page.
    for (int page = FirstCatalogueCategory; page < CategoryCount; ++page) {
        const int count = static_cast<int>(state->PageProfiles(page).size());
        EXPECT_GE(count, 5) << CategoryCaption(page).toStdString();
        onPages += count;
    }
    EXPECT_EQ(onPages, state->Count()) << "profiles outside the pages 2 to 13";
}

TEST_F(DeliveredCatalogue, DefaultProfileIsAGeneralMp4) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    const TFormat& f = state->Formats[ProfileState::DefaultProfileIndex];
    EXPECT_EQ(f.Format, ".mp4");
    EXPECT_EQ(f.categoryid, 2);
    EXPECT_TRUE(f.Name.contains("H.264")) << f.Name.toStdString();
    EXPECT_TRUE(f.VideoEnclist.split(',').contains("libx264"));
    EXPECT_TRUE(f.AudioEnclist.split(',').contains("aac"));
    // A -1 width and height make the task follow the source's frame size. The "-1" encoder leaves
    // the choice to the container, which the engine lookup answers with libx264 for .mp4.
    EXPECT_EQ(f.Width, -1);
    EXPECT_EQ(f.Height, -1);
    EXPECT_EQ(f.VideoEncoder, "-1");
}

TEST_F(DeliveredCatalogue, EveryOutputExtensionHasAProfile) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    QSet<QString> formats;
    // Collected into a set, so several profiles sharing one extension count once.
    for (const TFormat& f : state->Formats)
        formats.insert(f.Format);
    for (const char* ext :
         {".mp4", ".m4v",  ".mov", ".mkv",  ".avi", ".wmv",  ".asf", ".flv",  ".swf",
          ".f4v", ".webm", ".ogg", ".mpg",  ".vob", ".dvd",  ".vcd", ".svcd", ".dv",
          ".3gp", ".3g2",  ".psp", ".ipod", ".rm",  ".rm10", ".trp", ".ts",   ".wma",
          ".mp3", ".m4a",  ".m4r", ".aac",  ".ac3", ".wav",  ".flac"})
        EXPECT_TRUE(formats.contains(QLatin1String(ext))) << ext;
}

TEST_F(DeliveredCatalogue, HeavyEncoderProfilesExist) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    int hevc = 0, vp9 = 0, uhd = 0;
    for (const TFormat& f : state->Formats) {
        hevc += f.VideoEncoder == "h265";
        vp9 += f.VideoEncoder == "vp9";
        // A 4K profile needs both the 3840*2160 entry in its size list and 3840 as its own width;
        // the list entry alone does not count.
        uhd += f.Resolution.split(',').contains("3840*2160") && f.Width == 3840;
    }
    EXPECT_GE(hevc, 3);
    EXPECT_GE(vp9, 2);
    EXPECT_GE(uhd, 4);
}

// The settings dialog selects the entry matching the profile's value; a profile whose own
// value is missing from its list would silently show another one.
TEST_F(DeliveredCatalogue, ItemListsHoldTheProfileValues) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    QSet<int> ids;
    for (const TFormat& f : state->Formats) {
        SCOPED_TRACE(f.Name.toStdString());
        // Profile IDs must be unique across the whole catalogue.
        EXPECT_FALSE(ids.contains(f.ID));
        ids.insert(f.ID);
        EXPECT_TRUE(f.Format.startsWith('.'));
        EXPECT_FALSE(f.FourCC.isEmpty());
        EXPECT_FALSE(f.Icon.isEmpty());
        EXPECT_FALSE(f.Description.isEmpty());
        const QStringList sizes = f.Resolution.split(',');
        // Width 0 marks a profile without video. Its size list is only "0*0", and the video
        // encoder check below is skipped for it.
        if (f.Width == 0) {
            EXPECT_EQ(f.Resolution, "0*0");
            EXPECT_EQ(f.Height, 0);
        } else if (f.Width > 0) {
            EXPECT_TRUE(sizes.contains(QStringLiteral("%1*%2").arg(f.Width).arg(f.Height)));
            EXPECT_EQ(f.Width % 2, 0);
            EXPECT_EQ(f.Height % 2, 0);
        } else {
            EXPECT_TRUE(sizes.contains(QStringLiteral("キープオリジナル")));
        }
        if (f.Frame_Rate > 0) {
            EXPECT_TRUE(f.FrameRate.split(',').contains(core::FormatReal(f.Frame_Rate) + " fps"));
        }
        if (f.Video_Bitrate > 0) {
            // Video rates are stored in bit/s and shown in whole kbit/s by integer division, so 2
            // 000 000 must appear as "2000 kbps".
            EXPECT_TRUE(f.VideoBitrate.split(',').contains(QString::number(f.Video_Bitrate / 1000) +
                                                           " kbps"));
        }
        if (f.Audio_Bitrate > 0) {
            // Audio rates are divided as real numbers and passed through FormatReal, so their text
            // follows that formatter rather than integer division.
            EXPECT_TRUE(f.AudioBitrate.split(',').contains(
                core::FormatReal(f.Audio_Bitrate / 1000.0) + " kbps"));
        }
        if (f.Sample_Rate > 0) {
            EXPECT_TRUE(f.SampleRate.split(',').contains(QString::number(f.Sample_Rate) + " Hz"));
        }
        // An empty encoder or an empty encoder list is treated as the automatic "-1" entry.
        const QString videoEncoder = f.VideoEncoder.isEmpty() ? "-1" : f.VideoEncoder;
        const QString videoList = f.VideoEnclist.isEmpty() ? "-1" : f.VideoEnclist;
        if (f.Width != 0) {
            EXPECT_TRUE(videoList.split(',').contains(videoEncoder));
        }
        if (!f.AudioEnclist.isEmpty()) {
            EXPECT_TRUE(f.AudioEnclist.split(',').contains(
                f.AudioEncoder.isEmpty() ? "-1" : f.AudioEncoder));
        }
        // Every entry of the video bit rate and frame rate lists must be either the one literal
        // non-numeric item or a value carrying its unit.
        for (const QString& item : f.VideoBitrate.split(','))
            EXPECT_TRUE(item == QStringLiteral("スマートフィット") || item.endsWith(" kbps"))
                << item.toStdString();
        for (const QString& item : f.FrameRate.split(','))
            EXPECT_TRUE(item == QStringLiteral("スマートフィット") || item.endsWith(" fps"))
                << item.toStdString();
    }
}

TEST_F(DeliveredCatalogue, EveryIconHasItsPictures) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    const QString bin = QStringLiteral(QUAVIX_BIN_DIR);
    QSet<QString> icons;
    for (const TFormat& f : state->Formats)
        icons.insert(f.Icon);
    // Each distinct icon name is checked once, however many profiles share it.
    for (const QString& icon : icons) {
        SCOPED_TRACE(icon.toStdString());
        const QImage large(ProfilePicturePath(bin, icon));
        ASSERT_FALSE(large.isNull());
        EXPECT_LE(large.width(), ProfilePictureWidth);
        EXPECT_LE(large.height(), ProfilePictureHeight);
        EXPECT_TRUE(large.hasAlphaChannel());
        // Transparent corners, drawn middle.
        EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0);
        EXPECT_GT(qAlpha(large.pixel(large.width() / 2, large.height() / 2)), 0);
        const QImage tile(ProfileTilePath(bin, icon));
        ASSERT_FALSE(tile.isNull());
        EXPECT_EQ(tile.size(), QSize(ProfileTileWidth, ProfileTileHeight));
    }
    // Category icons cover every index from 0, including pages before FirstCatalogueCategory that
    // hold no catalogue profiles.
    for (int k = 0; k < CategoryCount; ++k) {
        const QImage icon(CategoryIconPath(bin, k));
        ASSERT_FALSE(icon.isNull()) << k;
        EXPECT_EQ(icon.size(), QSize(CategoryIconSize, CategoryIconSize));
    }
}

TEST_F(DeliveredCatalogue, DefaultProfileEstimateWithTheRealEngineLookup) {
    ASSERT_EQ(result, CatalogueLoad::Loaded) << loadError;
    core::TDVDItem t;
    t.S_WIDTH = 1920;
    t.S_HEIGHT = 1080;
    t.s_Audio_Bitrate = 128000;
    t.EndTime = 60 * 1000000LL;
    AvOutputCodecLookup codecs;
    CompressionControl compression;
    // Uses index 5 and the real AvOutputCodecLookup. The estimate works out as 7 200 000 + 128 000
    // = 7 328 000 bit/s, / 8000 = 916 kB/s, × 60 s / 1000 = 54.96 MB, shown as "55 MB".
    ApplyProfile(t, state->Formats[5], 5, codecs, compression);
    // 1920x1080 H.264 automatic: 7 200 kbit/s of video plus the source's 128 kbit/s.
    EXPECT_EQ(t.Size_t, "55 MB");
    EXPECT_TRUE(compression.SwitchEnabled);
}

// One expected answer of the engine lookup; shortName holds the error text when found is false.
struct LookupCase {
    const char* name;
    CodecKind kind;
    bool found;
    const char* shortName; // or the error text
};

class EngineCodecLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(EngineCodecLookup, AnswersLikeTheEngine) {
    const LookupCase& c = GetParam();
    AvOutputCodecLookup lookup;
    CodecAnswer answer;
    // The return value says whether a codec was found. On success the answer fills ShortName, on
    // failure it fills Error, and in each case here the other field stays empty.
    EXPECT_EQ(lookup.FindOutputFormatCodec(QString::fromUtf8(c.name), c.kind, answer), c.found);
    if (c.found) {
        EXPECT_EQ(answer.ShortName, c.shortName);
        EXPECT_TRUE(answer.Error.isEmpty());
    } else {
        EXPECT_EQ(answer.Error, c.shortName);
        EXPECT_TRUE(answer.ShortName.isEmpty());
    }
}

// A name may be a bare extension or a whole file name such as "clip.mkv". The Format kind asks for
// the container name rather than a codec.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineCodecLookup,
    ::testing::Values(LookupCase{".mp4", CodecKind::Video, true, "libx264"},
                      LookupCase{".mp4", CodecKind::Audio, true, "aac"},
                      LookupCase{"clip.mkv", CodecKind::Format, true, "matroska"},
                      LookupCase{".mpg", CodecKind::Video, true, "mpeg2video"},
                      LookupCase{".mpg", CodecKind::Audio, true, "ac3"},
                      LookupCase{".avi", CodecKind::Video, true, "mpeg4"},
                      LookupCase{".wmv", CodecKind::Video, true, "msmpeg4"},
                      LookupCase{"aaa.h264", CodecKind::Video, true, "libx264"},
                      LookupCase{".wav", CodecKind::Video, false, "No video stream for .wav"},
                      LookupCase{".xyz", CodecKind::Video, false,
                                 "Unable to find a suitable output format for .xyz"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. The kind's integer is appended
        // so the Video and Audio cases of one extension differ: ".mp4" with kind 1 would become
        // "_mp4_1".
        std::string n =
            std::string(info.param.name) + "_" + std::to_string(static_cast<int>(info.param.kind));
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
} // namespace quavix::testing
