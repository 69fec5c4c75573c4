#pragma once
// Subtitle files come in whatever encoding their author's editor used: a byte-order mark
// decides first, then valid UTF-8, then the character-set detector (Shift-JIS when unsure).
#include <QByteArray>
#include <QString>

namespace quavix::conversion {

struct DecodedSubtitleText {
    bool Ok = false;
    QString Text;     // without a byte-order mark
    QString Encoding; // the encoding used ("UTF-8", "UTF-16LE", "SHIFT_JIS", ...)
    QString Error;    // why the bytes are no text, when not Ok
};

class SubtitleTextDecoder {
public:
    // utf8: text without a byte-order mark is UTF-8 (cue files the engine wrote); invalid
    // sequences become replacement characters instead of going through detection.
    static DecodedSubtitleText Decode(const QByteArray& bytes, bool utf8 = false);

    // Converts with iconv; false when the bytes are not valid in that encoding.
    static bool Convert(const QByteArray& bytes, const QString& encoding, QString& text);

    // The detector's guess (upper case), empty when it has none.
    static QString Detect(const QByteArray& bytes);

    // UTF-16 without a mark: mostly zero bytes at odd (LE) or even (BE) positions.
    // Answers "UTF-16LE", "UTF-16BE" or an empty text.
    static QString GuessUtf16(const QByteArray& bytes);

    static bool IsValidUtf8(const QByteArray& bytes);
};

} // namespace quavix::conversion
