#pragma once
// The preview player's pictures, drawn in code in the program's palette: dark chrome bars,
// round transport buttons (four-frame strips: normal, hover, pressed, disabled), the
// volume track, the speaker pictures, the seek bar parts and the logo.
#include <QImage>
#include <QSize>

namespace quavix::ui::playerart {

enum class Glyph { Stop, Previous, Play, Pause, Next, Close, Maximise, Restore };

// A four-frame strip of one button of frame size `size`.
QImage ButtonStrip(Glyph glyph, const QSize& size);

QImage TitleBar();            // Image2, stretched over the bar
QImage TitleCaption();        // Image3, 122 x 21
QImage BottomBar();           // Image4, stretched over the bar
QImage BottomRightEnd();      // Image8, 25 x 51
QImage ResizeGrip();          // Image9, 25 x 25
QImage VolumeTrack();         // Image11, 58 x 10
QImage VolumeFill();          // Image13, stretched
QImage VolumeKnob();          // Image12, 5 x 10
QImage Speaker(bool muted);   // Image14 / Image15, 15 x 15
QImage Logo();                // Image5, 464 x 291
QImage SeekGroove(int width); // the seek bar's track, 25 high
QImage SeekThumb();           // the seek bar's thumb
QImage SeekPlayed();          // Image1, stretched, 5 high

} // namespace quavix::ui::playerart
