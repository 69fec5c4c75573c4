#pragma once
// What the preview player plays: the opener's list of task records and the entry shown,
// the current duration and file name it shares with the editors, and the DVD source.
#include <QString>
#include <cstdint>
#include <functional>

namespace quavix::core {
struct TDVDItem;
}

namespace quavix::editing {

// The opener's list: the main window's task list or the download list's entries.
struct PlayList {
    std::function<int()> Count;
    std::function<core::TDVDItem*(int index)> At;

    int Size() const { return Count ? Count() : 0; }
    core::TDVDItem* Entry(int index) const {
        return At && index >= 0 && index < Size() ? At(index) : nullptr;
    }
};

struct PreviewSession {
    PlayList List;
    int PlayIndex = 0;
    int64_t CurrentDuration = 0; // microseconds
    QString CurrentFileName;

    // DVD titles play from the memory stream adapter with this stream number.
    bool DvdMode = false;
    int MemoryStream = 0;

    core::TDVDItem* Current() const { return List.Entry(PlayIndex); }
};

// The engine's name of the DVD title stream of a memory adapter.
inline QString DvdStreamName(int memoryStream) {
    return QStringLiteral("memory:%1:PrivateData - ").arg(memoryStream);
}

} // namespace quavix::editing
