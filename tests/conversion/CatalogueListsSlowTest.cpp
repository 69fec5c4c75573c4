// Every entry the settings lists offer for a delivered profile (size, frame rate, video and
// audio bit rate, sample rate, channels) is chosen as a user would, built into output
// options and handed to the engine's encoders, which must open it. Nothing is converted:
// the encoders are opened for a source of the test task's kind and closed again.
#include "BuilderTestSupport.h"
#include "engine/EncoderSetup.h"
#include "engine/OptionText.h"
#include "engine/OutputFile.h"
#include "engine/TFFLogger.h"
#include "profiles/OutputSettingsLogic.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace quavix::testing {
namespace {

using profiles::SettingsControl;

// A view that ignores every notice, so the settings logic runs without a window.
class QuietView : public profiles::ISettingsView {
public:
    void SetRunEnabled(bool) override {}
    void RepaintTaskList() override {}
    void SettingsChanged() override {}
    void MergeFlagChanged(bool) override {}
};

struct Deleter {
    // avcodec_free_context takes a pointer to the pointer, so the deleter passes the address of
    // its own copy.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContext = std::unique_ptr<AVCodecContext, Deleter>;

// Opens one encoder of `type` as the engine's pipeline would after its filters; the answer
// is empty on success, else the reason.
std::string OpenEncoder(AVMediaType type, const engine::OutputSettings& o,
                        const AVOutputFormat* format, const core::TDVDItem& source) {
    std::string why;
    const std::string& name = type == AVMEDIA_TYPE_VIDEO ? o.videoCodec : o.audioCodec;
    // The input codec is fixed to H.264 or AAC, matching the kind of source SourceTask describes.
    const AVCodecID inputCodec = type == AVMEDIA_TYPE_VIDEO ? AV_CODEC_ID_H264 : AV_CODEC_ID_AAC;
    const AVCodec* codec = engine::EncoderSetup::Find(type, name, format, inputCodec, why);
    if (!codec)
        return "find: " + why;
    CodecContext ctx(avcodec_alloc_context3(codec));
    engine::EncoderSetup::ApplyCommon(ctx.get(), o, format);
    if (type == AVMEDIA_TYPE_VIDEO) {
        // A width or height of zero in the options keeps the source's frame size, 1280x720 for
        // SourceTask.
        ctx->width = o.width > 0 ? o.width : source.S_WIDTH;
        ctx->height = o.height > 0 ? o.height : source.S_HEIGHT;
        AVRational rate = o.frameRateNum > 0 ? AVRational{o.frameRateNum, o.frameRateDen}
                                             : av_d2q(source.s_Frame_Rate, 100000);
        // The encoder's own pixel format nearest yuv420p is used, unless the options name one
        // explicitly.
        AVPixelFormat pixels = codec->pix_fmts ? avcodec_find_best_pix_fmt_of_list(
                                                     codec->pix_fmts, AV_PIX_FMT_YUV420P, 0, nullptr)
                                               : AV_PIX_FMT_YUV420P;
        if (!o.pixelFormat.empty())
            pixels = av_get_pix_fmt(o.pixelFormat.c_str());
        AVRational fixedRate{0, 1};
        AVPixelFormat fixedPixels = AV_PIX_FMT_NONE;
        // A fixed profile for this frame size forces its frame rate and, unless the options named
        // one, its pixel format. Otherwise an encoder with a fixed rate list gets the nearest
        // listed rate, e.g. 24 against a list of 25 and 30 gives 25.
        if (engine::EncoderSetup::FixedProfile(codec, ctx->width, ctx->height, fixedRate,
                                               fixedPixels)) {
            rate = fixedRate;
            if (o.pixelFormat.empty())
                pixels = fixedPixels;
        } else if (codec->supported_framerates) {
            rate = codec->supported_framerates[av_find_nearest_q_idx(rate,
                                                                     codec->supported_framerates)];
        }
        ctx->pix_fmt = pixels;
        ctx->framerate = rate;
        // One tick per frame, e.g. 25/1 gives a time base of 1/25.
        ctx->time_base = av_inv_q(rate);
        ctx->sample_aspect_ratio = {1, 1};
    } else {
        // The encoder's first listed sample format is taken; without a list, planar float.
        ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        ctx->sample_rate = o.sampleRate > 0 ? o.sampleRate : int(source.s_Sample_Rate);
        const int channels = o.channels > 0 ? o.channels : source.s_Channels;
        av_channel_layout_default(&ctx->ch_layout, channels);
        // An encoder with a fixed list gets its own layout of that many channels.
        for (const AVChannelLayout* l = codec->ch_layouts; l && l->nb_channels; ++l) {
            if (l->nb_channels == channels) {
                av_channel_layout_uninit(&ctx->ch_layout);
                av_channel_layout_copy(&ctx->ch_layout, l);
                break;
            }
        }
        // One tick per sample, e.g. 1/44100.
        ctx->time_base = {1, ctx->sample_rate};
    }
    if (!engine::EncoderSetup::Open(ctx.get(), o, why))
        return "open " + std::string(codec->name) + ": " + why;
    return {};
}

// The encoders the options name, opened once per distinct option text.
class EncoderOpener {
public:
    std::string Open(const conversion::OutputBuild& out, const core::TDVDItem& source) {
        // The key joins the option text and file name; entries that produce the same pair are
        // opened only once, and the first answer, error text included, is given again for every
        // later one.
        const std::string key = out.Options.toStdString() + '|' + out.FileName.toStdString();
        if (auto it = m_seen.find(key); it != m_seen.end())
            return it->second;
        std::string result = OpenUncached(out, source);
        m_seen.emplace(key, result);
        return result;
    }

private:
    static std::string OpenUncached(const conversion::OutputBuild& out,
                                    const core::TDVDItem& source) {
        engine::OutputSettings o;
        std::string why;
        // The source's frame rate is passed along so option text that relies on it can still be
        // parsed.
        if (!engine::OptionText::ParseOutput(out.Options.toStdString(), o, why,
                                             source.s_Frame_Rate))
            return "options: " + why;
        const AVOutputFormat* format =
            engine::OutputFile::GuessFormat(out.FileName.toStdString(), o.format, why);
        if (!format)
            return "container: " + why;
        // Video is skipped when the options drop it, copy the stream, or the container has no
        // video codec; audio follows the same rule. A video failure is answered before audio is
        // tried.
        if (!o.noVideo && o.videoCodec != "copy" && format->video_codec != AV_CODEC_ID_NONE) {
            if (std::string e = OpenEncoder(AVMEDIA_TYPE_VIDEO, o, format, source); !e.empty())
                return e;
        }
        if (!o.noAudio && o.audioCodec != "copy" && format->audio_codec != AV_CODEC_ID_NONE)
            return OpenEncoder(AVMEDIA_TYPE_AUDIO, o, format, source);
        return {};
    }
    std::map<std::string, std::string> m_seen;
};

// Members are built in declaration order, so the temporary folder precedes the two settings files
// made inside it, and logic comes after every member it is given.
struct ListsWorld {
    BuilderRig rig;
    QTemporaryDir dir;
    RecordingHost host;
    core::TaskList tasks;
    profiles::QualitySlider quality;
    core::IniFile setup{dir.filePath(QStringLiteral("Se001.ini"))};
    core::IniFile user{dir.filePath(QStringLiteral("User.ini"))};
    ScriptedPrompt prompt;
    QuietView view;
    profiles::OutputSettingsLogic logic{{tasks, rig.profiles, rig.codecs, rig.compression,
                                         quality, rig.settings, setup, user, prompt, view}};
    core::TDVDItem* task = nullptr;

