/*
 * Makes the editors' preview pictures by drawing into a copy of the source frame with a shared
 * FrameEffects processor. Each preview first gets the frame as RGB32. It then wraps the pixels in
 * an engine bitmap and calls Draw under a temporary state, which is put back afterwards.
 */
#include "editing/EditorPreview.h"

#include <algorithm>
#include <cstring>

namespace quavix::editing {

using conversion::effects::FrameEffects;
using conversion::effects::TEffectRegion;
using conversion::effects::TEffectState;

namespace {

// The bitmap points into the image's own pixels, so the image must stay alive while it is drawn
// on.
engine::TBitmap BitmapOf(QImage& image) {
    engine::TBitmap b;
    b.Bits = image.bits();
    b.Width = image.width();
    b.Height = image.height();
    b.Stride = int(image.bytesPerLine());
    b.BitsPixel = 32;
    return b;
}

// Draws `image` in place with `state`, restoring the processor's own state afterwards.
void DrawWith(FrameEffects& fx, QImage& image, const TEffectState& state,
              const TEffectRegion& region) {
    // Saving and restoring around Draw leaves the processor's state as the caller had it.
    const TEffectState saved = fx.State();
    fx.State() = state;
    engine::TBitmap bmp = BitmapOf(image);
    fx.Draw(bmp, false, &region);
    fx.State() = saved;
}

} // namespace

void CopyInto(const QImage& from, QImage& to) {
    // A source in another format gets a fresh conversion and never reuses `to`.
    if (from.format() != QImage::Format_RGB32) {
        to = from.convertToFormat(QImage::Format_RGB32);
        return;
    }
    // A size or format mismatch, or pixels shared with another QImage, gets a new buffer, so the
    // copy never writes into another holder's picture.
    if (to.size() != from.size() || to.format() != QImage::Format_RGB32 || !to.isDetached())
        to = QImage(from.size(), QImage::Format_RGB32);
    // Each row copies width * 4 bytes, the pixels of one RGB32 line.
    const size_t row = size_t(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), row);
}

void EffectsPreviewInto(FrameEffects& fx, const QImage& frame, const EffectsEditorModel& model,
                        QImage& out) {
    if (frame.isNull()) {
        out = QImage();
        return;
    }
    CopyInto(frame, out);
    // The effects editor shows the crop editor's turn and flips, as conversion will.
    DrawWith(fx, out, model.State(), model.Region());
}

QImage EffectsPreview(FrameEffects& fx, const QImage& frame, const EffectsEditorModel& model) {
    QImage out;
    EffectsPreviewInto(fx, frame, model, out);
    return out;
}

QImage CropPreview(FrameEffects& fx, const QImage& frame, const CropEditorModel& model) {
    if (frame.isNull())
        return {};
    QImage out = frame.convertToFormat(QImage::Format_RGB32);
    if (model.CropFlag()) {
        const EdgeRect r = model.CropRect();
        // The copy is at least 1x1, so an empty crop rectangle still gives a picture.
        out = out.copy(r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()));
    }
    TEffectState s;
    s.hflip = model.hflip();
    s.vflip = model.vflip();
    s.cw90 = model.cw90();
    // Only the turn and flips are set; every other field keeps its default.
    DrawWith(fx, out, s, TEffectRegion{});
    return out;
}

} // namespace quavix::editing
