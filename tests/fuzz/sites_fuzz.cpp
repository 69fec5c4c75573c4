// Fuzz target for "Sites.txt", the accepted addresses: the lines are read, and addresses
// made from the entries themselves are rewritten and matched as the analysis does.
#include "FuzzCheck.h"
#include "download/SiteTable.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quavix::download;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SiteTable table;
    const int skipped = table.AddText(text);
    FUZZ_CHECK(skipped >= 0 && skipped <= text.count(u'\n') + 1);
    FUZZ_CHECK(static_cast<qsizetype>(table.Entries().size()) + skipped <= text.count(u'\n') + 1);
    for (const SiteEntry& e : table.Entries()) {
        FUZZ_CHECK(e.Mode == 1 || e.Mode == 2);
        FUZZ_CHECK(!e.Prefix.contains(u' ') && !e.Prefix.contains(u'#'));
    }
    int checked = 0;
    for (const SiteEntry& e : table.Entries()) {
        if (++checked > 8)
            break;
        const QString address = e.Prefix + QStringLiteral("watch?v=abc");
        const QString rewritten = table.Rewrite(address);
        const SiteEntry* match = table.Match(rewritten);
        // An entry without a rewrite accepts its own addresses unless an earlier rewrite
        // changed them.
        if (e.Rewrite.isEmpty() && rewritten == address)
            FUZZ_CHECK(match != nullptr);
        if (match)
            FUZZ_CHECK(match->Rewrite.isEmpty());
    }
    return 0;
}
