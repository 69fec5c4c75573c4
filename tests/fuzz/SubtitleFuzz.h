#pragma once
// Shared by the subtitle fuzz targets: the cues carry fonts, which want a GUI application
// (offscreen, so no display is needed), and the checks every reading must pass.
#include "FuzzCheck.h"
#include "conversion/SubtitleParsers.h"
#include "conversion/SubtitleTextDecoder.h"

#include <QGuiApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace subtitle_fuzz {

using namespace quavix::conversion;

// Bytes in as a file is read: the encoding decided, the text split into lines.
// utf8: as the engine's own cue files are read (UTF-8 without detection).
inline QStringList DecodeLines(const uint8_t* data, size_t size, bool utf8) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DecodedSubtitleText decoded = SubtitleTextDecoder::Decode(bytes, utf8);
    FUZZ_CHECK(decoded.Ok == decoded.Error.isEmpty());
    FUZZ_CHECK(!decoded.Text.startsWith(QChar(0xFEFF)));
    if (!decoded.Ok)
        return {};
    FUZZ_CHECK(!decoded.Encoding.isEmpty());
    const QStringList lines = SplitSubtitleLines(decoded.Text);
    for (const QString& line : lines) {
        FUZZ_CHECK(line.size() <= kSubtitleLineLimit);
        FUZZ_CHECK(!line.contains(u'\n') && !line.contains(u'\r'));
    }
    return lines;
}

inline void CheckRead(const SubtitleRead& read) {
    FUZZ_CHECK(read.Ok == read.Error.isEmpty());
    for (size_t i = 1; i < read.Cues.size(); ++i)
        FUZZ_CHECK(read.Cues[i - 1].Start <= read.Cues[i].Start);
}

} // namespace subtitle_fuzz
