#include "profiles/ProfileState.h"

#include "profiles/CatalogueReader.h"

namespace quavix::profiles {

CatalogueLoad ProfileState::LoadCatalogue(const QString& path, QString* error) {
    const auto text = ReadCatalogueFile(path);
    if (!text) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return CatalogueLoad::Unreadable;
    }
    return LoadCatalogueText(*text, error);
}

CatalogueLoad ProfileState::LoadCatalogueText(const QString& text, QString* error) {
    CatalogueParse parse = ParseCatalogue(text);
    Formats = std::move(parse.Formats);
    // The records read so far are catalogue records even when the file breaks off: they
    // must not pass for user profiles, nor be overwritten by the next saved one.
    LastCatalogueIndex = Count() - 1;
    if (!parse.Complete) {
        if (error)
            *error = parse.Error;
        return CatalogueLoad::Incomplete;
    }
    SortCatalogue(Formats);
    return CatalogueLoad::Loaded;
}

void ProfileState::SetCurrent(int index) {
    CurrentIndex = index;
    if (const TFormat* f = At(index)) {
        CurrentName = f->Name;
        CurrentCategory = f->categoryid;
    }
}

QList<int> ProfileState::PageProfiles(int page) const {
    QList<int> indexes;
    for (int i = 0; i <= LastCatalogueIndex && i < Count(); ++i) {
        if (Formats[i].categoryid == page)
            indexes.append(i);
    }
    return indexes;
}

} // namespace quavix::profiles
