#pragma once
// One subtitle cue and one subtitle style, as read from an SRT or ASS file.
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

namespace quavix::core {

// The font of a cue or style: face, size, colour and bold/italic together.
struct TSubFont {
    QFont font;
    QColor color = Qt::white;
};

struct TMySub {
    QString Style;
    int64_t Start = 0; // µs
    int64_t Ends = 0;  // µs
    TSubFont Font;
    int Alignment = 2;
    int scale = 0; // the script's PlayResY; 0 for SubRip (size follows the frame)
    QString Text;  // lines joined by "\r\n"
};

struct TMySubStyle {
    QString name;
    TSubFont Style;
    int Alignment = 2;
};

} // namespace quavix::core
