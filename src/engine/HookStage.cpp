/*
 * Runs the program's input, output and preview handlers on decoded and filtered frames. InputHook
 * either converts the whole frame into a BGRA copy that the hook draws on, or, when an area
 * question exists and the pixel format is supported, sends only the asked rectangle through the
 * HookBand to BGRA and back into the decoded frame. Both CallHook overloads turn anything the
 * handler throws into a task failure through the context. They also copy the handler's StopHook
 * answer into the caller's per-source or per-stream flag, which the callers test before every
 * call. Preview throttles itself with its own clock reading.
 */
#include "engine/HookStage.h"

#include <exception>

namespace quavix::engine {

bool HookStage::CallHook(const std::function<void(THookInfo&)>& hook, AVFrame* frame,
                         int64_t ptsUs, bool& stopped, const char* which) {
    THookInfo info;
    info.TaskIndex = m_ctx.job.taskIndex;
    // The first plane is handed over as a 32-bit bitmap, so the frame must already be packed BGRA:
    // InputHook passes its converted copy, and OutputHook's frames are BGRA by its contract.
    info.Bitmap = {frame->data[0], frame->width, frame->height, frame->linesize[0], 32};
    info.PTS = ptsUs;
    info.FrameWidth = frame->width;
    info.FrameHeight = frame->height;
    return CallHook(hook, info, stopped, which);
}

bool HookStage::CallHook(const std::function<void(THookInfo&)>& hook, THookInfo& info,
                         bool& stopped, const char* which) {
    // The handler is the program's code on a worker thread: whatever it throws ends this
    // task with the reason, never the program.
    try {
        hook(info);
    } catch (const std::exception& e) {
        return m_ctx.Fail(std::string("the ") + which + " hook failed: " + e.what());
    } catch (...) {
        return m_ctx.Fail(std::string("the ") + which + " hook failed");
    }
    // The callers test this flag before calling again, so a handler that sets StopHook is not
    // called for later frames of that source or stream.
    stopped = info.StopHook;
    return true;
}

bool HookStage::KeepsFormat(const TranscodeCallbacks& cb, int pixelFormat) {
    // Frames keep the decoder's format only when there is no input hook, or when an area question
    // exists and the band handles this format; otherwise every frame becomes BGRA.
    return !cb.videoInputHook || (cb.videoInputArea && HookBand::Supports(pixelFormat));
}

bool HookStage::InputHook(Source& src, AVFrame*& frame, FramePtr& owned, int64_t ptsUs) {
    if (!m_ctx.cb.videoInputHook)
        return true;
    if (KeepsFormat(m_ctx.cb, frame->format))
        return InputHookInArea(src, frame, ptsUs);
    // The BGRA frame comes from the source's pool at the decoded size. It is held by owned, and
    // frame is repointed at it, so owned must live as long as the caller uses frame.
    owned = src.bgraFrames.Get(frame->width, frame->height, AV_PIX_FMT_BGRA);
    if (!owned)
        return m_ctx.Fail("out of memory");
    std::string why;
    if (!m_toBgra.Convert(frame, owned->data[0], frame->width, frame->height, owned->linesize[0],
                          32, why))
        return m_ctx.Fail("cannot convert the pictures for the input hook: " + why);
    // Timestamps and the other properties follow the picture into the copy, so the later stages
    // see the original timing.
    av_frame_copy_props(owned.get(), frame);
    frame = owned.get();
    // After the hook has stopped, frames are still converted so that the filter graph keeps
    // getting the BGRA it expects, but the hook is no longer called.
    if (src.hookStopped)
        return true;
    return CallHook(m_ctx.cb.videoInputHook, frame, ptsUs, src.hookStopped, "input");
}

// Frames whose area is empty pass untouched in their own format; otherwise only the area
// makes the trip to BGRA and back.
bool HookStage::InputHookInArea(Source& src, AVFrame* frame, int64_t ptsUs) {
    // A stopped hook leaves the frame in its own format, untouched.
    if (src.hookStopped)
        return true;
    THookInfo info;
    info.TaskIndex = m_ctx.job.taskIndex;
    info.PTS = ptsUs;
    info.FrameWidth = frame->width;
    info.FrameHeight = frame->height;
    THookArea area;
    try {
        // The area question gets the same info the hook would get, without a bitmap. A throw here
        // fails the task in the same way as a throw in the hook.
        area = m_ctx.cb.videoInputArea(info);
    } catch (const std::exception& e) {
        return m_ctx.Fail(std::string("the input hook failed: ") + e.what());
    } catch (...) {
        return m_ctx.Fail("the input hook failed");
    }
    // The area is clipped to the picture and widened to whole chroma samples, so the Left and Top
    // shown to the hook are the aligned values, not the ones the question asked for.
    area = HookBand::Aligned(frame, area);
    if (area.Empty())
        return true;
    // The band's pixels are written back into this very frame, so a frame whose buffer is shared
    // must first get its own copy.
    if (av_frame_make_writable(frame) < 0)
        return m_ctx.Fail("out of memory");
    std::string why;
    if (!m_band.ToBgra(frame, area, why))
        return m_ctx.Fail("cannot convert the pictures for the input hook: " + why);
    info.Bitmap = m_band.Bitmap();
    info.Left = area.Left;
    info.Top = area.Top;
    // A throwing hook returns here, before FromBgra, so the frame keeps its decoded pixels.
    if (!CallHook(m_ctx.cb.videoInputHook, info, src.hookStopped, "input"))
        return false;
    if (!m_band.FromBgra(frame, area, why))
        return m_ctx.Fail("cannot convert the pictures after the input hook: " + why);
    return true;
}

bool HookStage::OutputHook(OutStream& out, AVFrame* frame, int64_t ptsUs) {
    if (out.hookStopped || !m_ctx.cb.videoOutputHook)
        return true;
    // The output hook draws directly into the frame's buffer, which therefore must not be shared.
    if (av_frame_make_writable(frame) < 0)
        return m_ctx.Fail("out of memory");
    return CallHook(m_ctx.cb.videoOutputHook, frame, ptsUs, out.hookStopped, "output");
}

void HookStage::Preview(const AVFrame* frame, int64_t ptsUs) {
    if (!m_ctx.cb.preview)
        return;
    const auto now = TranscodeContext::Clock::now();
    // The first call always previews. Later calls are dropped until previewIntervalMs has passed
    // since the last shown picture: with 500, a frame 300 ms after the last one is skipped.
    if (m_previewed &&
        now - m_lastPreview < std::chrono::milliseconds(m_ctx.job.previewIntervalMs))
        return;
    m_previewed = true;
    m_lastPreview = now;
    TBitmap bitmap;
    bitmap.Width = frame->width;
    bitmap.Height = frame->height;
    // Rows are packed without padding: a width of 640 gives a stride of 2560 bytes.
    bitmap.Stride = frame->width * 4;
    std::vector<uint8_t> pixels(size_t(bitmap.Stride) * frame->height);
    // A BGRA frame is only copied row by row, because its linesize may include padding that the
    // tight stride drops.
    if (frame->format == AV_PIX_FMT_BGRA) {
        av_image_copy_plane(pixels.data(), bitmap.Stride, frame->data[0], frame->linesize[0],
                            bitmap.Stride, frame->height);
    } else {
        std::string why;
        if (!m_toPreview.Convert(frame, pixels.data(), frame->width, frame->height, bitmap.Stride,
                                 32, why))
            return;
    }
    // The pixels are freed when this function returns, so the handler must copy whatever it keeps.
    bitmap.Bits = pixels.data();
    try {
        m_ctx.cb.preview(bitmap, ptsUs);
    } catch (...) {
        // A preview that cannot be shown costs the preview, not the conversion.
    }
}

} // namespace quavix::engine
