#pragma once
// The two memory streams that feed a DVD title to the engine: MAA for the preview player
// and MAAIn for conversion. Both read the title through the block reader, switch to the
// next VOB part at the end of each file and pass the bytes through a cache file, so the
// engine sees an ordinary stream. They share one reader, so one DVD stream is open at once.
#include "conversion/RunnerDvdSource.h"
#include "core/TDVDItem.h"
#include "dvd/DvdBlockReader.h"
#include "engine/TMemoryAccessAdapter.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace quavix::engine {
class AdapterRegistry;
}

namespace quavix::dvd {

// The title being read: its first VOB, its start sector and its number of parts.
struct DvdTitleRef {
    QString S_file;
    int64_t dvdstartLBA = 0;
    int dvdfilecount = 1;
};
DvdTitleRef TitleRefOf(const core::TDVDItem& task);

// The one-time fix of the first conversion read: the 44th byte of the second occurrence of
// the buffer's first 7 bytes becomes 0x34. Answers the index patched, -1 for none.
int64_t PatchFirstRead(uint8_t* buffer, int64_t n);

class DvdStream final : public conversion::IRunnerDvdSource {
public:
    // Registers both adapters; cacheFolder is WorkDir (TempData1.Dat is created there).
    DvdStream(engine::AdapterRegistry& registry, QString cacheFolder);
    ~DvdStream() override;
    DvdStream(const DvdStream&) = delete;
    DvdStream& operator=(const DvdStream&) = delete;

    // The runner's seam: points MAAIn at the title and answers the name the engine opens.
    QString OpenTitle(core::TDVDItem& title, QString* error) override;
    // The player's: points MAA at the title; the name to open ("memory:%d:PrivateData - ").
    QString PreviewUrl(const core::TDVDItem& title);

    // The task the preview player shows (its current entry); MAA opens that title when set,
    // else the one PreviewUrl named.
    std::function<const core::TDVDItem*()> PreviewTask;

    int PreviewNumber() const { return m_maaNumber; }
    int ConversionNumber() const { return m_maaInNumber; }
    engine::TMemoryAccessAdapter& MAA() { return m_maa; }
    engine::TMemoryAccessAdapter& MAAIn() { return m_maaIn; }

    // Part being read (1-based) and whether the byte patch is still pending: for the tests.
    int DVDPartNumber() const { return m_part; }
    bool DVDPatchPending() const { return m_patchPending; }

private:
    bool OpenCommon(const QString& cacheFile, const DvdTitleRef& title);
    int ReadCommon(uint8_t* buffer, int count, bool patch);
    int64_t LibraryRead(std::vector<uint8_t>& chunk, int count);
    void CloseCommon();

    engine::AdapterRegistry& m_registry;
    QString m_cacheFolder;
    engine::TMemoryAccessAdapter m_maa;
    engine::TMemoryAccessAdapter m_maaIn;
    int m_maaNumber = 0;
    int m_maaInNumber = 0;
    DvdTitleRef m_previewTitle;
    DvdTitleRef m_conversionTitle;

    // Shared by both adapters.
    DvdTitleRef m_title;
    DvdBlockReader m_reader; // DVDReadHandle
    std::FILE* m_cache = nullptr;
    int64_t m_cacheReadPos = 0;
    int64_t m_cacheWritePos = 0;
    int m_part = 1;
    bool m_patchPending = false;
    std::vector<uint8_t> m_chunk;
};

} // namespace quavix::dvd
