#pragma once
// An INI text held as lines, so editing one key keeps every other line, comment and the
// order of the file. Section and key names compare without regard to case.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace quavix::core {

class IniDocument {
public:
    static IniDocument Parse(const QString& text);
    QString ToText() const;

    // The value of the first matching key of the first matching section, trimmed and
    // with one pair of surrounding double quotes removed.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);
    bool RemoveKey(const QString& section, const QString& key);
    bool RemoveSection(const QString& section);

    bool HasSection(const QString& section) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

private:
    struct Line {
        QString text;
        QString section; // section the line belongs to ("" before the first header)
        QString key;     // empty when the line is no key=value line
        bool header = false;
    };
    int FindHeader(const QString& section) const;
    int FindKey(const QString& section, const QString& key) const;

    QList<Line> m_lines;
};

} // namespace quavix::core
