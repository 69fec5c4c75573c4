#pragma once
// The keys of section "Setup" of Se001.ini in one table: every reader and writer goes
// through it, so a key's type and default are written down exactly once.
#include "core/AppPaths.h"
#include "core/IniFile.h"

#include <QString>
#include <span>

namespace quavix::core {

enum class SettingType { Integer, Boolean, String };

// How a default is formed; most are fixed texts, a few depend on the machine or folders.
enum class DefaultKind {
    Fixed,              // the text itself
    ProcessorsMinusOne, // number of processors - 1
    AppDirPlus,         // AppDir + text
    WorkDirPlus,        // WorkDir + text
    OutputFolder,       // WorkDir + "OutputVideo/" when it exists, else AppDir
};

struct SetupKey {
    const char* name;
    SettingType type;
    DefaultKind kind;
    const char* defaultText;
    const char* meaning;
};

std::span<const SetupKey> SetupKeyTable();
const SetupKey* FindSetupKey(const QString& name);

inline const QString kSettingsFileName = QStringLiteral("Se001.ini");
inline const QString kSetupSection = QStringLiteral("Setup");

// Typed access to section "Setup" of WorkDir + "Se001.ini".
class SetupSettings {
public:
    SetupSettings(const AppPaths& paths, int processorCount);

    QString DefaultText(const QString& key) const;

    QString ReadString(const QString& key) const;
    int ReadInteger(const QString& key) const;
    bool ReadBool(const QString& key) const;

    bool WriteString(const QString& key, const QString& value);
    bool WriteInteger(const QString& key, int value);
    bool WriteBool(const QString& key, bool value);

    IniFile& File() { return m_file; }

private:
    const SetupKey& Key(const QString& name, SettingType expected) const;

    AppPaths m_paths;
    int m_processors;
    IniFile m_file;
};

} // namespace quavix::core
