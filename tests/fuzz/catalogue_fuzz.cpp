// Fuzz target for the profile catalogue reader: any bytes must decode, parse, sort and
// renumber without a crash, a hang, a leak or undefined behaviour.
#include "FuzzCheck.h"
#include "profiles/CatalogueReader.h"
#include "profiles/ProfileState.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quavix::profiles;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeCatalogueBytes(bytes);
    CatalogueParse parse = ParseCatalogue(text);
    if (parse.Complete) {
        SortCatalogue(parse.Formats);
        // Behind the run that keeps its file id, page numbers never go down.
        const qsizetype n = parse.Formats.size();
        qsizetype i = 1;
        while (i < n && parse.Formats[i].categoryid == parse.Formats[0].categoryid)
            ++i;
        for (; i + 1 < n; ++i) {
            FUZZ_CHECK(parse.Formats[i + 1].categoryid >= parse.Formats[i].categoryid);
        }
    }
    ProfileState state;
    const CatalogueLoad load = state.LoadCatalogueText(text);
    FUZZ_CHECK((load == CatalogueLoad::Loaded) == parse.Complete);
    for (int page = 0; page < 14; ++page)
        (void)state.PageProfiles(page);
    return 0;
}
