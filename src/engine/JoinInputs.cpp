/*
 * Joins several inputs into one output by copying their packets one after another, without
 * decoding. Run opens every part and checks that each later part matches the first in the
 * properties of kJoinable and in its codec set-up data. It then creates the output streams from
 * the first part and copies the parts in order, shifting each part's timestamps by the time the
 * earlier parts took. State carries the output, the running offset and the last decode timestamp
 * of each kind across the parts. CheckOptions and CheckInputSettings refuse options that a join by
 * copying cannot honour.
 */
#include "engine/JoinInputs.h"

#include "engine/EncoderSetup.h"
#include "engine/OptionTable.h"
#include "engine/OutputFile.h"

extern "C" {
#include <libavutil/crc.h>
}

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace quavix::engine {

namespace {

// The microsecond time base that av_rescale_q converts between here and each stream's ticks.
constexpr AVRational kMicros{1, AV_TIME_BASE};

// Cover pictures attached as a video stream are skipped, so a sound file with artwork counts as
// having no video. The result is -1 when no stream of the kind exists.
int FirstOf(const InputFile& file, AVMediaType type) {
    for (int s = 0; s < file.StreamCount(); ++s) {
        const AVStream* st = file.Stream(s);
        if (st->codecpar->codec_type == type && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return s;
    }
    return -1;
}

std::string RateText(AVRational r) {
    if (r.num <= 0 || r.den <= 0)
        return "unknown";
    // Rates are reduced before printing, so 30000/1000 and 30/1 both read "30" and compare as
    // equal.
    av_reduce(&r.num, &r.den, r.num, r.den, INT_MAX);
    return r.den == 1 ? std::to_string(r.num) : std::to_string(r.num) + "/" + std::to_string(r.den);
}

std::string ProfileText(const AVCodecParameters* p) {
    // An unknown profile reads "none", and a profile without a name falls back to its number.
    if (p->profile == FF_PROFILE_UNKNOWN)
        return "none";
    const char* name = avcodec_profile_name(p->codec_id, p->profile);
    return name ? name : std::to_string(p->profile);
}

std::string SetupDataText(const AVCodecParameters* p) {
    if (p->extradata_size <= 0 || !p->extradata)
        return "none";
    // The set-up data is summed up by its length and a CRC-32 for the message only; SameSetupData
    // does the actual comparison byte by byte.
    const uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE), 0, p->extradata,
                                static_cast<size_t>(p->extradata_size));
    char text[64];
    std::snprintf(text, sizeof text, "%d bytes (CRC %08x)", p->extradata_size, crc);
    return text;
}

bool SameSetupData(const AVCodecParameters* a, const AVCodecParameters* b) {
    // Sizes must be equal. Two empty blocks, of size 0 or less, match without their bytes being
    // read.
    return a->extradata_size == b->extradata_size &&
           (a->extradata_size <= 0 ||
            std::memcmp(a->extradata, b->extradata, static_cast<size_t>(a->extradata_size)) == 0);
}

// What a joined stream keeps from its first part and every later part must share, in the
// order a difference is told (the plainest first: a size change also changes the set-up).
struct Joinable {
    const char* name;
    AVMediaType kind; // AVMEDIA_TYPE_UNKNOWN: both kinds
    // Renders the property of one stream as text. Parts are compared by these strings, so two
    // values that print alike count as equal.
    std::string (*text)(const InputFile&, const AVStream*);
};

const Joinable kJoinable[] = {
    {"codec", AVMEDIA_TYPE_UNKNOWN,
     [](const InputFile&, const AVStream* s) {
         return std::string(avcodec_get_name(s->codecpar->codec_id));
     }},
    {"picture size", AVMEDIA_TYPE_VIDEO,
     [](const InputFile&, const AVStream* s) {
         return std::to_string(s->codecpar->width) + "x" + std::to_string(s->codecpar->height);
     }},
    {"pixel format", AVMEDIA_TYPE_VIDEO,
     [](const InputFile&, const AVStream* s) {
         const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(s->codecpar->format));
         return std::string(name ? name : "unknown");
     }},
    {"frame rate", AVMEDIA_TYPE_VIDEO,
     [](const InputFile& f, const AVStream* s) {
         // The frame rate is guessed from the container and the stream together, which is why each
         // property function also receives the file.
         return RateText(av_guess_frame_rate(f.Context(), const_cast<AVStream*>(s), nullptr));
     }},
    {"sample rate", AVMEDIA_TYPE_AUDIO,
     [](const InputFile&, const AVStream* s) {
         return std::to_string(s->codecpar->sample_rate) + " Hz";
     }},
    {"channels", AVMEDIA_TYPE_AUDIO,
     [](const InputFile&, const AVStream* s) {
         return std::to_string(s->codecpar->ch_layout.nb_channels);
     }},
    {"profile", AVMEDIA_TYPE_UNKNOWN,
     [](const InputFile&, const AVStream* s) { return ProfileText(s->codecpar); }},
    {"time base", AVMEDIA_TYPE_UNKNOWN,
     [](const InputFile&, const AVStream* s) {
         // The time base is compared as written, not reduced, so 1/1000 and 2/2000 count as
         // different.
         return std::to_string(s->time_base.num) + "/" + std::to_string(s->time_base.den);
     }},
};

