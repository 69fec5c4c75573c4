/*
 * Implements the `subtitles` command and the `--subtitle` choice. CliSubtitles reads one file
 * through MakeSub into a scratch task, then prints its cues either as an indented JSON array or as
 * one line per cue followed by a count. AddSubtitleToTasks makes the path absolute once and then
 * adds it to the tasks' subtitle pick lists in list order.
 */
#include "app/CliSubtitles.h"

#include "app/CliCommands.h"
#include "conversion/MakeSub.h"
#include "conversion/SubtitlePickList.h"
#include "core/TimeText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quavix::app {

namespace {

QJsonObject CueToJson(const core::TMySub& cue) {
    const QFont& f = cue.Font.font;
    // Name is the first font family, or an empty text when the font lists none; Color is the
    // uppercase "#RRGGBB" form.
    const QJsonObject font{{QStringLiteral("Name"), f.families().value(0)},
                           {QStringLiteral("Size"), f.pixelSize()},
                           {QStringLiteral("Color"), cue.Font.color.name(QColor::HexRgb).toUpper()},
                           {QStringLiteral("Bold"), f.bold()},
                           {QStringLiteral("Italic"), f.italic()},
                           {QStringLiteral("Underline"), f.underline()}};
    return QJsonObject{{QStringLiteral("Style"), cue.Style},
                       {QStringLiteral("Start"), static_cast<qint64>(cue.Start)},
                       {QStringLiteral("Ends"), static_cast<qint64>(cue.Ends)},
                       {QStringLiteral("Font"), font},
                       {QStringLiteral("Alignment"), cue.Alignment},
                       {QStringLiteral("scale"), cue.scale},
                       {QStringLiteral("Text"), cue.Text}};
}

// "hh:mm:ss.mmm" for the plain listing.
QString TimeWithMilliseconds(int64_t us) {
    // The millisecond part is us / 1000 mod 1000, padded to three digits: 1234567 us gives ".234".
    return core::MicrosecondsToTimeText(us) +
           QStringLiteral(".%1").arg(us / 1000 % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

int CliSubtitles(const QStringList& files, bool json, QTextStream& out, QTextStream& err) {
    if (files.size() != 1) {
        err << "subtitles: exactly one file expected\n";
        return kCliUsage;
    }
    core::TDVDItem task;
    QString reason;
    // The path is made absolute before reading; on failure MakeSub's reason is passed on to err.
    if (!conversion::MakeSub(QFileInfo(files[0]).absoluteFilePath(), task, false, &reason)) {
        err << "subtitles: " << reason << "\n";
        return kCliFailed;
    }
    if (json) {
        QJsonArray list;
        for (const core::TMySub& cue : task.SubText)
            list.append(CueToJson(cue));
        // A file with no cues prints "[]".
        out << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
        return kCliOk;
    }
    for (const core::TMySub& cue : task.SubText) {
        QString text = cue.Text;
        // Line breaks inside a cue become " | ", so each cue stays on a single output line.
        text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
        out << TimeWithMilliseconds(cue.Start) << " --> " << TimeWithMilliseconds(cue.Ends) << "  ["
            << cue.Style << "]  " << text << "\n";
    }
    // The count line is printed even when there are no cues.
    out << task.SubText.size() << " cues\n";
    return kCliOk;
}

// Stops at the first task whose read fails; the tasks before it keep the added file. An empty task
// list returns true.
bool AddSubtitleToTasks(core::TaskList& tasks, const QString& file, QTextStream& err) {
    const QString path = QFileInfo(file).absoluteFilePath();
    for (const auto& item : tasks) {
        core::TDVDItem* task = item.get();
        conversion::PickListEntries pick{task->Subtitle_list, task->Subtitle_index};
        const conversion::SubtitleFileOutcome outcome =
            conversion::AddSubtitleFile(*task, pick, path);
        if (!outcome.Read) {
            err << "--subtitle: " << outcome.Reason << "\n";
            return false;
        }
    }
    return true;
}

} // namespace quavix::app
