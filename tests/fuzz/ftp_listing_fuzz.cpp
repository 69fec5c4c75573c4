// Fuzz target for the FTP listings a server sends: MLSD facts and LIST lines (Unix and DOS
// styles), and the file rows the network window builds from them.
#include "FuzzCheck.h"
#include "extras/FtpListing.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

using namespace quavix::extras;

void CheckEntries(const QList<FtpEntry>& entries, const QByteArray& listing) {
    const qsizetype lines = listing.count('\n') + 1;
    FUZZ_CHECK(entries.size() <= lines);
    for (const FtpEntry& e : entries) {
        FUZZ_CHECK(!e.Name.isEmpty());
        FUZZ_CHECK(e.Name != QLatin1String(".") && e.Name != QLatin1String(".."));
        FUZZ_CHECK(!e.Name.contains(u'\n'));
        // A row gives its name and size back when the name is one the row can hold.
        const QString row = FileRowText(e);
        if (e.Name == e.Name.trimmed() && !e.Name.contains(QLatin1String("size:"))) {
            FUZZ_CHECK(FileRowName(row) == e.Name);
            FUZZ_CHECK(FileRowSize(row) == QString::number(std::max<qint64>(e.Size, 0)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray listing(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckEntries(ParseMlsd(listing), listing);
    const QList<FtpEntry> list = ParseList(listing);
    CheckEntries(list, listing);
    for (const FtpEntry& e : list) {
        if (e.IsDir)
            FUZZ_CHECK(e.Size >= -1);
    }
    return 0;
}
