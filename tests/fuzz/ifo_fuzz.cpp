// Fuzz target for the IFO reader, over the bytes of a title set's IFO file (VTS_nn_0.IFO)
// or of the video manager's (VIDEO_TS.IFO), which the title search reads the same way.
#include "FuzzCheck.h"
#include "dvd/IfoReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quavix::dvd;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IfoInfo info;
    const bool ok = ReadIFOfileinfo(bytes, info);
    // The picture size is one of the norm's table entries, or unknown.
    FUZZ_CHECK(
        (info.width == -1 && info.height == -1) ||
        ((info.width == 720 || info.width == 704 || info.width == 352) &&
         (info.height == 480 || info.height == 576 || info.height == 240 || info.height == 288)));
    // At most one entry per table slot that the one-byte counts can name.
    FUZZ_CHECK(info.audio_list.size() <= 255 && info.sub_list.size() <= 255);
    FUZZ_CHECK(info.startLBA >= 0 && info.startLBA <= 0xFFFFFFFFLL);
    if (ok && !info.Length.isEmpty())
        FUZZ_CHECK(info.Length.size() >= 8 && info.Length[2] == u':');
    return 0;
}
