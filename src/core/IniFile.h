#pragma once
// A settings file on disk. Nothing is cached: every call opens the file, reads or writes
// a few keys and closes it, so several windows writing the same file never see stale
// values. Writes go to a temporary file that replaces the old one, so an interrupted
// write never leaves a half-written file behind.
#include "core/IniDocument.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quavix::core {

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    int64_t ReadInt64(const QString& section, const QString& key, int64_t def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;
    // Any non-zero integer reads as true; a value that is no integer gives the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int64_t value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteFloat(const QString& section, const QString& key, double value);
    // Several keys of one section in a single write.
    bool WriteValues(const QString& section, const QList<QPair<QString, QString>>& values);

    bool SectionExists(const QString& section) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // key names in file order
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // Why the last write failed, for messages and logs.
    const QString& LastError() const { return m_lastError; }

    // Reads a whole file as text: UTF-8 (with or without a byte-order mark) or UTF-16
    // with a byte-order mark. A missing or unreadable file reads as empty.
    static QString ReadText(const QString& path, bool* ok = nullptr);
    // The same decoding over bytes already read.
    static QString DecodeText(const QByteArray& bytes);

private:
    IniDocument Load(bool* ok = nullptr) const;
    bool Refuse();
    bool Store(const IniDocument& doc);

    QString m_path;
    QString m_lastError;
};

} // namespace quavix::core
