/*
 * Reads and writes settings by loading the whole file into an IniDocument on every call. Writes
 * then store the edited document back through QSaveFile. Reads fall back to the caller's default
 * when the key is missing or its text does not parse. Writes stop when the file exists but cannot
 * be read, and leave the reason in m_lastError.
 */
#include "core/IniFile.h"

#include "core/Numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace quavix::core {

QString IniFile::ReadText(const QString& path, bool* ok) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (ok)
        *ok = true;
    return DecodeText(bytes);
}

QString IniFile::DecodeText(const QByteArray& bytes) {
    // A byte-order mark FF FE means UTF-16 little-endian and FE FF big-endian; the two mark bytes
    // are dropped before decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Bytes without a byte-order mark are taken as UTF-8.
    return QString::fromUtf8(bytes);
}

IniDocument IniFile::Load(bool* ok) const {
    bool readable = false;
    // A missing or unreadable file parses as an empty document.
    IniDocument doc = IniDocument::Parse(ReadText(m_path, &readable));
    // A file that exists but cannot be read must not be replaced by the few keys written.
    if (ok)
        *ok = readable || !QFileInfo::exists(m_path);
    return doc;
}

bool IniFile::Refuse() {
    m_lastError = QStringLiteral("cannot read ") + m_path;
    return false;
}

bool IniFile::Store(const IniDocument& doc) {
    const QFileInfo info(m_path);
    // Creates the parent folder when it is missing; a folder that already exists passes.
    if (!QDir().mkpath(info.absolutePath())) {
        m_lastError = QStringLiteral("cannot create folder ") + info.absolutePath();
        return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    // The file is always written as UTF-8 without a byte-order mark and with CRLF line ends, so a
    // UTF-16 file becomes UTF-8 after its first write.
    const QByteArray bytes = doc.ToText().toUtf8();
    // A short write or a failed commit discards the temporary file, leaving the file on disk as it
    // was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_lastError = file.errorString();
        file.cancelWriting();
        return false;
    }
    m_lastError.clear();
    return true;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return Load().Value(section, key).value_or(def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const int64_t v = ReadInt64(section, key, def);
    // An out-of-range value such as "3000000000" gives the default instead of being cut down.
    return (v < INT32_MIN || v > INT32_MAX) ? def : static_cast<int>(v);
}

int64_t IniFile::ReadInt64(const QString& section, const QString& key, int64_t def) const {
    const auto text = Load().Value(section, key);
    if (!text)
        return def;
    bool ok = false;
    const QString t = text->trimmed();
    // Hexadecimal "0x" values are integers for the system's own INI reader too.
    const qlonglong v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                            ? t.mid(2).toLongLong(&ok, 16)
                            : t.toLongLong(&ok, 10);
    return ok ? v : def;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const auto text = Load().Value(section, key);
    if (!text)
        return def;
    bool ok = false;
    // ParseReal takes "," as the decimal point, so "1,5" reads as 1.5.
    const double v = ParseReal(*text, &ok);
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any non-zero integer is true: "2" reads true, "0" reads false.
    return ReadInt64(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    bool ok = false;
    // Each single-key write loads and stores the whole file; WriteValues does the same once for
    // many keys.
    IniDocument doc = Load(&ok);
    if (!ok)
        return Refuse();
    doc.SetValue(section, key, value);
    return Store(doc);
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int64_t value) {
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    // Booleans are stored as "1" or "0", which ReadBool reads back.
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteFloat(const QString& section, const QString& key, double value) {
    return WriteString(section, key, FormatReal(value));
}

bool IniFile::WriteValues(const QString& section, const QList<QPair<QString, QString>>& values) {
    bool ok = false;
    IniDocument doc = Load(&ok);
    if (!ok)
        return Refuse();
    for (const auto& [key, value] : values)
        doc.SetValue(section, key, value);
    return Store(doc);
}

bool IniFile::SectionExists(const QString& section) const {
    return Load().HasSection(section);
}

QStringList IniFile::ReadSections() const {
    return Load().Sections();
}

QStringList IniFile::ReadSection(const QString& section) const {
    return Load().Keys(section);
}

bool IniFile::EraseSection(const QString& section) {
    bool ok = false;
    IniDocument doc = Load(&ok);
    if (!ok)
        return Refuse();
    // When there is nothing to remove, the call succeeds without touching the file, so a missing
    // file is not created.
    if (!doc.RemoveSection(section))
        return true;
    return Store(doc);
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
    bool ok = false;
    IniDocument doc = Load(&ok);
    if (!ok)
        return Refuse();
    // As in EraseSection, a key that is absent leaves the file unwritten.
    if (!doc.RemoveKey(section, key))
        return true;
    return Store(doc);
}

} // namespace quavix::core
