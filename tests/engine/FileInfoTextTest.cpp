// The information text: its number formats, its markers as the probe, the information window
// and the DVD reader cut them, and its stream lines.
#include "engine/FileInfoText.h"
#include "engine/EngineFixtures.h"
#include "engine/TFFDecoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <vector>

using namespace quavix::engine;

namespace {

// A field as the readers take it: from after the marker to the first comma or carriage
// return within 50 characters.
std::string Field(const std::string& text, const std::string& marker) {
    auto at = text.find(marker);
    if (at == std::string::npos)
        return "<missing>";
    std::string rest = text.substr(at + marker.size(), 50);
    return rest.substr(0, rest.find_first_of(",\r"));
}

std::string InfoOf(const std::string& path) {
    TFFDecoder decoder;
    if (!decoder.LoadFile(path))
        return "load failed: " + decoder.LastErrMsg();
    return decoder.GetFileInfoText();
}

} // namespace

TEST(FileInfoFormats, FileSizes) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0.00 KB"},
        {512, "0.50 KB"},
        {1023, "1.00 KB"},
        {1024 * 1023, "1023.00 KB"},
        {1024 * 1024, "1.00 MB"},
        {1024 * 1024 * 3 / 2, "1.50 MB"},
        {12345678, "11.77 MB"},
        {int64_t{1024} * 1024 * 1024 * 5, "5.00 GB"},
        {int64_t{1024} * 1024 * 1024 * 2000, "2000.00 GB"},
        {-1, "N/A"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes), text) << bytes;
}

TEST(FileInfoFormats, Durations) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00.000"},
        {40000, "00:00:00.040"},
        {1999499, "00:00:01.999"},
        {1999500, "00:00:02.000"},
        {83450000, "00:01:23.450"},
        {int64_t{3600} * 1000000 * 27 + 1000, "27:00:00.001"},
        {-1, "N/A"}};
    for (const auto& [us, text] : cases)
        EXPECT_EQ(FormatDuration(us), text) << us;
    EXPECT_FALSE(PlausibleDuration(0));
    EXPECT_FALSE(PlausibleDuration(int64_t{100} * 3600 * 1000000));
    EXPECT_TRUE(PlausibleDuration(1));
}

TEST(FileInfoText, MarkersAsTheReadersCutThem) {
    std::string path = enginefixtures::Mp4();
    ASSERT_FALSE(path.empty());
    std::string info = InfoOf(path);
    // The text holds the whole name; the readers see its first 50 characters (the fixture
    // folder's depth decides how many that are).
    EXPECT_NE(info.find("File Name: " + path + "\r\n"), std::string::npos) << info;
    EXPECT_EQ(Field(info, "File Name: "), path.substr(0, 50));
    EXPECT_TRUE(std::regex_match(Field(info, "File Size: "), std::regex(R"(\d+\.\d\d KB)")))
        << Field(info, "File Size: ");
    // The probe takes the 12 characters starting 10 after "Duration:".
    auto at = info.find("Duration:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(std::regex_match(info.substr(at + 10, 12), std::regex(R"(00:00:0[12]\.\d{3})")))
        << info;
    EXPECT_EQ(Field(info, "デュレーション: "), info.substr(at + 10, 12));
    std::string bitrate = Field(info, "bitrate: ");
    ASSERT_GT(bitrate.size(), 5u);
    EXPECT_EQ(bitrate.substr(bitrate.size() - 5), " kb/s");
    EXPECT_GT(std::stoi(bitrate), 50);
    // Every line ends with CR LF.
    for (size_t i = info.find('\n'); i != std::string::npos; i = info.find('\n', i + 1))
        EXPECT_EQ(info[i - 1], '\r') << "line break at " << i;
    // The information window cuts the codec after "Video: " and "Audio: " at the first blank.
    EXPECT_EQ(Field(info, "Video: ").substr(0, Field(info, "Video: ").find(' ')), "h264");
    EXPECT_EQ(Field(info, "Audio: ").substr(0, Field(info, "Audio: ").find(' ')), "aac");
}

TEST(FileInfoText, StreamLinesCarryLanguageTitleAndDefault) {
    std::string path = enginefixtures::Mkv();
    ASSERT_FALSE(path.empty());
    std::string info = InfoOf(path);
    std::regex video(R"(\r\nStream #0: Video: h264 \(High\), yuv420p, 160x120 [^\r]*25 fps\r\n)");
    EXPECT_TRUE(std::regex_search(info, video)) << info;
    const char* audio1 = "\r\nStream #1(eng): Audio: aac (LC), 44100 Hz, mono, fltp\r\n"
                         "    Metadata:\r\n"
                         "      title           : Main\r\n";
    EXPECT_NE(info.find(audio1), std::string::npos) << info;
    const char* audio2 = "\r\nStream #2(jpn): Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s "
                         "(default)\r\n"
                         "    Metadata:\r\n"
                         "      title           : Commentary\r\n";
    EXPECT_NE(info.find(audio2), std::string::npos) << info;
    EXPECT_NE(info.find("\r\nStream #3(fre): Subtitle: subrip\r\n"), std::string::npos) << info;
    // "default" only marks the default stream.
    EXPECT_EQ(info.find("default"), info.find("(default)") + 1);
    EXPECT_EQ(info.find("default", info.find("(default)") + 2), std::string::npos);
    // The markers come before every stream line.
    EXPECT_LT(info.find("bitrate: "), info.find("Stream #"));
}

TEST(FileInfoText, HeaderWithoutDurationGetsAMeasuredOne) {
    std::string raw = enginefixtures::RawH264();
    ASSERT_FALSE(raw.empty());
    std::string info = InfoOf(raw);
    EXPECT_EQ(Field(info, "Duration: "), "N/A") << info;
    EXPECT_EQ(Field(info, "デュレーション: "), "00:00:02.000") << info;
    // Measuring reads the packets; decoding must still start at the first frame.
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(raw));
    int frames = 0;
    while (decoder.Decode(-1))
        ++frames;
    EXPECT_EQ(frames, 50);
    // Without time stamps a seek places the stream by bytes and still shows a picture.
    ASSERT_TRUE(decoder.Seek(1000000)) << decoder.LastErrMsg();
    std::vector<unsigned char> bits(160 * 120 * 4);
    EXPECT_TRUE(decoder.CopyToBitmap(bits.data()));
    ASSERT_TRUE(decoder.Seek(0)) << decoder.LastErrMsg();
}

TEST(FileInfoText, SinglePictureLastsOneFrame) {
    std::string info = InfoOf(enginefixtures::Picture());
    EXPECT_EQ(Field(info, "Duration: "), "00:00:00.040") << info;
}

TEST(FileInfoText, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    std::string path = enginefixtures::Mpg();
    ASSERT_FALSE(path.empty());
    std::string before = InfoOf(path);
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // scripts/setup generates this locale; without it the check below would prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed on this machine";
    std::string after = InfoOf(path);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(after, before);
    EXPECT_NE(after.find("start: 0.5"), std::string::npos) << after;
}

// Program streams name their streams by id, which is how DVD audio tracks are matched to the
// disc's tracks; files without stream ids get none.
TEST(FileInfoText, ProgramStreamLinesCarryStreamIds) {
    const std::string mpg = enginefixtures::Mpg();
    ASSERT_FALSE(mpg.empty());
    const std::string info = InfoOf(mpg);
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\r\nStream #0\[0x1e0\]: Video: mpeg)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\r\nStream #1\[0x1c0\]: Audio: )"))) << info;
    EXPECT_EQ(InfoOf(enginefixtures::Mkv()).find("[0x"), std::string::npos);
}
