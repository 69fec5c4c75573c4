/*
 * Stores user profiles in sections "Save_1" to "Save_N" of a separate ini file, newest first. They
 * are mirrored in ProfileState.Formats after the catalogue, starting at LastCatalogueIndex + 1.
 * LoadUserProfiles appends each used slot as a copy of its catalogue base with the slot's
 * parameters laid over it. SaveUserProfile shifts every stored slot one section down, writes the
 * task as Save_1, and does the same shift in memory before putting the new profile at the first
 * user index. Missing or unreadable numbers read as -1, and missing texts as empty.
 */
#include "profiles/UserProfiles.h"

#include "core/IniDocument.h"
#include "core/Numbers.h"
#include "profiles/ProfileCategories.h"

#include <QPair>

namespace quavix::profiles {

namespace {

using Values = QList<QPair<QString, QString>>;

int64_t ReadInt(const core::IniDocument& doc, const QString& section, const char* key,
                int64_t def) {
    // An absent key gives the default; a present but empty one goes on to the number read and
    // fails there.
    const auto text = doc.Value(section, QLatin1String(key));
    if (!text)
        return def;
    bool ok = false;
    // The number is read in base 10 after trimming; "12x" or "" gives def.
    const qlonglong value = text->trimmed().toLongLong(&ok);
    return ok ? value : def;
}

int ReadInt32(const core::IniDocument& doc, const QString& section, const char* key, int def) {
    const int64_t value = ReadInt(doc, section, key, def);
    // Values outside int fall back to def instead of being truncated.
    return value < INT32_MIN || value > INT32_MAX ? def : static_cast<int>(value);
}

double ReadReal(const core::IniDocument& doc, const QString& section, const char* key, double def) {
    const auto text = doc.Value(section, QLatin1String(key));
    if (!text)
        return def;
    bool ok = false;
    // ParseReal also takes "," so files written under a decimal-comma locale still read.
    const double value = core::ParseReal(*text, &ok);
    return ok ? value : def;
}

UserProfileSlot ReadSlot(const core::IniDocument& doc, int slot) {
    const QString s = UserSlotSection(slot);
    UserProfileSlot p;
    // -1 defaults mark an unused slot, which LoadUserProfiles skips by its Index.
    p.Index = ReadInt32(doc, s, "Index", -1);
    p.Name = doc.Value(s, QStringLiteral("Name")).value_or(QString());
    p.categoryid = ReadInt32(doc, s, "categoryid", -1);
    p.Icon = doc.Value(s, QStringLiteral("Icon")).value_or(QString());
    p.Width = ReadInt32(doc, s, "Width", -1);
    p.Height = ReadInt32(doc, s, "Height", -1);
    p.Video_Bitrate = ReadInt(doc, s, "Video_Bitrate", -1);
    p.Frame_Rate = ReadReal(doc, s, "Frame_Rate", -1.0);
    p.Sample_Rate = ReadInt(doc, s, "Sample_Rate", -1);
    p.Audio_Bitrate = ReadInt(doc, s, "Audio_Bitrate", -1);
    p.Channels = ReadInt32(doc, s, "Channels", -1);
    p.Interpolation = ReadInt32(doc, s, "Interpolation", -1);
    p.ResizeStyle = ReadInt32(doc, s, "ResizeStyle", -1);
    p.Zoom = ReadInt32(doc, s, "Zoom", -1);
    p.AudioEncoder = doc.Value(s, QStringLiteral("AudioEncoder")).value_or(QString());
    p.VideoEncoder = doc.Value(s, QStringLiteral("VideoEncoder")).value_or(QString());
    p.Norm = ReadInt32(doc, s, "Norm", -1);
    p.Formate = ReadInt32(doc, s, "Formate", -1);
    return p;
}

Values SlotValues(const UserProfileSlot& p) {
    // The lambda takes int64_t, so the int fields widen before formatting.
    auto number = [](int64_t v) { return QString::number(v); };
    return {
        {QStringLiteral("Index"), number(p.Index)},
        {QStringLiteral("Name"), p.Name},
        {QStringLiteral("categoryid"), number(p.categoryid)},
        {QStringLiteral("Icon"), p.Icon},
        {QStringLiteral("Width"), number(p.Width)},
        {QStringLiteral("Height"), number(p.Height)},
        {QStringLiteral("Video_Bitrate"), number(p.Video_Bitrate)},
        {QStringLiteral("Frame_Rate"), core::FormatReal(p.Frame_Rate)},
        {QStringLiteral("Sample_Rate"), number(p.Sample_Rate)},
        {QStringLiteral("Audio_Bitrate"), number(p.Audio_Bitrate)},
        {QStringLiteral("Channels"), number(p.Channels)},
        {QStringLiteral("Interpolation"), number(p.Interpolation)},
        {QStringLiteral("ResizeStyle"), number(p.ResizeStyle)},
        {QStringLiteral("Zoom"), number(p.Zoom)},
        {QStringLiteral("AudioEncoder"), p.AudioEncoder},
        {QStringLiteral("VideoEncoder"), p.VideoEncoder},
        {QStringLiteral("Norm"), number(p.Norm)},
        {QStringLiteral("Formate"), number(p.Formate)},
    };
}

// The output parameters a user profile stores, from a task or from a stored slot.
template <typename Source> void SetParameters(TFormat& f, const Source& p) {
    // Only the output parameters are copied; Name, categoryid, Icon, extension and item lists stay
    // as the caller set them.
    f.Width = p.Width;
    f.Height = p.Height;
    f.Video_Bitrate = p.Video_Bitrate;
    f.Frame_Rate = p.Frame_Rate;
    f.Sample_Rate = p.Sample_Rate;
    f.Audio_Bitrate = p.Audio_Bitrate;
    f.Channels = p.Channels;
    f.Interpolation = p.Interpolation;
    f.ResizeStyle = p.ResizeStyle;
    f.Zoom = p.Zoom;
    f.AudioEncoder = p.AudioEncoder;
    f.VideoEncoder = p.VideoEncoder;
    f.Norm = p.Norm;
    f.Formate = p.Formate;
}

} // namespace

QString UserSlotSection(int slot) {
    return QStringLiteral("Save_") + QString::number(slot);
}

QList<UserProfileSlot> ReadUserSlots(const core::IniFile& userIni) {
    // The whole file is parsed once and every slot is read from that document.
    const core::IniDocument doc = core::IniDocument::Parse(core::IniFile::ReadText(userIni.Path()));
    QList<UserProfileSlot> stored;
    // Always MaxUserProfiles entries, unused ones with Index -1.
    for (int n = 1; n <= ProfileState::MaxUserProfiles; ++n)
        stored.append(ReadSlot(doc, n));
    return stored;
}

int LoadUserProfiles(ProfileState& state, const core::IniFile& userIni) {
    int loaded = 0;
    for (const UserProfileSlot& slot : ReadUserSlots(userIni)) {
        // Unused slots are skipped, so used ones load next to each other: Save_1 and Save_3 become
        // two neighbouring profiles.
        if (slot.Index == -1)
            continue;
        TFormat f;
        // Only catalogue profiles serve as a base; a slot naming a user profile keeps
        // its own values without extension, label, icon or item lists.
        if (slot.Index >= 0 && slot.Index <= state.LastCatalogueIndex) {
            f = state.Formats[slot.Index];
            // Recording the base lets a later save of a task using this profile find the catalogue
            // profile again.
            f.BaseIndex = slot.Index;
        }
        f.Name = slot.Name;
        f.categoryid = slot.categoryid;
        SetParameters(f, slot);
        // Appended in slot order, so Save_1 lands right after the entries already present.
        state.Formats.append(f);
        ++loaded;
    }
    return loaded;
}

int CatalogueBase(const ProfileState& state, int index) {
    // A catalogue profile is its own base. A user profile gives its stored BaseIndex, and an index
    // At finds no profile for gives -1.
    if (index >= 0 && index <= state.LastCatalogueIndex)
        return index;
    const TFormat* f = state.At(index);
    return f ? f->BaseIndex : -1;
}

bool SaveUserProfile(ProfileState& state, core::IniFile& userIni, const core::TDVDItem& task,
                     const QString& name) {
    // The slots are read before any write, because the shift below overwrites the sections it
    // reads from.
    const QList<UserProfileSlot> stored = ReadUserSlots(userIni);
    // A task that used a user profile is stored against that profile's catalogue base, so
    // the next start still finds the extension, label, icon and lists.
    const int base = CatalogueBase(state, task.Index);
    // Without a known base, the task's own index is stored as is.
    const int storedIndex = base >= 0 ? base : task.Index;
    bool written = true;
    // The bottom section is written first: Save_N gets the old Save_N-1, down to Save_2 getting
    // the old Save_1; the old Save_N drops out. Each write call sits left of &&, so every write
    // runs even after a failure.
    for (int n = ProfileState::MaxUserProfiles - 1; n >= 1; --n)
        written = userIni.WriteValues(UserSlotSection(n + 1), SlotValues(stored[n - 1])) && written;

    UserProfileSlot newest;
    newest.Index = storedIndex;
    newest.Name = name;
    newest.categoryid = UserCategory;
    // The icon comes from the stored index's profile; when At finds none, it stays empty.
    if (const TFormat* baseProfile = state.At(storedIndex))
        newest.Icon = baseProfile->Icon;
    newest.Width = task.Width;
    newest.Height = task.Height;
    newest.Video_Bitrate = task.Video_Bitrate;
    newest.Frame_Rate = task.Frame_Rate;
    newest.Sample_Rate = task.Sample_Rate;
    newest.Audio_Bitrate = task.Audio_Bitrate;
    newest.Channels = task.Channels;
    newest.Interpolation = task.Interpolation;
    newest.ResizeStyle = task.ResizeStyle;
    newest.Zoom = task.Zoom;
    newest.AudioEncoder = task.AudioEncoder;
    newest.VideoEncoder = task.VideoEncoder;
    newest.Norm = task.Norm;
    newest.Formate = task.Formate;
    written = userIni.WriteValues(UserSlotSection(1), SlotValues(newest)) && written;

    // In memory the older user profiles move up one place first; the base is then looked up
    // at the task's index, so an index naming a user profile reaches its newer neighbour.
    const int first = state.LastCatalogueIndex + 1;
    // The list grows only below the maximum; at the maximum, the shift overwrites the last user
    // profile, matching the dropped Save_N.
    if (state.UserProfileCount() < ProfileState::MaxUserProfiles)
        state.Formats.append(TFormat());
    // Copies from the end down to first + 1, so no entry is overwritten before it has moved.
    for (int i = state.Count() - 1; i >= first + 1; --i)
        state.Formats[i] = state.Formats[i - 1];
    TFormat f;
    if (const TFormat* baseProfile = state.At(storedIndex))
        f = *baseProfile;
    // base was taken before the shift, so it stays -1 when no catalogue base was found.
    f.BaseIndex = base;
    f.Name = name;
    f.categoryid = UserCategory;
    SetParameters(f, task);
    // The new profile takes the first user index, matching Save_1 in the file.
    state.Formats[first] = f;
    // Only the file writes decide the result; the in-memory list has changed in either case.
    return written;
}

} // namespace quavix::profiles
