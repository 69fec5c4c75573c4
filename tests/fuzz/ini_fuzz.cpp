// Fuzz target for the settings files ("Se001.ini", "User.ini", "Download.ini"): any bytes
// decode and parse; writing the text back and reading it again changes nothing, and a key
// set is read back as set, also after a round trip through the text.
#include "FuzzCheck.h"
#include "core/IniDocument.h"
#include "core/IniFile.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace {

using quavix::core::IniDocument;

void CheckSetValue(const IniDocument& doc, const QString& section, const QString& key) {
    const QString value = QStringLiteral("value 1.5 \"x\"");
    IniDocument edited = doc;
    edited.SetValue(section, key, value);
    FUZZ_CHECK(edited.Value(section, key) == value);
    FUZZ_CHECK(edited.HasSection(section));
    const IniDocument again = IniDocument::Parse(edited.ToText());
    FUZZ_CHECK(again.Value(section, key) == value);
    // Every other key of the section keeps its value.
    for (const QString& other : doc.Keys(section)) {
        if (other.compare(key, Qt::CaseInsensitive) != 0)
            FUZZ_CHECK(again.Value(section, other) == doc.Value(section, other));
    }
    edited.RemoveKey(section, key);
    qsizetype copies = 0;
    for (const QString& k : doc.Keys(section))
        copies += k.compare(key, Qt::CaseInsensitive) == 0;
    FUZZ_CHECK(!edited.Value(section, key) || copies > 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const IniDocument doc = IniDocument::Parse(quavix::core::IniFile::DecodeText(bytes));
    const QString text = doc.ToText();
    FUZZ_CHECK(IniDocument::Parse(text).ToText() == text);

    const QStringList sections = doc.Sections();
    // The download list reads every key of "Download" as a file name and its page.
    for (const QString& key : doc.Keys(QStringLiteral("Download")))
        FUZZ_CHECK(doc.Value(QStringLiteral("Download"), key).has_value());
    for (qsizetype i = 0; i < sections.size() && i < 4; ++i) {
        const QStringList keys = doc.Keys(sections[i]);
        if (!keys.isEmpty())
            CheckSetValue(doc, sections[i], keys.first());
        CheckSetValue(doc, sections[i], QStringLiteral("QuavixFuzzKey"));
    }
    CheckSetValue(doc, QStringLiteral("Setup"), QStringLiteral("UpdateURL"));

    if (!sections.isEmpty()) {
        IniDocument removed = doc;
        removed.RemoveSection(sections.first());
        FUZZ_CHECK(!removed.HasSection(sections.first()));
    }
    return 0;
}