// The first property in which `later` differs from `first`, as "<property>: <later> instead
// of <first>"; empty when they can be joined.
std::string Difference(const InputFile& firstFile, const AVStream* first,
                       const InputFile& laterFile, const AVStream* later) {
    // The entries are tried in table order, and only the first difference is reported.
    for (const Joinable& j : kJoinable) {
        // Properties of the other kind are skipped: picture size is not compared for an audio
        // stream.
        if (j.kind != AVMEDIA_TYPE_UNKNOWN && j.kind != first->codecpar->codec_type)
            continue;
        std::string a = j.text(firstFile, first);
        std::string b = j.text(laterFile, later);
        if (a != b)
            return std::string(j.name) + ": " + b + " instead of " + a;
    }
    // Set-up data is compared only after every text property has matched.
    if (!SameSetupData(first->codecpar, later->codecpar)) {
        return "codec set-up data: " + SetupDataText(later->codecpar) + " instead of " +
               SetupDataText(first->codecpar);
    }
    return {};
}

// Index 0 is video and index 1 is audio, the same order as Part::stream and State::outIndex.
const AVMediaType kKinds[2] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO};
const char* const kKindNames[2] = {"video", "audio"};

} // namespace

struct JoinInputs::Part {
    InputFile file;
    // A stream stays -1 when the part lacks it or when the settings switch it off.
    int stream[2] = {-1, -1}; // video, audio
};

// What the steps of one join share.
struct JoinInputs::State {
    std::vector<std::unique_ptr<Part>> parts;
    // Parts with an unknown duration add nothing, so the total can fall short of the real end.
    int64_t total = 0; // microseconds of all parts, as their containers say
    OutputFile output;
    int outIndex[2] = {-1, -1};
    int64_t offsetUs = 0; // where the current part starts in the output
    // Kept per kind in the output stream's time base, across the seams between parts.
    int64_t lastDts[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
    // The clock starts when the join starts, so the first progress report comes only after a full
    // interval.
    std::chrono::steady_clock::time_point lastReport = std::chrono::steady_clock::now();
};

JoinInputs::JoinInputs(std::vector<TranscodeInput> inputs, std::string outputPath,
                       OutputSettings settings, const AdapterRegistry* registry,
                       const std::atomic<bool>* cancel)
    : m_inputs(std::move(inputs)), m_outputPath(std::move(outputPath)),
      m_settings(std::move(settings)), m_registry(registry), m_cancel(cancel) {}

JoinInputs::~JoinInputs() = default;

bool JoinInputs::Cancelled() const {
    return m_cancel && m_cancel->load();
}

bool JoinInputs::Run(std::string& error) {
    if (m_inputs.empty()) {
        error = "the task has no input";
        return false;
    }
    State state;
    // Every part is opened and checked before CreateOutput, so a part that does not match stops
    // the join before any output is created.
    if (!OpenParts(state, error) || !CheckParts(state, error) || !CreateOutput(state, error))
        return false;
    for (auto& part : state.parts) {
        if (!CopyPart(state, *part, error))
            return false;
    }
    if (!state.output.Finish(error))
        return false;
    // The closing report gives the summed length of the copied parts as both done and reached,
    // without a byte count.
    if (OnProgress) {
        TranscodeProgress p;
        p.current = state.offsetUs;
        p.total = state.total;
        OnProgress(p);
    }
    return true;
}

bool JoinInputs::OpenParts(State& state, std::string& error) {
    // Each part's demuxer is pointed at the join's cancel flag, replacing the callback that Open
    // set from the input's own flag.
    const AVIOInterruptCB interrupt = CancelInterrupt(m_cancel);
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        auto part = std::make_unique<Part>();
        std::string why;
        if (!part->file.Open(m_inputs[i].location, m_registry, why)) {
            error = "input " + std::to_string(i + 1) + ": " + why;
            return false;
        }
        part->file.Context()->interrupt_callback = interrupt;
        for (int k = 0; k < 2; ++k) {
            // A kind is off when either the join's settings or this input's settings switch it
            // off.
            const bool off = k == 0 ? (m_settings.noVideo || m_inputs[i].settings.noVideo)
                                    : (m_settings.noAudio || m_inputs[i].settings.noAudio);
            part->stream[k] = off ? -1 : FirstOf(part->file, kKinds[k]);
        }
        if (part->file.Duration() > 0)
            state.total += part->file.Duration();
        state.parts.push_back(std::move(part));
    }
    return true;
}

