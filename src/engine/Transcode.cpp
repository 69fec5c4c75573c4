/*
 * Runs one conversion on the calling thread. Impl owns the shared context and builds each stage on
 * it. It opens the inputs and sets up the stream mapping, then loops: it reads the input furthest
 * behind and routes each packet to its decoder and to the outputs that copy that stream. At the
 * end it drains the stages in order: unfinished inputs, filter graphs, encoders, then header and
 * trailer. Progress goes to the callback at most once per interval. Run turns escaped exceptions
 * and cancellation into an error text and abandons the output.
 */
#include "engine/Transcode.h"

#include "engine/DecodeStage.h"
#include "engine/StreamMapping.h"

#include <exception>

namespace quavix::engine {

const char* MediaKindName(AVMediaType type) {
    return type == AVMEDIA_TYPE_VIDEO ? "video" : type == AVMEDIA_TYPE_AUDIO ? "audio" : "subtitle";
}

int TranscodeContext::IndexOf(const OutStream& out) const {
    for (size_t i = 0; i < outs.size(); ++i) {
        if (outs[i].get() == &out)
            return static_cast<int>(i);
    }
    return 0;
}

AVRational TranscodeContext::GuessRate(int input, int stream) const {
    AVRational r = av_guess_frame_rate(inputs[input]->file->Context(), StreamOf(input, stream),
                                       nullptr);
    // Missing, non-positive or implausible rates above 1000 fps fall back to 25/1; a container
    // claiming 90000/1 gets 25.
    if (r.num <= 0 || r.den <= 0 || av_q2d(r) > 1000)
        r = {25, 1};
    return r;
}

// The scheduler: reads the input furthest behind, hands each packet to its decoder or to the
// outputs that copy it, and at the end drains every stage in order.
struct Transcode::Impl {
    TranscodeContext ctx;
    InputStage inputs{ctx};
    MuxStage mux{ctx};
    HookStage hooks{ctx};
    // Members are constructed in declaration order, so each stage is built after the stages it
    // takes references to; reordering these lines would hand a stage one not yet constructed.
    EncodeStage encode{ctx, hooks, mux};
    FilterStage filters{ctx, encode, mux};
    DecodeStage decode{ctx, hooks, filters, encode};
    StreamMapping mapping{ctx, inputs, encode, mux};
    PacketPtr packet{av_packet_alloc()};
    TranscodeContext::Clock::time_point lastProgress;
    int64_t finalBytes = 0;

    Impl() {
        // When the packets waiting for the header pass a limit, graphs still waiting are forced to
        // configure, so their outputs can be set up and the header written.
        mux.OnQueueFull = [this] { return filters.ForceConfigureAll(); };
    }

    void ReportProgress(bool force) {
        if (!ctx.cb.progress)
            return;
        const auto now = TranscodeContext::Clock::now();
        // Unforced reports are spaced by progressIntervalMs; with 1000 ms, a packet read 300 ms
        // after the last report sends nothing.
        if (!force && now - lastProgress < std::chrono::milliseconds(ctx.job.progressIntervalMs))
            return;
        lastProgress = now;
        TranscodeProgress p;
        p.current = ctx.writtenUs;
        p.total = ctx.totalUs;
        p.frames = ctx.encodedFrames;
        const double seconds = std::chrono::duration<double>(now - ctx.started).count();
        p.fps = seconds > 0 ? ctx.encodedFrames / seconds : 0;
        // Once the output has been finished it has no context, so the byte count saved just before
        // finishing is reported.
        p.bytes = ctx.output.Context() ? ctx.output.BytesWritten() : finalBytes;
        ctx.cb.progress(p);
    }

    bool Route(int index, AVPacket* pkt) {
        TranscodeInputState& in = *ctx.inputs[index];
        const int s = pkt->stream_index;
        // Packets of streams not known when the input was opened are ignored.
        if (s < 0 || s >= static_cast<int>(in.sourceOf.size()))
            return true;
        // A stream may be both decoded and copied: decoding comes first unless its source has
        // ended, and copying follows only when decoding succeeded.
        if (in.sourceOf[s] >= 0 && !ctx.sources[in.sourceOf[s]]->ended &&
            !decode.Decode(*ctx.sources[in.sourceOf[s]], pkt))
            return false;
        return in.copyTo[s].empty() || mux.CopyPacket(in, pkt);
    }