    ListsWorld() {
        rig.outputFolder = dir.path();
        task = tasks.Add(std::make_unique<core::TDVDItem>(SourceTask()), host);
        // Selecting the task makes the settings logic act on it.
        tasks.SelectedIndex = 0;
    }
    // The source with profile p applied and its lists filled, as the picker leaves it.
    void Choose(int p) {
        *task = SourceTask();
        profiles::ApplyProfile(*task, rig.profiles.Formats[p], p, rig.codecs, rig.compression);
        logic.FillSettingsLists(p, *task);
    }
};

TEST(CatalogueListsSlow, EveryOfferedEntryOpensTheProfilesEncoders) {
    engine::TFFLogger quiet; // the libraries' chatter stays off the test log
    ListsWorld w;
    ASSERT_GT(w.rig.profiles.LastCatalogueIndex, 100);
    EncoderOpener opener;
    const SettingsControl walked[] = {SettingsControl::Video_size1, SettingsControl::Video_FrameRate,
                                      SettingsControl::video_quality1,
                                      SettingsControl::audio_quality1,
                                      SettingsControl::Audio_SampleRate, SettingsControl::Channels};
    int opened = 0;
    for (int p = 0; p <= w.rig.profiles.LastCatalogueIndex; ++p) {
        const profiles::TFormat& profile = w.rig.profiles.Formats[p];
        w.Choose(p);
        // The profile's defaults are opened first, before any list entry is picked.
        const std::string defaults = opener.Open(w.rig.Build(*w.task), *w.task);
        EXPECT_EQ(defaults, "") << "profile " << profile.ID << " " << profile.Name.toStdString()
                                << " with its defaults";
        for (SettingsControl control : walked) {
            // The items are read once after the first Choose(p), and every entry below re-chooses
            // the profile, so each entry is tried alone on the profile's defaults.
            const QStringList items = w.logic.List(control).Items;
            for (int k = 0; k < items.size(); ++k) {
                w.Choose(p);
                w.logic.SelectItem(control, k);
                const conversion::OutputBuild out = w.rig.Build(*w.task);
                ASSERT_FALSE(out.Empty);
                const std::string error = opener.Open(out, *w.task);
                ++opened;
                EXPECT_EQ(error, "") << "profile " << profile.ID << " "
                                     << profile.Name.toStdString() << " (" << profile.Format.toStdString()
                                     << "), entry \"" << items[k].toStdString()
                                     << "\"\n  options:" << out.Options.toStdString();
            }
        }
    }
    // The count includes entries answered from the opener's cache, not just encoders actually
    // opened.
    EXPECT_GT(opened, 1000);
}

} // namespace
} // namespace quavix::testing
