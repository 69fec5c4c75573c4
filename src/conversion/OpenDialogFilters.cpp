/*
 * Builds the open dialog's twelve filter entries from space-separated extension strings. The first
 * three entries combine lists and show their patterns inside their own text. FilterName strips a
 * trailing parenthesised list from that text, and QtFilterLine rebuilds it in the form a Qt dialog
 * reads.
 */
#include "conversion/OpenDialogFilters.h"

namespace quavix::conversion {

namespace {

const char* const kVideoExtensions =
    ".webm .divx .avi .mp4 .mpg .mpeg .vob .3gp .3g2 .wmv .asf .rm .rmvb .dat .mov .flv .f4v "
    ".dvr-ms .h.264 .mts .m2ts .m2t .tp .trp .ts .mkv .tivo .mka .m4v";
const char* const kAudioExtensions =
    ".mp3 .wav .mod .tod .m4a .m4b .m4p .m4r .wma .aac .ac3 .ogg .aif .aiff .mpa .flac .au .cue "
    ".dv .nsv .ra .ram .aa .aax .amr .mp2 .ape";
const char* const kExtraAllExtensions = ".wtv .ogv .mxf .vro";

// Each extension gets a leading "*", so ".mp4" becomes "*.mp4". SkipEmptyParts drops empty pieces
// left by leading, trailing or doubled spaces.
QStringList Patterns(const QString& extensions) {
    QStringList patterns;
    for (const QString& ext : extensions.split(u' ', Qt::SkipEmptyParts))
        patterns << u'*' + ext;
    return patterns;
}

// "*.a;*.b;" as the first three entries show their patterns.
QString Shown(const QStringList& patterns) {
    QString text;
    for (const QString& p : patterns)
        text += p + u';';
    return text;
}

OpenDialogFilter Entry(const QString& text, const QString& extensions) {
    return {text, Patterns(extensions)};
}

} // namespace

QList<OpenDialogFilter> OpenDialogFilters() {
    const QString video = QLatin1String(kVideoExtensions);
    const QString audio = QLatin1String(kAudioExtensions);
    // The extra extensions come first, then video, then audio. This order is the one shown in the
    // first entry's text.
    const QStringList all =
        Patterns(QLatin1String(kExtraAllExtensions) + u' ' + video + u' ' + audio);
    const QStringList videoPatterns = Patterns(video);
    const QStringList audioPatterns = Patterns(audio);
    return {
        {QStringLiteral("すべてのサポートフォーマット") + u'(' + Shown(all) + u')', all},
        {QStringLiteral("すべてのサポートビデオフォーマット") + u'(' + Shown(videoPatterns) + u')',
         videoPatterns},
        {QStringLiteral("すべてのサポートオーディオフォーマット") + u'(' + Shown(audioPatterns) +
             u')',
         audioPatterns},
        Entry(QStringLiteral("Apple Video file (*.m4v)"), QStringLiteral(".m4v")),
        Entry(QStringLiteral("Apple Music files (*.m4a;*.m4b;*.m4p;*.m4r)"),
              QStringLiteral(".m4a .m4b .m4p .m4r")),
        Entry(QStringLiteral("Apple Ringtome (*.m4r)"), QStringLiteral(".m4r")),
        Entry(QStringLiteral("Quick Time files (*.mov)"), QStringLiteral(".mov")),
        Entry(QStringLiteral("Windows Media video (*.wmv;*.asf)"), QStringLiteral(".wmv .asf")),
        Entry(QStringLiteral("マイクロソフトデジタルビデオレコーダー (*.dvr-ms)"),
              QStringLiteral(".dvr-ms")),
        Entry(QStringLiteral("ロスレスオーディオファイル (*.wav;*.ape;*.flac)"),
              QStringLiteral(".wav .ape .flac")),
        Entry(QStringLiteral("High-definition files (*.mts;*.ts;*.m2ts;*.m2t;*.tp;*.trp)"),
              QStringLiteral(".mts .ts .m2ts .m2t .tp .trp")),
        {QStringLiteral("すべてのファイル (*.*)"), {QStringLiteral("*")}},
    };
}

// Only a final parenthesised group is cut off: "Quick Time files (*.mov)" gives "Quick Time
// files". A text starting with "(" has open == 0 and is kept whole, apart from trimming.
QString FilterName(const OpenDialogFilter& filter) {
    QString name = filter.Text;
    if (name.endsWith(u')')) {
        const qsizetype open = name.lastIndexOf(u'(');
        if (open > 0)
            name.truncate(open);
    }
    return name.trimmed();
}

QString QtFilterLine(const OpenDialogFilter& filter) {
    // Qt reads the patterns from the last parentheses of the line.
    return FilterName(filter) + QStringLiteral(" (") + filter.Patterns.join(u' ') + u')';
}

} // namespace quavix::conversion
