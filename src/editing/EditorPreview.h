#pragma once
// The right-hand pictures of the effects and crop editors. Both go through the frame
// processor's own Draw (IS_RUN false), so the preview and the converted frame come from
// the same kernels; the processor's state is put back afterwards.
#include "conversion/effects/FrameEffects.h"
#include "editing/CropEditorModel.h"
#include "editing/EffectsEditorModel.h"

#include <QImage>

namespace quavix::editing {

// The source frame with the effect drawn into the selected region; the rest of the frame
// is left as it came. A null picture when the frame is empty.
QImage EffectsPreview(conversion::effects::FrameEffects& fx, const QImage& frame,
                      const EffectsEditorModel& model);
// The same into `out`, reusing its pixels when it has the frame's size and nobody else holds
// it (playback draws every tick: a fresh 1280x720 picture each time costs page faults).
void EffectsPreviewInto(conversion::effects::FrameEffects& fx, const QImage& frame,
                        const EffectsEditorModel& model, QImage& out);

// Copies `from` into `to` as RGB32, reusing `to`'s pixels when it is the only holder of a
// picture of the same size.
void CopyInto(const QImage& from, QImage& to);

// The frame cut to the crop rectangle (when the crop flag is set), flipped, then turned.
QImage CropPreview(conversion::effects::FrameEffects& fx, const QImage& frame,
                   const CropEditorModel& model);

} // namespace quavix::editing
