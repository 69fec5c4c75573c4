// Fuzz target for the fields the probe reads from the engine's information text (length,
// size, bit rate, the DVD audio streams), and the length estimates beside them. The first
// 24 bytes are the stream duration, the file size and the video rate the probe would pass;
// the rest is the information text.
#include "FuzzCheck.h"
#include "conversion/InfoTextFields.h"
#include "dvd/IfoReader.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace quavix::conversion;

bool CleanField(const QString& field, qsizetype limit) {
    return field.size() <= limit && !field.contains(u',') && !field.contains(u'\r') &&
           !field.contains(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t numbers[3] = {-1, 0, 0};
    if (size >= sizeof numbers) {
        std::memcpy(numbers, data, sizeof numbers);
        data += sizeof numbers;
        size -= sizeof numbers;
    }
    const QString info =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& marker :
         {kDurationMarker, kSecondDurationMarker, kFileSizeMarker, kBitrateMarker}) {
        FUZZ_CHECK(CleanField(InfoField(info, marker, static_cast<int>(marker.size())), 50));
        FUZZ_CHECK(CleanField(InfoField(info, marker, 0, 7), 7));
    }
    FUZZ_CHECK(CleanField(DurationText(info), 12));
    FUZZ_CHECK(CleanField(SecondDurationText(info), 50));
    FUZZ_CHECK(SourceSizeText(info).size() <= 50);
    FUZZ_CHECK(BitrateText(info).size() <= 50);
    // A marker in the first line (the file's own name) is never read.
    const qsizetype firstLineEnd = info.indexOf(u'\n');
    if (firstLineEnd < 0 || !info.mid(firstLineEnd).contains(kDurationMarker))
        FUZZ_CHECK(DurationText(info).isEmpty());

    // A length read from the text comes with that text.
    const ProbedDuration d = DurationFromInfo(info, numbers[0]);
    if (d.Microseconds > 100000 && d.Microseconds != numbers[0])
        FUZZ_CHECK(!d.Length.isEmpty());
    const int64_t estimate = SizeBasedDuration(numbers[1], numbers[2], 128000);
    if (numbers[1] >= 0 && numbers[2] >= 0)
        FUZZ_CHECK(estimate >= 0);

    for (const QString& stream : quavix::dvd::GetLanguage(info)) {
        bool ok = false;
        FUZZ_CHECK(stream.toInt(&ok) >= 0 && ok);
    }
    return 0;
}
