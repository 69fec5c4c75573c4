#include "conversion/effects/FrameEffects.h"

#include "conversion/effects/FxColour.h"
#include "conversion/effects/FxFilters.h"
#include "conversion/effects/FxGeometry.h"

#include <cstdio>
#include <limits>

namespace quavix::conversion::effects {

namespace {

FrameEffects::LogFunction OrStandardError(FrameEffects::LogFunction log) {
    if (log)
        return log;
    return [](const std::string& text) { std::fprintf(stderr, "quavix: %s\n", text.c_str()); };
}

int ToInt(int64_t v) {
    return int(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The part of the frame the effects apply to: the stored rectangle, the whole frame when it
// is empty, at least one pixel each way, and never more than four frames across or down
// (a wild rectangle costs memory, not pixels of the frame).
struct Cut {
    int left, top, width, height;
};

Cut CutOf(const TEffectRegion& r, int frameWidth, int frameHeight) {
    if (r.Left == r.Right || r.Top == r.Bottom)
        return {0, 0, frameWidth, frameHeight};
    auto side = [](int64_t from, int64_t to, int frame) {
        return int(std::clamp<int64_t>(to - from, 1, std::max<int64_t>(1, 4 * int64_t(frame))));
    };
    return {r.Left, r.Top, side(r.Left, r.Right, frameWidth), side(r.Top, r.Bottom, frameHeight)};
}

} // namespace

FrameEffects::FrameEffects(uint32_t seed, LogFunction log)
    : m_random(seed), m_log(OrStandardError(std::move(log))), m_clip(m_log) {}

bool FrameEffects::OpenOldFilm(const std::string& file) {
    return m_clip.Open(file);
}

void FrameEffects::LoadState(const core::TDVDItem& task) {
    TEffectState& s = m_state;
    s.light = task.light;
    s.Contrast = task.Contrast;
    s.Saturation = task.Saturation;
    s.MSC = task.MSC;
    s.BLUR = task.BLUR;
    s.RH = task.RH;
    s.FD = task.FD;
    s.NOISE = task.NOISE;
    s.OLD = task.OLD;
    s.RED = task.RED;
    s.GREEN = task.GREEN;
    s.BLUE = task.BLUE;
    s.hflip = task.hflip;
    s.vflip = task.vflip;
    s.pen = task.pen;
    s.cw90 = task.cw90;
    s.Crop = task.Crop;
    s.Region = {task.x1, task.y1, task.x2, task.y2};
    // A turned task turns its crop rectangle. With Crop set the engine's crop filter has
    // already cut that rectangle out, so the frame here is the rectangle itself: turning the
    // source-pixel rectangle again would cut a second time and miss the crop editor's picture.
    if (s.cw90 != 0)
        s.Region = s.Crop ? TEffectRegion{} : TEffectRegion{task.cx1, task.cy1, task.cx2, task.cy2};
}

bool FrameEffects::NeedsDraw() const {
    const TEffectState& s = m_state;
    return s.light != 0 || s.Contrast != 0 || s.Saturation != 0 || s.MSC != 0 || s.BLUR != 0 ||
           s.RH != 0 || s.FD != 0 || s.NOISE != 0 || s.OLD != 0 || s.RED != 0 || s.GREEN != 0 ||
           s.BLUE != 0 || s.hflip || s.vflip || s.pen || s.Crop || s.cw90 != 0;
}

bool FrameEffects::Draw(engine::TBitmap& SBMP, bool IS_RUN, const TEffectRegion* selection) {
    if (!UsableBitmap(SBMP))
        return false;
    m_drawing = true;
    bool done = false;
    try {
        const TEffectRegion& region = (IS_RUN || !selection) ? m_state.Region : *selection;
        Cut cut = CutOf(region, SBMP.Width, SBMP.Height);
        m_state.PartRegion =
            cut.left != 0 || cut.top != 0 || cut.width != SBMP.Width || cut.height != SBMP.Height;
        // One buffer for every frame: a frame of the same size needs no new memory.
        TFastBMP& work = m_work;
        work.CreateFromBitmap(SBMP, cut.left, cut.top, cut.width, cut.height);
        if (m_state.OLD != 0)
            work = OldFilmLayer(work);
        ApplySteps(work, cut.left, cut.top);
        // Everything outside the region is still the frame as it came: only the processed
        // buffer is written back.
        work.DrawToBitmap(SBMP, cut.left, cut.top);
        done = true;
    } catch (const std::exception& e) {
        ReportFailure(e.what());
    } catch (...) {
        ReportFailure("unknown error");
    }
    m_drawing = false;
    return done;
}

void FrameEffects::ReportFailure(const std::string& reason) {
    // Once: a cause that fails one frame usually fails every frame after it.
    if (m_failureReported)
        return;
    m_failureReported = true;
    m_log("a frame was left unprocessed: " + reason);
}

void FrameEffects::ApplySteps(TFastBMP& work, int& left, int& top) {
    const TEffectState& s = m_state;
    if (s.vflip)
        FxFlipVertical(work);
    if (s.hflip)
        FxFlipHorizontal(work);
    if (s.light != 0) {
        FxBrightness(work, s.light);
        FxContrast(work, 150);
    }
    if (s.Contrast != 0)
        FxContrast(work, s.Contrast);
    if (s.Saturation != 0)
        FxSaturation(work, ToInt(int64_t(s.Saturation) + 255));
    if (s.pen) {
        FxGray(work);
        FxPencil(work);
    }
    if (s.MSC != 0)
        FxMosaic(work, s.MSC, s.MSC);
    if (s.BLUR != 0)
        FxBlur(work, std::min(s.BLUR, kMaxBlurPasses));
    if (s.RH != 0)
        FxSharpen(work, s.RH);
    if (s.FD != 0)
        FxEmboss(work);
    if (s.NOISE != 0)
        FxMonoNoise(work, s.NOISE, m_random);
    if (s.OLD != 0)
        FxSaturation(work, ToInt(std::max<int64_t>(0, 255 - 25 * int64_t(s.OLD))));
    if (s.cw90 != 0) {
        work = Turn(work);
        left = 0;
        top = 0;
    }
    if (s.RED != 0)
        FxChannelAdd(work, s.RED, 0, 0);
    if (s.GREEN != 0)
        FxChannelAdd(work, 0, s.GREEN, 0);
    if (s.BLUE != 0)
        FxChannelAdd(work, 0, 0, s.BLUE);
}

TFastBMP FrameEffects::Turn(const TFastBMP& b) const {
    const int w = b.Width, h = b.Height;
    const int angle = m_state.cw90;
    if (angle % 180 == 0) {
        TFastBMP t(w, h);
        FxRotate(b, t, w / 2, angle, h / 2);
        return t;
    }
    // A quarter turn keeps the region's size: the turned picture is shrunk into the middle
    // with black bars on the long sides.
    const int side = std::max(w, h);
    TFastBMP square(side, side);
    FxRotate(b, square, side / 2, angle, side / 2);
    const int m = std::min(w, h);
    TFastBMP shrunk(m, m);
    square.SmoothResize(shrunk);
    TFastBMP out(w, h);
    if (w > h)
        shrunk.Draw(out, (w - h) / 2, 0);
    else
        shrunk.Draw(out, 0, (h - w) / 2);
    return out;
}

void FrameEffects::DrawLines(TFastBMP& layer) {
    if (!m_linesSeeded) {
        // Lines are otherwise only made to replace dead ones: without a first few the film
        // would never show a scratch.
        for (int i = 0; i < kSeedLines; ++i)
            m_lines.push_back(TOLDLine::Replacement(layer.Width, m_random));
        m_linesSeeded = true;
    }
    for (auto& line : m_lines) {
        line->Draw(layer);
        if (line->isdead)
            line = TOLDLine::Replacement(layer.Width, m_random);
    }
}

TFastBMP FrameEffects::OldFilmLayer(const TFastBMP& frame) {
    TFastBMP layer(frame);
    DrawLines(layer);
    // Dust: bytes of the unscratched frame come through the lines at random places. A
    // uniform byte of the frame is a uniform row and a uniform byte within it.
    const int64_t pixels = int64_t(frame.Width) * frame.Height;
    const int rowBytes = 3 * frame.Width;
    for (int64_t i = 0; i < pixels; ++i) {
        const int y = m_random.Random(frame.Height);
        const int b = m_random.Random(rowBytes);
        layer.Pixels[size_t(y)][b] = frame.Pixels[size_t(y)][b];
    }
    TFastBMP clip;
    if (!m_clip.Next(clip))
        return layer;
    TFastBMP overlay(frame.Width, frame.Height);
    clip.SmoothResize(overlay);
    TFastBMP out(frame.Width, frame.Height);
    FxMultiplyBlend(out, layer, overlay, 255);
    return out;
}

} // namespace quavix::conversion::effects
