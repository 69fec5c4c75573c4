// Option texts as the option builder, the runner and the download join write them: tokens,
// values, whole texts, targets and the errors that must name the option.
#include "engine/OptionText.h"
#include "engine/OptionTable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>

using namespace quavix::engine;

namespace {

// Tokenize splits on blanks. A run of blanks counts as one separator, and double quotes group
// text, blanks included, and are removed. An empty quoted pair gives one empty token.
TEST(OptionTextTokens, QuotesKeepBlanksAndDoubledBlanksCountOnce) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    // For example, "  -y  " gives only "-y": blanks before the first token and after the last one
    // make no empty tokens.
    const Case cases[] = {
        {"", {}},
        {"  -y  ", {"-y"}},
        {" -ss 12.5  -b:v 800k", {"-ss", "12.5", "-b:v", "800k"}},
        {"-vf \"crop=100:80:2:4,pad=200:100:50:10:black\" -t 3",
         {"-vf", "crop=100:80:2:4,pad=200:100:50:10:black", "-t", "3"}},
        {"-filter_complex \"[0:v][0:3]overlay[v]\" -map \"[v]\"",
         {"-filter_complex", "[0:v][0:3]overlay[v]", "-map", "[v]"}},
        {"-metadata \"a  b\"", {"-metadata", "a  b"}},
        {"\"\"", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens;
        std::string error;
        ASSERT_TRUE(OptionText::Tokenize(c.text, tokens, error)) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
    std::vector<std::string> tokens;
    std::string error;
    // An unclosed quote makes Tokenize fail, and the error must mention "quote".
    EXPECT_FALSE(OptionText::Tokenize("-vf \"scale=2:2", tokens, error));
    EXPECT_NE(error.find("quote"), std::string::npos);
}

TEST(OptionTextValues, BitRates) {
    // The k suffix multiplies by 1000 and M by 1000000, and fractions are allowed: "12.2k" gives
    // 12200 and "1.5M" gives 1500000.
    const std::pair<const char*, int64_t> good[] = {{"800k", 800000},
                                                    {"12.2k", 12200},
                                                    {"1.5M", 1500000},
                                                    {"128000", 128000},
                                                    {"7200k", 7200000}};
    for (auto [text, expected] : good) {
        int64_t v = 0;
        EXPECT_TRUE(OptionText::ParseBitrate(text, v)) << text;
        EXPECT_EQ(v, expected) << text;
    }
    // Refused inputs include an empty text, a suffix alone, a negative or zero rate, a comma
    // decimal separator and an unknown suffix.
    for (const char* bad : {"", "k", "-5k", "0", "12,2k", "abc", "1.5x"}) {
        int64_t v = 0;
        EXPECT_FALSE(OptionText::ParseBitrate(bad, v)) << bad;
    }
}

TEST(OptionTextValues, FrameRates) {
    struct Case {
        const char* text;
        int num;
        int den;
    };
    // "23.976" and "29.97" become 24000/1001 and 30000/1001, but "23.97" stays the exact fraction
    // 2397/100. "12.5" reduces to 25/2, and "ntsc" is a named rate.
    const Case good[] = {{"25", 25, 1},           {"15000/1001", 15000, 1001},
                         {"23.976", 24000, 1001}, {"29.97", 30000, 1001},
                         {"23.97", 2397, 100},    {"12.5", 25, 2},
                         {"ntsc", 30000, 1001},   {"59.94", 60000, 1001}};
    for (const Case& c : good) {
        int num = 0, den = 0;
        ASSERT_TRUE(OptionText::ParseRate(c.text, num, den)) << c.text;
        EXPECT_EQ(num, c.num) << c.text;
        EXPECT_EQ(den, c.den) << c.text;
    }
    // Refused inputs include zero, a negative value, a zero denominator, a comma decimal, letters
    // and "5000".
    for (const char* bad : {"", "0", "-25", "25/0", "x", "29,97", "5000"}) {
        int num = 0, den = 0;
        EXPECT_FALSE(OptionText::ParseRate(bad, num, den)) << bad;
    }
}

TEST(OptionTextValues, TimesSizesAspectsMapsTags) {
    int64_t us = 0;
    // ParseTime gives microseconds: "12.5" gives 12500000, and "00:01:02.50" is 62.5 s, which
    // gives 62500000.
    ASSERT_TRUE(OptionText::ParseTime("12.5", us));
    EXPECT_EQ(us, 12500000);
    ASSERT_TRUE(OptionText::ParseTime("00:01:02.50", us));
    EXPECT_EQ(us, 62500000);
    ASSERT_TRUE(OptionText::ParseTime("40", us));
    EXPECT_EQ(us, 40000000);
    // Four colon-separated fields, or letters, are refused.
    EXPECT_FALSE(OptionText::ParseTime("1:2:3:4", us));
    EXPECT_FALSE(OptionText::ParseTime("ab", us));

    int w = 0, h = 0;
    ASSERT_TRUE(OptionText::ParseSize("1280x720", w, h));
    // Packing both values into w*10000+h compares them in one check; this holds while h stays
    // below 10000.
    EXPECT_EQ(w * 10000 + h, 1280 * 10000 + 720);
    // A named size resolves to its dimensions: "vga" gives 640x480.
    ASSERT_TRUE(OptionText::ParseSize("vga", w, h));
    EXPECT_EQ(w * 10000 + h, 640 * 10000 + 480);
    EXPECT_FALSE(OptionText::ParseSize("1280*720", w, h));
    EXPECT_FALSE(OptionText::ParseSize("0x720", w, h));

    int num = 0, den = 0;
    ASSERT_TRUE(OptionText::ParseAspect("16:9", num, den));
    EXPECT_EQ(num * 100 + den, 16 * 100 + 9);
    // A decimal aspect becomes a fraction within 0.001 of the value. "0" is accepted and gives a
    // numerator of 0.
    ASSERT_TRUE(OptionText::ParseAspect("1.3333", num, den));
    EXPECT_NEAR(double(num) / den, 4.0 / 3.0, 0.001);
    ASSERT_TRUE(OptionText::ParseAspect("0", num, den));
    EXPECT_EQ(num, 0);
    EXPECT_FALSE(OptionText::ParseAspect("wide", num, den));

    StreamMapSpec map;
    // "input:index" leaves kind at 0, "input:letter:index" stores the letter as kind, and
    // "[label]" stores the label without its brackets.
    ASSERT_TRUE(OptionText::ParseMap("1:0", map));
    EXPECT_EQ(map.input, 1);
    EXPECT_EQ(map.index, 0);
    EXPECT_EQ(map.kind, 0);
    ASSERT_TRUE(OptionText::ParseMap("0:a:1", map));
    EXPECT_EQ(map.kind, 'a');
    EXPECT_EQ(map.index, 1);
    ASSERT_TRUE(OptionText::ParseMap("[v]", map));
    EXPECT_EQ(map.label, "v");
    // A non-numeric input number or four fields are refused.
    EXPECT_FALSE(OptionText::ParseMap("x:1", map));
    EXPECT_FALSE(OptionText::ParseMap("0:1:2:3", map));

    uint32_t tag = 0;
    ASSERT_TRUE(OptionText::ParseTag("DIVX", tag));
    // The four characters are packed with the first in the low byte; five characters are refused.
    EXPECT_EQ(tag, uint32_t('D' | 'I' << 8 | 'V' << 16 | 'X' << 24));
    EXPECT_FALSE(OptionText::ParseTag("DIVXX", tag));
}

// Texts of the shape the option builder writes, read field by field.
TEST(OptionTextOutput, BuilderTextsReadAsTheFfmpegToolReadsThem) {
    // For example, -r 23.976 gives 24000/1001 and -t 12.5 gives 12500000 µs. The quoted -vf value
    // arrives without its quotes.
    OutputSettings s;
    std::string error;
    const std::string text =
        " -b:v 7200k -b:a 128k -vol 200 -ac 2 -ar 44100 -r 23.976 -c:a aac -astrict experimental"
        " -c:v libx264 -aspect 1.7778 -s 1920x1080 -t 12.5 -sn -map 0:0 -map 0:1 -vf "
        "\"crop=1280:700:0:10,pad=1280:720:0:10:black\" -threads 2 -deinterlace";
    ASSERT_TRUE(OptionText::ParseOutput(text, s, error)) << error;
    EXPECT_EQ(s.videoBitrate, 7200000);
    EXPECT_EQ(s.audioBitrate, 128000);
    EXPECT_EQ(s.volume, 200);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.frameRateNum, 24000);
    EXPECT_EQ(s.frameRateDen, 1001);
    EXPECT_EQ(s.audioCodec, "aac");
    // -astrict experimental sets only the audio strictness, to -2; videoStrict stays unset.
    ASSERT_TRUE(s.audioStrict.has_value());
    EXPECT_EQ(*s.audioStrict, -2);
    EXPECT_FALSE(s.videoStrict.has_value());
    EXPECT_EQ(s.videoCodec, "libx264");
    EXPECT_NEAR(double(s.aspectNum) / s.aspectDen, 1.7778, 0.001);
    EXPECT_EQ(s.width, 1920);
    EXPECT_EQ(s.height, 1080);
    EXPECT_EQ(s.duration, 12500000);
    EXPECT_TRUE(s.noSubtitle);
    ASSERT_EQ(s.maps.size(), 2u);
    EXPECT_EQ(s.maps[1].index, 1);
    EXPECT_EQ(s.videoFilters, "crop=1280:700:0:10,pad=1280:720:0:10:black");
    EXPECT_EQ(s.threads, 2);
    EXPECT_TRUE(s.deinterlace);

    // Here -vstrict unofficial comes first and the later -strict experimental sets both video and
    // audio to -2.
    OutputSettings divx;
    ASSERT_TRUE(OptionText::ParseOutput(
        "-c:v mpeg4 -tag:v DIVX -vstrict unofficial -r 15000/1001 -c:a aac -strict experimental "
        "-b:a 12.2k -qscale 0.01 -f psp -c:s copy",
        divx, error))
        << error;
    // A later -strict covers both kinds, as the tool's later options do.
    EXPECT_EQ(*divx.videoStrict, -2);
    EXPECT_EQ(*divx.audioStrict, -2);
    EXPECT_EQ(divx.audioBitrate, 12200);
    EXPECT_DOUBLE_EQ(divx.qscale, 0.01);
    EXPECT_EQ(divx.format, "psp");
    EXPECT_EQ(divx.subtitleCodec, "copy");
    // -tag:v DIVX fills videoTag with the packed tag.
    EXPECT_NE(divx.videoTag, 0u);
}

TEST(OptionTextInput, InputOptionsAndWaveInput) {
    InputSettings s;
    std::string error;
    // -ss 61.25 gives 61250000 µs, and -vn sets noVideo.
    ASSERT_TRUE(OptionText::ParseInput(" -f mpeg -vn -ss 61.25", s, error)) << error;
    EXPECT_EQ(s.format, "mpeg");
    EXPECT_TRUE(s.noVideo);
    EXPECT_EQ(s.startTime, 61250000);
    InputSettings wave;
    ASSERT_TRUE(
        OptionText::ParseInput("-f waveinput -ar 44100 -ac 2 -sample_fmt s16", wave, error));
    EXPECT_EQ(wave.format, "waveinput");
    // With the waveinput format, -ar, -ac and -sample_fmt are kept in demuxerOptions as name and
    // value pairs, in written order and with the dash removed.
    ASSERT_EQ(wave.demuxerOptions.size(), 3u);
    EXPECT_EQ(wave.demuxerOptions[0].first, "ar");
    EXPECT_EQ(wave.demuxerOptions[2].second, "s16");
}

// Every refusal names the option (and the value where there is one).
TEST(OptionTextErrors, UnknownOptionsAndBadValuesAreNamed) {
    struct Case {
        const char* text;
        bool input;
        std::vector<const char*> mentions;
    };
    // Each case lists substrings the error must contain. For example, "-r 0" must quote its value,
    // "-b:v" alone must say "needs a value", and "-c:v copy" on the input side must mention
    // "input".
    const Case cases[] = {
        {"-frobnicate 3", false, {"-frobnicate", "unknown"}},
        {"-b:v fast", false, {"-b:v", "fast"}},
        {"-r 0", false, {"-r", "\"0\""}},
        {"-s 640", false, {"-s", "640"}},
        {"-aspect wide", false, {"-aspect", "wide"}},
        {"-ac 0", false, {"-ac"}},
        {"-vol loud", false, {"-vol", "loud"}},
        {"-t -3", false, {"-t"}},
        {"-map 0:x:y:z", false, {"-map"}},
        {"-target pal-bluray", false, {"-target", "pal-bluray"}},
        {"-vstrict lax", false, {"-vstrict", "lax"}},
        {"-b:v", false, {"-b:v", "needs a value"}},
        {"copy", false, {"copy"}},
        {"-c:v copy", true, {"-c:v", "input"}},
        {"-vf scale=2:2", true, {"-vf"}},
        {"-sample_fmt s17", true, {"-sample_fmt", "s17"}},
        {"-target dvd", false, {"-target", "norm"}},
    };
    // The input flag chooses ParseInput or ParseOutput. Every case must be refused, whichever
    // parser reads it.
    for (const Case& c : cases) {
        std::string error;
        bool ok = true;
        if (c.input) {
            InputSettings s;
            ok = OptionText::ParseInput(c.text, s, error);
        } else {
            OutputSettings s;
            ok = OptionText::ParseOutput(c.text, s, error);
        }
        EXPECT_FALSE(ok) << c.text;
        for (const char* m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.text << " -> " << error;
    }
}

// The settings the ffmpeg tool gives each target, and later options overriding them.
TEST(OptionTextTargets, TargetsExpandToTheToolsSettings) {
    struct Case {
        const char* text;
        const char* videoCodec;
        const char* audioCodec;
        const char* format;
        int width, height, rateNum, rateDen, sampleRate;
        int64_t videoBitrate;
        const char* muxrate;
    };
    // PAL targets get 25/1 and 576 lines, NTSC targets get 30000/1001 and 480 lines, and film-dvd
    // gets 24000/1001 with 480 lines. Where it is set, muxrate is a string in muxerOptions.
    const Case cases[] = {
        {"-target pal-dvd", "mpeg2video", "ac3", "dvd", 720, 576, 25, 1, 48000, 6000000,
         "10080000"},
        {"-target ntsc-dvd", "mpeg2video", "ac3", "dvd", 720, 480, 30000, 1001, 48000, 6000000,
         "10080000"},
        {"-target pal-vcd", "mpeg1video", "mp2", "vcd", 352, 288, 25, 1, 44100, 1150000, "1411200"},
        {"-target ntsc-vcd", "mpeg1video", "mp2", "vcd", 352, 240, 30000, 1001, 44100, 1150000,
         "1411200"},
        {"-target pal-svcd", "mpeg2video", "mp2", "svcd", 480, 576, 25, 1, 44100, 2040000, nullptr},
        {"-target film-dvd", "mpeg2video", "ac3", "dvd", 720, 480, 24000, 1001, 48000, 6000000,
         "10080000"},
    };
    for (const Case& c : cases) {
        OutputSettings s;
        std::string error;
        ASSERT_TRUE(OptionText::ParseOutput(c.text, s, error)) << c.text << ": " << error;
        EXPECT_EQ(s.videoCodec, c.videoCodec) << c.text;
        EXPECT_EQ(s.audioCodec, c.audioCodec) << c.text;
        EXPECT_EQ(s.format, c.format) << c.text;
        EXPECT_EQ(s.width, c.width) << c.text;
        EXPECT_EQ(s.height, c.height) << c.text;
        EXPECT_EQ(s.frameRateNum, c.rateNum) << c.text;
        EXPECT_EQ(s.frameRateDen, c.rateDen) << c.text;
        EXPECT_EQ(s.sampleRate, c.sampleRate) << c.text;
        EXPECT_EQ(s.videoBitrate, c.videoBitrate) << c.text;
        // A null muxrate, as for pal-svcd, skips that check.
        if (c.muxrate) {
            EXPECT_EQ(s.muxerOptions["muxrate"], c.muxrate) << c.text;
        }
    }
    // Options after the target win, options before it lose, as with the tool.
    OutputSettings s;
    std::string error;
    // The -b:v 4000k before the target is replaced by the target's 6000000, while the -b:a 192k
    // after it is kept.
    ASSERT_TRUE(
        OptionText::ParseOutput("-b:v 4000k -target pal-dvd -aspect 16:9 -b:a 192k", s, error));
    EXPECT_EQ(s.videoBitrate, 6000000);
    EXPECT_EQ(s.audioBitrate, 192000);
    EXPECT_EQ(s.aspectNum * 100 + s.aspectDen, 16 * 100 + 9);
    // Without a norm the input's rate decides.
    OutputSettings guessed;
    // The fourth argument is the input's frame rate; 29.97 selects NTSC, so the height is 480.
    ASSERT_TRUE(OptionText::ParseOutput("-target dvd", guessed, error, 29.97));
    EXPECT_EQ(guessed.height, 480);
}

// The table is the one list: every name unique, every entry with a help text, and nothing
// the callers write missing from it.
TEST(OptionTableEntries, CallersOptionsAreAllListed) {
    std::set<std::string_view> names;
    for (const OptionDef& def : OptionTable::All()) {
        // insert's second member is false for a name already in the set, which marks it as a
        // duplicate.
        EXPECT_TRUE(names.insert(def.name).second) << def.name;
        EXPECT_FALSE(def.help.empty()) << def.name;
    }
    // Names are written without the leading dash, as Find takes them. vcodec and acodec are listed
    // alongside c:v and c:a.
    for (const char* name : {"f",
                             "ss",
                             "t",
                             "vn",
                             "an",
                             "sn",
                             "c:v",
                             "vcodec",
                             "c:a",
                             "acodec",
                             "c:s",
                             "b:v",
                             "b:a",
                             "qscale",
                             "r",
                             "s",
                             "aspect",
                             "ac",
                             "ar",
                             "sample_fmt",
                             "vol",
                             "vf",
                             "filter_complex",
                             "map",
                             "threads",
                             "target",
                             "tag:v",
                             "vstrict",
                             "astrict",
                             "strict",
                             "deinterlace",
                             "y"}) {
        EXPECT_NE(OptionTable::Find(name), nullptr) << name;
    }
    // An unknown name gives nullptr.
    EXPECT_EQ(OptionTable::Find("frobnicate"), nullptr);
}

// A decimal-comma locale must not change how numbers are read.
TEST(OptionTextLocale, DecimalCommaLocaleReadsTheSameNumbers) {
    // Passing nullptr only queries the current locale. The result is copied, because a later
    // setlocale call may overwrite the text it points to.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    // scripts/setup generates this locale; without it the check below would prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    OutputSettings s;
    std::string error;
    bool ok = OptionText::ParseOutput("-r 23.976 -b:a 12.2k -t 1.5 -aspect 1.3333", s, error);
    // The locale is restored before any assertion, so a failing check cannot leave later tests in
    // the comma locale.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(ok) << error;
    // The values are the same as those read under the C locale: 24000/1001, 12200 and 1500000.
    EXPECT_EQ(s.frameRateNum, 24000);
    EXPECT_EQ(s.audioBitrate, 12200);
    EXPECT_EQ(s.duration, 1500000);
    EXPECT_NEAR(double(s.aspectNum) / s.aspectDen, 1.3333, 0.001);
}

} // namespace
