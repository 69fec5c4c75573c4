/*
 * Describes each key of the Setup section in one table, and reads and writes them through
 * SetupSettings. Each call finds the name case-insensitively, checks the type it is asked for,
 * works out the default from the key's DefaultKind and the folders, and then goes to the IniFile.
 * Nothing is cached, so each read loads the settings file again.
 */
#include "core/SetupKeys.h"

#include <QDir>
#include <stdexcept>

namespace quavix::core {

namespace {
using T = SettingType;
using D = DefaultKind;

// Each entry gives the name as written to the file, its type, how its default is formed, the
// default text and a description. AppDirPlus and WorkDirPlus add the text to a folder,
// ProcessorsMinusOne and OutputFolder ignore it, and Fixed uses it as it is.
constexpr SetupKey kKeys[] = {
    {"BatchCount", T::Integer, D::Fixed, "0", "files converted at once; 0 = automatic"},
    {"CpuCore", T::Integer, D::ProcessorsMinusOne, "", "encoder threads - 1 (list index)"},
    {"ThreadMode", T::Integer, D::Fixed, "3", "worker priority 0 idle .. 5 highest"},
    {"Sound", T::Boolean, D::Fixed, "1", "play a sound when a batch ends"},
    {"SoundFile", T::String, D::AppDirPlus, "Complete.wav", "the wave file played"},
    {"Updata", T::Boolean, D::Fixed, "1", "automatic update checks on"},
    {"Autoupdata", T::Integer, D::Fixed, "0", "update interval: 0 day, 1 week, 2 month"},
    {"Date", T::String, D::Fixed, "2010-02-02", "day of the last start (YYYY-MM-DD)"},
    {"Date_count", T::Integer, D::Fixed, "0", "days with a start since the last check"},
    {"LoadDVDTip", T::Boolean, D::Fixed, "1", "show the DVD load-mode dialog"},
    {"LoadDVDMode", T::Boolean, D::Fixed, "1", "DVD load mode"},
    {"Download_Thread", T::Integer, D::Fixed, "10", "maximum-tasks list index"},
    {"OutputDIR", T::String, D::OutputFolder, "", "output folder"},
    {"Merge_Tip", T::String, D::Fixed, "0", "\"1\" once the merge tip was shown"},
    {"DownFilePath", T::String, D::WorkDirPlus, "Download_Video/", "download folder"},
    {"LinkService", T::String, D::Fixed, "", "video-link service address; empty: our own"},
    {"FtpHostname", T::String, D::Fixed, "", "FTP server"},
    {"FtpPort", T::String, D::Fixed, "21", "FTP port"},
    {"Ftpusername", T::String, D::Fixed, "", "FTP user"},
    {"FtpDir", T::String, D::Fixed, "", "FTP folder"},
    {"AutoFtp", T::Boolean, D::Fixed, "0", "upload new files after a batch"},
    {"Ftppassword", T::String, D::Fixed, "", "FTP password"},
    {"FtpTls", T::Boolean, D::Fixed, "1", "explicit TLS when the FTP server offers it"},
    {"UpdateURL", T::String, D::Fixed, "", "address of the update file; empty: no check"},
};
} // namespace

std::span<const SetupKey> SetupKeyTable() {
    return kKeys;
}

const SetupKey* FindSetupKey(const QString& name) {
    for (const SetupKey& key : kKeys) {
        // Names compare without regard to case, so "sound" finds "Sound"; the pointer refers to
        // the static table and stays valid for the whole run.
        if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

// The settings file sits directly in the working folder, whose text ends with "/".
SetupSettings::SetupSettings(const AppPaths& paths, int processorCount)
    : m_paths(paths), m_processors(processorCount),
      m_file(paths.WorkDir + kSettingsFileName) {}

const SetupKey& SetupSettings::Key(const QString& name, SettingType expected) const {
    const SetupKey* key = FindSetupKey(name);
    // A key outside the table or read with the wrong type is a programming error.
    if (!key || key->type != expected)
        throw std::logic_error("unknown Setup key or wrong type: " + name.toStdString());
    return *key;
}

// Unlike Key, this does not check the type; it serves the typed readers after Key has done so.
QString SetupSettings::DefaultText(const QString& name) const {
    const SetupKey* key = FindSetupKey(name);
    if (!key)
        throw std::logic_error("unknown Setup key: " + name.toStdString());
    const QString text = QString::fromUtf8(key->defaultText);
    switch (key->kind) {
    case DefaultKind::Fixed:
        return text;
    case DefaultKind::ProcessorsMinusOne:
        // With 8 processors the default is "7"; with 1, or a count of 0, it is "0".
        return QString::number(std::max(0, m_processors - 1));
    case DefaultKind::AppDirPlus:
        return m_paths.AppDir + text;
    case DefaultKind::WorkDirPlus:
        return m_paths.WorkDir + text;
    case DefaultKind::OutputFolder: {
        const QString out = m_paths.WorkDir + QStringLiteral("OutputVideo/");
        // Checked on every call, so the output folder default changes as soon as OutputVideo/
        // appears or disappears.
        return QDir(out).exists() ? out : m_paths.AppDir;
    }
    }
    // Reached only for a kind value outside the listed enumerators.
    return text;
}

QString SetupSettings::ReadString(const QString& name) const {
    const SetupKey& key = Key(name, SettingType::String);
    // The name passed on is the table's spelling, whatever case the caller used; an existing key
    // in the file keeps its own spelling.
    return m_file.ReadString(kSetupSection, QLatin1String(key.name), DefaultText(name));
}

int SetupSettings::ReadInteger(const QString& name) const {
    const SetupKey& key = Key(name, SettingType::Integer);
    return m_file.ReadInteger(kSetupSection, QLatin1String(key.name),
                              DefaultText(name).toInt());
}

bool SetupSettings::ReadBool(const QString& name) const {
    const SetupKey& key = Key(name, SettingType::Boolean);
    // Any default text other than "0" makes the default true.
    return m_file.ReadBool(kSetupSection, QLatin1String(key.name), DefaultText(name) != "0");
}

bool SetupSettings::WriteString(const QString& name, const QString& value) {
    const SetupKey& key = Key(name, SettingType::String);
    return m_file.WriteString(kSetupSection, QLatin1String(key.name), value);
}

bool SetupSettings::WriteInteger(const QString& name, int value) {
    const SetupKey& key = Key(name, SettingType::Integer);
    return m_file.WriteInteger(kSetupSection, QLatin1String(key.name), value);
}

bool SetupSettings::WriteBool(const QString& name, bool value) {
    const SetupKey& key = Key(name, SettingType::Boolean);
    return m_file.WriteBool(kSetupSection, QLatin1String(key.name), value);
}

} // namespace quavix::core
