/*
 * Parses INI text into one record per line, holding the original text, the section the line falls
 * under, its key and whether it is a header. Lookups scan these records, edits replace, insert or
 * remove records, and ToText joins the texts again. Untouched lines therefore come back unchanged
 * except that every line ends in CRLF.
 */
#include "core/IniDocument.h"

namespace quavix::core {

static bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

IniDocument IniDocument::Parse(const QString& text) {
    IniDocument doc;
    QString section;
    QString normalized = text;
    // CRLF is replaced first so that it becomes one break and not two; a lone CR then counts as a
    // break too.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // Text ending in a line break splits into a final empty item. Dropping it keeps ToText, which
    // adds CRLF after every line, from growing a blank line on each round trip.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& raw : lines) {
        Line line;
        line.text = raw;
        const QString t = raw.trimmed();
        // A header needs a "]" after the opening "["; text after the "]" is ignored, and "[]"
        // makes a section with an empty name.
        if (t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0) {
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.header = true;
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) &&
                   !t.startsWith(QLatin1Char('#'))) {
            // A line starting with "=" has no key; comment lines and blank lines never get one
            // either.
            const int eq = t.indexOf(QLatin1Char('='));
            if (eq > 0)
                line.key = t.left(eq).trimmed();
        }
        // Every line records the current section, including comments and blanks; lines before the
        // first header get "".
        line.section = section;
        doc.m_lines.append(line);
    }
    return doc;
}

QString IniDocument::ToText() const {
    QString out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += QLatin1String("\r\n");
    }
    return out;
}

int IniDocument::FindHeader(const QString& section) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        // Only the first header of a name counts for lookups; a later duplicate header is reached
        // only by RemoveSection and Sections.
        if (m_lines[i].header && SameName(m_lines[i].section, section))
            return i;
    }
    return -1;
}

int IniDocument::FindKey(const QString& section, const QString& key) const {
    const int header = FindHeader(section);
    if (header < 0)
        return -1;
    // The scan stops at the next header, so a key standing under a second header with the same
    // name is not found.
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i) {
        if (!m_lines[i].key.isEmpty() && SameName(m_lines[i].key, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const int i = FindKey(section, key);
    if (i < 0)
        return std::nullopt;
    const QString& text = m_lines[i].text;
    // Everything after the first "=" is the value, so "a = b=c" gives "b=c".
    QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    // A value that is a single '"' is kept as it is.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
        value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    // Line breaks inside a value would split it into lines of their own.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Line line{key + QLatin1Char('=') + clean, section, key, false};
    const int existing = FindKey(section, key);
    // An existing key keeps the spelling found in the file: with "Sound=1" present,
    // SetValue("sound", ...) writes "Sound=...". The rewritten line has no spaces around "=".
    if (existing >= 0) {
        line.section = m_lines[existing].section;
        line.key = m_lines[existing].key;
        line.text = line.key + QLatin1Char('=') + clean;
        m_lines[existing] = line;
        return;
    }
    int header = FindHeader(section);
    if (header < 0) {
        // A missing section is appended at the end of the document, with a header spelled as the
        // caller gave it.
        m_lines.append(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, {}, true});
        m_lines.append(line);
        return;
    }
    // After the last non-empty line of the section, so blank separators stay at its end.
    int insertAt = header + 1;
    // Example: header at index 3, "a=1" at 4, a blank at 5 and "[next]" at 6 give insertAt 5, so
    // the key goes before the blank. A section with no non-blank lines gets the key right after
    // its header.
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i) {
        if (!m_lines[i].text.trimmed().isEmpty())
            insertAt = i + 1;
    }
    line.section = m_lines[header].section;
    m_lines.insert(insertAt, line);
}

bool IniDocument::RemoveKey(const QString& section, const QString& key) {
    const int i = FindKey(section, key);
    if (i < 0)
        return false;
    m_lines.removeAt(i);
    return true;
}

bool IniDocument::RemoveSection(const QString& section) {
    bool removed = false;
    // Headers are searched again after each removal because indices shift; the loop ends only when
    // no section of that name, in any case, is left.
    for (int header = FindHeader(section); header >= 0; header = FindHeader(section)) {
        int end = header + 1;
        while (end < m_lines.size() && !m_lines[end].header)
            ++end;
        // Removes the header and every line up to the next header.
        m_lines.remove(header, end - header);
        removed = true;
    }
    return removed;
}

bool IniDocument::HasSection(const QString& section) const {
    return FindHeader(section) >= 0;
}

// Duplicate sections appear once per header, each with its header's spelling.
QStringList IniDocument::Sections() const {
    QStringList out;
    for (const Line& line : m_lines) {
        if (line.header)
            out.append(line.section);
    }
    return out;
}

// Keys come only from the first matching section, in file order, and a key written twice appears
// twice.
QStringList IniDocument::Keys(const QString& section) const {
    QStringList out;
    const int header = FindHeader(section);
    if (header < 0)
        return out;
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i) {
        if (!m_lines[i].key.isEmpty())
            out.append(m_lines[i].key);
    }
    return out;
}

} // namespace quavix::core
