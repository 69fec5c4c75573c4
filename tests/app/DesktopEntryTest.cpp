// The desktop entry offers the program for the files its open dialog accepts, by their
// MIME types, and starts it with every chosen file.
#include "conversion/OpenDialogFilters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QMimeDatabase>
#include <QSet>
#include <QTextStream>

namespace {

// Key=value lines of the [Desktop Entry] group.
QMap<QString, QString> ReadEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'=') && !line.startsWith(u'#'))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return keys;
}

std::string Text(const QSet<QString>& items) {
    QStringList sorted(items.begin(), items.end());
    sorted.sort();
    return sorted.join(u' ').toStdString();
}

QSet<QString> Split(const QString& list) {
    QSet<QString> items;
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts))
        items.insert(item);
    return items;
}

// The media types of the extensions the "all supported" entry of the open dialog lists.
// Types of other kinds that share an extension (translations for ".ts", object files for
// ".mod", cue sheets) are not offered; a few containers are registered as application/*.
QSet<QString> MediaTypesOfOpenDialog() {
    static const QSet<QString> mediaApplicationTypes{"application/vnd.ms-asf",
                                                     "application/vnd.rn-realmedia",
                                                     "application/mxf", "application/ram"};
    QMimeDatabase db;
    QSet<QString> types;
    const auto filters = quavix::conversion::OpenDialogFilters();
    for (const QString& pattern : filters[quavix::conversion::kFilterAllSupported].Patterns) {
        const QString name = QStringLiteral("clip") + pattern.mid(1);
        for (const QMimeType& type : db.mimeTypesForFileName(name)) {
            const QString n = type.name();
            if (n.startsWith("video/") || n.startsWith("audio/") ||
                mediaApplicationTypes.contains(n))
                types.insert(n);
        }
    }
    return types;
}

} // namespace

TEST(DesktopEntry, OffersTheOpenDialogsTypesAndTakesEveryFile) {
    const auto entry = ReadEntry(QStringLiteral(QUAVIX_SOURCE_DIR) + "/packaging/quavix.desktop");
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_FALSE(entry.value("Name").isEmpty());
    EXPECT_TRUE(entry.value("Name[ja]").contains(QStringLiteral("動画変換")));
    EXPECT_EQ(entry.value("Icon"), "quavix");
    // %F: several files start one program with all of them, each a task.
    EXPECT_EQ(entry.value("Exec"), "quavix %F");

    const QSet<QString> offered = Split(entry.value("MimeType"));
    const QSet<QString> expected = MediaTypesOfOpenDialog();
    ASSERT_GT(expected.size(), 20);
    EXPECT_EQ(Text(offered - expected), "") << "offered but not opened by the dialog";
    EXPECT_EQ(Text(expected - offered), "") << "opened by the dialog but not offered";
    // The common kinds are there at all (the database answered as expected).
    for (const char* type : {"video/mp4", "video/x-matroska", "video/x-msvideo", "audio/mpeg",
                             "audio/flac", "video/mp2t"})
        EXPECT_TRUE(offered.contains(type)) << type;
}