bool JoinInputs::CheckParts(State& state, std::string& error) {
    const Part& first = *state.parts[0];
    // The first part decides which kinds the output carries.
    if (first.stream[0] < 0 && first.stream[1] < 0) {
        error = "input 1 has neither picture nor sound to join";
        return false;
    }
    for (size_t i = 1; i < state.parts.size(); ++i) {
        const Part& part = *state.parts[i];
        for (int k = 0; k < 2; ++k) {
            // A kind the first part lacks is not required of the later parts, and a later part's
            // extra stream is simply not copied.
            if (first.stream[k] < 0)
                continue;
            const std::string kind = kKindNames[k];
            if (part.stream[k] < 0) {
                error =
                    "cannot join: input " + std::to_string(i + 1) + " has no " + kind + " stream";
                return false;
            }
            std::string diff = Difference(first.file, first.file.Stream(first.stream[k]),
                                          part.file, part.file.Stream(part.stream[k]));
            if (!diff.empty()) {
                error = "cannot join: input " + std::to_string(i + 1) +
                        " differs from input 1 in its " + kind + " " + diff;
                return false;
            }
        }
    }
    return true;
}

bool JoinInputs::CreateOutput(State& state, std::string& error) {
    const AVIOInterruptCB interrupt = CancelInterrupt(m_cancel);
    if (!state.output.Create(m_outputPath, m_settings.format, interrupt, error))
        return false;
    const Part& first = *state.parts[0];
    for (int k = 0; k < 2; ++k) {
        if (first.stream[k] < 0)
            continue;
        const AVStream* ist = first.file.Stream(first.stream[k]);
        // The packets are copied as they are, so the container must be able to hold the codec
        // itself.
        if (!EncoderSetup::ContainerHolds(state.output.Format(), ist->codecpar->codec_id, error))
            return false;
        AVStream* st = state.output.NewStream(error);
        if (!st || avcodec_parameters_copy(st->codecpar, ist->codecpar) < 0) {
            error = error.empty() ? "cannot copy the stream parameters" : error;
            return false;
        }
        // The source container's codec tag may not fit the output format, so it is cleared and the
        // muxer picks its own.
        st->codecpar->codec_tag = 0;
        // The time base is only a request that the muxer may change when the header is written,
        // which is why Shift reads the output stream's time base for every packet.
        st->time_base = ist->time_base;
        st->avg_frame_rate = ist->avg_frame_rate;
        st->sample_aspect_ratio = ist->sample_aspect_ratio;
        state.outIndex[k] = st->index;
    }
    return state.output.WriteHeader(m_settings.muxerOptions, error);
}

