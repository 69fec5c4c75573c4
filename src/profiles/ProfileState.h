#pragma once
// The profile array of the main window: catalogue profiles first (indexes 0 to
// LastCatalogueIndex), user-defined profiles behind them. Every stored reference to a
// profile (task Index, "Default", recent list, user profile base) is a position here.
#include "profiles/TFormat.h"

#include <QList>
#include <QString>

namespace quavix::profiles {

enum class CatalogueLoad {
    Loaded,     // parsed, sorted and renumbered
    Incomplete, // grammar error: records read so far stay, the rest of the set-up is skipped
    Unreadable, // no file or unreadable: the program cannot start
};

class ProfileState {
public:
    static constexpr int DefaultProfileIndex = 5;
    static constexpr int MaxUserProfiles = 18;

    QList<TFormat> Formats;
    int LastCatalogueIndex = -1;
    int CurrentIndex = DefaultProfileIndex;
    // Name and page of the current profile, for the profile bar.
    QString CurrentName;
    int CurrentCategory = 0;

    int Count() const { return static_cast<int>(Formats.size()); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }
    const TFormat* At(int index) const { return Contains(index) ? &Formats[index] : nullptr; }
    int UserProfileCount() const { return Count() - (LastCatalogueIndex + 1); }

    // Reads, sorts and renumbers the catalogue; error (when given) receives the reason of a
    // failure.
    CatalogueLoad LoadCatalogue(const QString& path, QString* error = nullptr);
    CatalogueLoad LoadCatalogueText(const QString& text, QString* error = nullptr);

    // Makes index the current profile (name and page follow it).
    void SetCurrent(int index);

    // Catalogue profiles shown on picker page `page` (2 to 13), in array order.
    QList<int> PageProfiles(int page) const;
};

} // namespace quavix::profiles
