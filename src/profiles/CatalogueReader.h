#pragma once
// Reader of the profile catalogue "format.dat": a line-oriented format where only the
// positions of the lines matter, not the tag names. Pure functions over text, plus a thin
// file wrapper that decodes the bytes.
#include "profiles/TFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace quavix::profiles {

struct CatalogueParse {
    // Records read so far; after a grammar error the last one may be half filled.
    QList<TFormat> Formats;
    // False when the text does not fit the grammar (the rest of the set-up is then skipped).
    bool Complete = false;
    QString Error;
};

// Parses catalogue text. Line 0 is never read; products start on line 1 and the list ends
// with a line holding "</Product>" where a product header is expected.
CatalogueParse ParseCatalogue(const QString& text);

// UTF-8 or UTF-16 (either byte order) chosen by the byte-order mark; UTF-8 without one.
QString DecodeCatalogueBytes(const QByteArray& bytes);

// Reads and decodes the file; nullopt when it cannot be opened or read.
std::optional<QString> ReadCatalogueFile(const QString& path);

// Stable sort by category, then the category ids are renumbered into picker pages so that
// the k-th distinct file id (smallest 2) becomes page k + 1.
void SortCatalogue(QList<TFormat>& formats);

} // namespace quavix::profiles
