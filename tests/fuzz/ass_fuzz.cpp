// Fuzz target for Advanced SubStation scripts: bytes in, as the subtitle reader gets them
// from the file, and the dialogue text cleaning on every line.
#include "SubtitleFuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckOne(const QStringList& lines) {
    using namespace subtitle_fuzz;
    const SubtitleRead read = ReadAdvancedSubStation(lines);
    CheckRead(read);
    for (const quavix::core::TMySub& cue : read.Cues) {
        FUZZ_CHECK(cue.Start >= 0 && cue.Ends >= 0);
        FUZZ_CHECK(!cue.Text.contains(QLatin1String("\\N")) &&
                   !cue.Text.contains(QLatin1String("\\n")));
    }
    for (const QString& line : lines) {
        // Blocks only go, and a line break takes the two characters of its mark.
        FUZZ_CHECK(CleanDialogueText(line).size() <= line.size());
        const QString stripped = RemoveOverrideBlocks(line);
        FUZZ_CHECK(stripped.size() <= line.size());
        if (!line.contains(u'{'))
            FUZZ_CHECK(stripped == line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool utf8 : {false, true})
        CheckOne(subtitle_fuzz::DecodeLines(data, size, utf8));
    return 0;
}