bool JoinInputs::CopyPart(State& state, Part& part, std::string& error) {
    PacketPtr packet(av_packet_alloc());
    int64_t partEnd = 0;
    while (true) {
        if (Cancelled()) {
            error = Transcode::kCancelled;
            return false;
        }
        // A read error ends the part just as the end of the file does.
        if (part.file.ReadPacket(packet.get()) < 0)
            break; // the end, or a damaged tail: what was read is joined
        // Other streams of the part, such as subtitles or a second sound track, map to -1 and are
        // dropped.
        const int k = packet->stream_index == part.stream[0]   ? 0
                      : packet->stream_index == part.stream[1] ? 1
                                                               : -1;
        if (k < 0 || state.outIndex[k] < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        Shift(state, part, k, packet.get(), partEnd);
        if (!state.output.Write(packet.get(), error))
            return false;
        ReportProgress(state, partEnd);
    }
    // The next part starts where the latest packet end of this one lay.
    state.offsetUs += partEnd;
    return true;
}

// Moves a packet of a part to its place in the output's time line; partEnd grows to the
// part's end so far.
void JoinInputs::Shift(State& state, const Part& part, int k, AVPacket* packet, int64_t& partEnd) {
    const AVRational itb = part.file.Stream(packet->stream_index)->time_base;
    AVStream* ost = state.output.Context()->streams[state.outIndex[k]];
    // A part that starts at 1,400,000 µs and is placed at an offset of 10,000,000 µs moves by
    // 8,600,000 µs, which is 774,000 ticks in a 1/90000 time base.
    const int64_t shift = av_rescale_q(state.offsetUs - part.file.StartTime(), kMicros, itb);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += shift;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += shift;
    av_packet_rescale_ts(packet, itb, ost->time_base);
    // Rounding at the seams must never make time go backwards.
    int64_t& lastDts = state.lastDts[k];
    // A dts that is not above the last one becomes last + 1: with a last dts of 3000, a new 2999
    // becomes 3001. The pts is then raised if it fell below the new dts.
    if (packet->dts != AV_NOPTS_VALUE && lastDts != AV_NOPTS_VALUE && packet->dts <= lastDts) {
        packet->dts += lastDts + 1 - packet->dts;
        if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
            packet->pts = packet->dts;
    }
    if (packet->dts != AV_NOPTS_VALUE)
        lastDts = packet->dts;
    // The packet's end is its timestamp plus its duration in microseconds, counted from the part's
    // offset: at offset 0, a pts of 9000 with a duration of 3000 in 1/90000 ends at 133,333 µs.
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (ts != AV_NOPTS_VALUE) {
        const int64_t end = av_rescale_q(ts + std::max<int64_t>(0, packet->duration),
                                         ost->time_base, kMicros);
        partEnd = std::max(partEnd, end - state.offsetUs);
    }
    packet->stream_index = state.outIndex[k];
    // The input's byte positions mean nothing in the output, so they are dropped.
    packet->pos = -1;
}

void JoinInputs::ReportProgress(State& state, int64_t partEnd) {
    const auto now = std::chrono::steady_clock::now();
    // Without a handler, or within ProgressIntervalMs of the last report, nothing is reported.
    if (!OnProgress || now - state.lastReport < std::chrono::milliseconds(ProgressIntervalMs))
        return;
    state.lastReport = now;
    TranscodeProgress p;
    // The position reached so far is the part's offset plus the furthest packet end read in it.
    p.current = state.offsetUs + partEnd;
    p.total = state.total;
    p.bytes = state.output.BytesWritten();
    OnProgress(p);
}

namespace {

// How a join treats each option kind; kinds not listed cannot be honoured.
enum class JoinUse { Honoured, CopyOnly };

// Honoured kinds pass with any value, and CopyOnly kinds pass only with the value copy. Every kind
// missing from the table is refused.
const std::map<OptionKey, JoinUse>& JoinUses() {
    static const std::map<OptionKey, JoinUse> table = {
        {OptionKey::Format, JoinUse::Honoured},     {OptionKey::NoVideo, JoinUse::Honoured},
        {OptionKey::NoAudio, JoinUse::Honoured},    {OptionKey::NoSubtitle, JoinUse::Honoured},
        {OptionKey::MuxerOption, JoinUse::Honoured}, {OptionKey::Overwrite, JoinUse::Honoured},
        {OptionKey::NoOverwrite, JoinUse::Honoured}, {OptionKey::Quiet, JoinUse::Honoured},
        {OptionKey::LogLevel, JoinUse::Honoured},   {OptionKey::AllCodecs, JoinUse::CopyOnly},
        {OptionKey::VideoCodec, JoinUse::CopyOnly}, {OptionKey::AudioCodec, JoinUse::CopyOnly},
    };
    return table;
}

std::string NotHonoured(const std::string& option) {
    return "option " + option +
           " cannot be used when joining: the parts are copied as they are, without converting";
}

} // namespace

bool JoinInputs::CheckOptions(const std::string& outputOptions, std::string& error) {
    std::vector<std::string> tokens;
    if (!OptionText::Tokenize(outputOptions, tokens, error))
        return false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // The leading dash is stripped before the lookup, and a one-character token is looked up
        // as it stands.
        const std::string name = tokens[i].size() > 1 ? tokens[i].substr(1) : tokens[i];
        const OptionDef* def = OptionTable::Find(name);
        if (!def) {
            error = "unknown option " + tokens[i];
            return false;
        }
        // The value token is consumed so that it is not read as an option. A value missing at the
        // end becomes empty, which fails a CopyOnly kind.
        const std::string value = def->takesValue && i + 1 < tokens.size() ? tokens[++i] : "";
        auto use = JoinUses().find(def->key);
        if (use == JoinUses().end()) {
            error = NotHonoured("-" + name);
            return false;
        }
        // A codec option is accepted only with the value copy; any encoder name is refused, since
        // nothing is converted.
        if (use->second == JoinUse::CopyOnly && value != "copy") {
            error = NotHonoured("-" + name + " " + value);
            return false;
        }
    }
    return true;
}

bool JoinInputs::CheckInputSettings(const InputSettings& settings, std::string& error) {
    // The settings count as given when the start is not 0, or when the duration or the thread
    // count is 0 or more. Their unset values are therefore 0, negative and negative.
    const std::pair<bool, const char*> unused[] = {{settings.startTime != 0, "-ss"},
                                                   {settings.duration >= 0, "-t"},
                                                   {settings.threads >= 0, "-threads"}};
    for (const auto& [given, option] : unused) {
        if (given) {
            error = "input " + NotHonoured(option);
            return false;
        }
    }
    return true;
}

} // namespace quavix::engine