    bool ReadLoop() {
        while (true) {
            if (ctx.Cancelled())
                return ctx.Fail(kCancelled);
            const int pick = inputs.Next();
            if (pick < 0)
                return true;
            switch (inputs.Read(pick, packet.get())) {
            case InputStage::ReadResult::Failed:
                return false;
            case InputStage::ReadResult::End:
                ctx.inputs[pick]->eof = true;
                if (!decode.EndInput(pick))
                    return false;
                continue;
            case InputStage::ReadResult::Packet:
                break;
            }
            const bool ok = Route(pick, packet.get());
            // The reused packet is emptied before the result is checked, so it is clean for the
            // next read either way.
            av_packet_unref(packet.get());
            if (!ok)
                return false;
            ReportProgress(false);
        }
    }

    bool Finish() {
        // The read loop stops reading an input once no output needs it, so inputs not at their end
        // are ended here to flush their decoders.
        for (size_t i = 0; i < ctx.inputs.size(); ++i) {
            if (!ctx.inputs[i]->eof && !decode.EndInput(static_cast<int>(i)))
                return false;
        }
        for (auto& g : ctx.graphs) {
            if (!filters.TryConfigure(*g) || !filters.Drain(*g))
                return false;
        }
        for (auto& out : ctx.outs) {
            if (!out->initialized && out->graph >= 0)
                return ctx.Fail("the filter graph gave no stream for output " +
                                std::to_string(ctx.IndexOf(*out)));
            if (!encode.Flush(*out))
                return false;
        }
        // The header must be out before the trailer, even when it was still waiting for streams.
        if (!mux.WriteHeaderIfReady())
            return false;
        int64_t written = 0;
        for (auto& out : ctx.outs)
            written += out->frames;
        // Zero frames across all outputs fails the task rather than finishing an empty file.
        if (written == 0)
            return ctx.Fail("nothing could be read from the input");
        finalBytes = ctx.output.BytesWritten();
        std::string why;
        if (!ctx.output.Finish(why))
            return ctx.Fail(why);
        ReportProgress(true);
        return true;
    }

    bool Run() {
        ctx.started = TranscodeContext::Clock::now();
        lastProgress = ctx.started;
        if (!inputs.Open() || !mapping.SetUp())
            return false;
        if (ctx.Cancelled())
            return ctx.Fail(kCancelled);
        if (!ReadLoop())
            return false;
        if (ctx.Cancelled())
            return ctx.Fail(kCancelled);
        // A stage may record an error yet go on; any recorded error still fails the run.
        return Finish() && ctx.error.empty();
    }
};

Transcode::Transcode(TranscodeJob job, TranscodeCallbacks callbacks)
    : m_impl(std::make_unique<Impl>()) {
    TranscodeContext& ctx = m_impl->ctx;
    ctx.job = std::move(job);
    ctx.cb = std::move(callbacks);
    // Without a caller's flag the context's own flag is used, so Cancelled always has one to read.
    ctx.cancel = ctx.job.cancel ? ctx.job.cancel : &ctx.ownCancel;
}

Transcode::~Transcode() = default;

bool Transcode::Run(std::string& error) {
    TranscodeContext& ctx = m_impl->ctx;
    bool ok = false;
    // The callbacks are the program's code: whatever escapes them fails this task only.
    try {
        ok = m_impl->Run();
    } catch (const std::exception& e) {
        ctx.Fail(std::string("conversion stopped: ") + e.what());
    } catch (...) {
        ctx.Fail("conversion stopped by an unknown error");
    }
    if (!ok) {
        // A failure that follows a cancel reports the cancel text instead of the error the cancel
        // caused.
        if (ctx.Cancelled())
            ctx.error = kCancelled;
        error = ctx.error.empty() ? "conversion failed" : ctx.error;
        ctx.output.Abandon();
    }
    return ok;
}

size_t Transcode::PeakQueuedPackets() const {
    return m_impl->mux.PeakQueuedPackets();
}

bool Transcode::Cancelled() const {
    return m_impl->ctx.Cancelled();
}

} // namespace quavix::engine
