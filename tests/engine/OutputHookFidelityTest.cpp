// Pictures through the output hook: a handler that changes nothing leaves the picture as it
// was, up to the rounding of 8-bit BGRA.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

using namespace quavix::engine;

namespace {

// Converts a clip losslessly, with or without an output hook that does nothing.
std::string Convert(const std::string& clip, const std::string& output, bool hook) {
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.OnVideoOutputHook = [](THookInfo&) {};
    const int task = encoder.AddTask(clip);
    EXPECT_GE(task, 0) << encoder.LastErrMsg();
    TOutputOptions out;
    out.FileName = output;
    out.Options = "-c:v ffv1 -an";
    out.VideoOutputHook = hook;
    EXPECT_EQ(encoder.SetOutput(task, out), 0) << encoder.LastErrMsg();
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    EXPECT_TRUE(result.Of(task) && result.Of(task)->Finished);
    return out.FileName;
}

// The ffmpeg tool's average PSNR of b against a over all frames; -1 when it cannot tell.
double AveragePsnr(const std::string& a, const std::string& b) {
    std::string text;
    fixtures::Run("ffmpeg -nostdin -hide_banner -i '" + a + "' -i '" + b +
                      "' -lavfi psnr -f null - 2>&1",
                  &text);
    const auto at = text.find("average:");
    if (at == std::string::npos)
        return -1;
    std::istringstream value(text.substr(at + 8));
    value.imbue(std::locale::classic());
    double psnr = -1;
    value >> psnr;
    return psnr;
}

TEST(OutputHookFidelity, EmptyHandlerKeepsThePicture) {
    // A natural-looking picture with gradients and fine detail, small enough to be quick.
    const std::string clip = fixtures::Make(
        "hook_fidelity_640x360.mp4", {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=1", "-c:v",
                                      "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    const std::string dir = fixtures::ScratchDir("hook_fidelity");
    const std::string plain = Convert(clip, dir + "/plain.mkv", false);
    const std::string hooked = Convert(clip, dir + "/hooked.mkv", true);
    const auto facts = encodertest::Probe(hooked);
    ASSERT_TRUE(facts.ok);
    ASSERT_NE(facts.First("video"), nullptr);
    EXPECT_EQ(facts.First("video")->frames, 25);
    // The round trip through BGRA loses only rounding (about 48.5 dB here); blurring the
    // chroma on the way back to the encoder's format costs it about 4 dB.
    EXPECT_GT(AveragePsnr(plain, hooked), 47.0);
}

} // namespace
