/*
 * Loads a subtitle file into a task's cues. It checks the size, decodes the bytes to text and
 * splits the lines. It then reads them as SubRip or Advanced SubStation, chosen by the file
 * suffix.
 */
#include "conversion/MakeSub.h"

#include "conversion/SubtitleParsers.h"
#include "conversion/SubtitleTextDecoder.h"

#include <QFile>
#include <QFileInfo>

namespace quavix::conversion {

namespace {

bool Fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

bool MakeSub(const QString& fileName, core::TDVDItem& task, bool utf8, QString* error) {
    // The cues are cleared first, so every failing return leaves the task with no cues.
    task.SubText.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot open ") + fileName + QStringLiteral(": ") +
                               file.errorString());
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kSubtitleFileLimit)
        return Fail(error, fileName + QStringLiteral(": too large for a subtitle file"));
    const QByteArray bytes = file.readAll();
    const DecodedSubtitleText decoded = SubtitleTextDecoder::Decode(bytes, utf8);
    if (!decoded.Ok)
        return Fail(error, fileName + QStringLiteral(": ") + decoded.Error);
    const QStringList lines = SplitSubtitleLines(decoded.Text);
    const bool subRip =
        QFileInfo(fileName).suffix().compare(QLatin1String("srt"), Qt::CaseInsensitive) == 0;
    SubtitleRead read = subRip ? ReadSubRip(lines) : ReadAdvancedSubStation(lines);
    if (!read.Ok)
        return Fail(error, fileName + QStringLiteral(": ") + read.Error);
    task.SubText = std::move(read.Cues);
    return true;
}

} // namespace quavix::conversion
