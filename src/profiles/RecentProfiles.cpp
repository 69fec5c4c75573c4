/*
 * Keeps the profile choices of the picker in an IniFile: the current profile index under "Default"
 * and up to RecentCount recent places in section "ProFiles", plus the picker's last click in
 * "LastClick". At start, SelectDefaultProfile sets the current profile of ProfileState.
 * RecentPageIndexes turns the stored places into the profiles shown on the recent page.
 * RecordProfileChoice shifts the places down one key and writes them with the new Default in a
 * single write.
 */
#include "profiles/RecentProfiles.h"

#include <QPair>

namespace quavix::profiles {

namespace {
QString ProfilesSection() {
    return QStringLiteral("ProFiles");
}
} // namespace

QString RecentKey(int n) {
    return QStringLiteral("Recent_") + QString::number(n);
}

void SelectDefaultProfile(ProfileState& state, const core::IniFile& settings) {
    int index = settings.ReadInteger(ProfilesSection(), QStringLiteral("Default"),
                                     ProfileState::DefaultProfileIndex);
    // An index that no longer names a profile falls back to DefaultProfileIndex before SetCurrent
    // sees it.
    if (!state.Contains(index))
        index = ProfileState::DefaultProfileIndex;
    state.SetCurrent(index);
}

QList<int> ReadRecentPlaces(const core::IniFile& settings) {
    QList<int> places;
    // Always RecentCount entries, in key order; a missing key reads as -1.
    for (int n = 1; n <= RecentCount; ++n)
        places.append(settings.ReadInteger(ProfilesSection(), RecentKey(n), -1));
    return places;
}

QList<int> RecentPageIndexes(const ProfileState& state, const core::IniFile& settings) {
    QList<int> indexes;
    for (int index : ReadRecentPlaces(settings)) {
        if (index != -1 && state.Contains(index))
            indexes.append(index);
    }
    return indexes;
}

bool RecordProfileChoice(ProfileState& state, core::IniFile& settings, int chosen,
                         const QString& pageCaption) {
    bool written = true;
    // Picking the current profile again leaves Default and the recent keys untouched; only
    // LastClick is written.
    if (chosen != state.CurrentIndex) {
        state.SetCurrent(chosen);
        const QList<int> places = ReadRecentPlaces(settings);
        QList<QPair<QString, QString>> values;
        values.append({QStringLiteral("Default"), QString::number(chosen)});
        // Each place moves one key down and the last one falls off. Example: places [7, 3, 9, …]
        // with 3 chosen give Recent_2 = 7, Recent_3 = -1 (the old 3), and Recent_1 = 3.
        for (int n = RecentCount - 1; n >= 1; --n) {
            const int value = places[n - 1];
            values.append({RecentKey(n + 1), QString::number(value == chosen ? -1 : value)});
        }
        values.append({RecentKey(1), QString::number(chosen)});
        written = settings.WriteValues(ProfilesSection(), values);
    }
    const QList<QPair<QString, QString>> lastClick = {
        {QStringLiteral("Root"), pageCaption},
        {QStringLiteral("Subitem"), QString::number(chosen)},
    };
    // LastClick is written even after a failed first write; both results count.
    return settings.WriteValues(QStringLiteral("LastClick"), lastClick) && written;
}

} // namespace quavix::profiles
