#pragma once
// The few facts a title set's IFO file holds for loading a title: picture size by norm and
// resolution code, audio and subpicture entries, the first cell's sector and the length of
// the program chains. Read straight from the bytes (big-endian, 2048-byte sectors).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quavix::dvd {

inline const QString kIfoUnreadable =
    QStringLiteral("DVD情報をロードできません。別のプログラムはDVDディスクを使用しています。\r"
                   "このプログラムを閉じて、もう一度やり直してください。");

struct IfoInfo {
    int32_t width = -1;
    int32_t height = -1;
    int64_t startLBA = 0;
    QStringList audio_list;
    QStringList sub_list;
    QString Length;
};

// A two-letter language code as listed ("en" -> "English"); unknown codes stay as they are.
QString DvdLanguageName(QString code);

// Audio coding name of the three coding-mode bits.
QString AudioCodingName(int mode);

// Fills info as far as the bytes reach; true when the whole walk succeeded. Every number
// read is bounds-checked, and the chain walk stops at the end of the bytes, so any input
// ends in bounded time.
bool ReadIFOfileinfo(const QByteArray& bytes, IfoInfo& info);

// The engine's stream dump of a title sample -> engine stream numbers of the DVD audio
// streams (private stream ids 0x80 and up written with decimal digits), in id order.
QStringList GetLanguage(const QString& info);

} // namespace quavix::dvd
