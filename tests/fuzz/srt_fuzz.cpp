// Fuzz target for SubRip files: bytes in, as the subtitle reader gets them from the file.
#include "SubtitleFuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckOne(const QStringList& lines) {
    using namespace subtitle_fuzz;
    const SubtitleRead read = ReadSubRip(lines);
    CheckRead(read);
    FUZZ_CHECK(read.Ok == !read.Cues.empty());
    for (const quavix::core::TMySub& cue : read.Cues) {
        FUZZ_CHECK(cue.Start >= 0 && cue.Ends >= 0);
        FUZZ_CHECK(cue.scale == 0 && cue.Alignment == 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool utf8 : {false, true})
        CheckOne(subtitle_fuzz::DecodeLines(data, size, utf8));
    return 0;
}
