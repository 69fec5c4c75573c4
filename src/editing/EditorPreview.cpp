#include "editing/EditorPreview.h"

#include <algorithm>

namespace quavix::editing {

using conversion::effects::FrameEffects;
using conversion::effects::TEffectRegion;
using conversion::effects::TEffectState;

namespace {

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
    const TEffectState saved = fx.State();
    fx.State() = state;
    engine::TBitmap bmp = BitmapOf(image);
    fx.Draw(bmp, false, &region);
    fx.State() = saved;
}

} // namespace

QImage EffectsPreview(FrameEffects& fx, const QImage& frame, const EffectsEditorModel& model) {
    if (frame.isNull())
        return {};
    QImage out = frame.convertToFormat(QImage::Format_RGB32);
    TEffectState s = model.State();
    // The effects editor shows the crop editor's turn and flips, as conversion will.
    DrawWith(fx, out, s, model.Region());
    return out;
}

QImage CropPreview(FrameEffects& fx, const QImage& frame, const CropEditorModel& model) {
    if (frame.isNull())
        return {};
    QImage out = frame.convertToFormat(QImage::Format_RGB32);
    if (model.CropFlag()) {
        const EdgeRect r = model.CropRect();
        out = out.copy(r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()));
    }
    TEffectState s;
    s.hflip = model.hflip();
    s.vflip = model.vflip();
    s.cw90 = model.cw90();
    DrawWith(fx, out, s, TEffectRegion{});
    return out;
}

} // namespace quavix::editing
