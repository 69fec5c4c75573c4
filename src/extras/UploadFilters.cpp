/*
 * Builds the add-files dialog's filters from a fixed table. Each entry gives its caption, and its
 * patterns come from the caption's last word unless the entry lists them itself; each pattern is
 * offered in lower and upper case.
 */
#include "extras/UploadFilters.h"

namespace quavix::extras {

namespace {

// Caption, and the patterns when they are not the ones the caption names.
struct Entry {
    const char16_t* Caption;
    const char16_t* Patterns;
};
// Only the all-supported-video entry lists its own patterns, which add *.WTV to the ones its
// caption shows.
constexpr Entry kEntries[] = {
    {u"AVI *.avi;*.avm;*.avs", nullptr},
    {u"MPEG *.mpg;*.mpeg;*.m1v;*.mp2;*.DAT", nullptr},
    {u"Windows Media *.wmv;*.wm;*.asf", nullptr},
    {u"DVD *.vob", nullptr},
    {u"WTV *.wtv", nullptr},
    {u"MicroSoft TV *.dvr-ms", nullptr},
    {u"RealMedia *.rm;*.rmvb", nullptr},
    {u"Flash Video *.flv;*.swf", nullptr},
    {u"QuickTime *.mov", nullptr},
    {u"Other Video Files *.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv;*.m2ts;*.mts", nullptr},
    {u"All Supported Audio Files  *.MP3;*.AAC;*.WAV;*.WMA;*.CDA;*.FLAC;*.M4A;*.MID;*.MKA;*.MP2;"
     u"*.MPA;*.MPC;*.APE;*.OFR;*.OGG;*.RA;*.WV;*.TTA;*.AC3;*.DTS",
     nullptr},
    {u"All Supported Video Files  *.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;"
     u"*.MP4;*.MPG;*.MPEG;*.DAT;*.OGM;*.VOB;*.RM;*.RMVB;*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS",
     u"*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;"
     u"*.WTV;*.OGM;*.VOB;*.RM;*.RMVB;*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS"},
    {u"All Files *.*", nullptr},
};

// The caption's last word holds its patterns; each in both cases, as file names on Linux
// are matched case by case.
QStringList PatternsOf(const QString& text) {
    QStringList patterns;
    // The last blank-separated word is the pattern list, so the double blank in the audio caption
    // does no harm; "DVD *.vob" gives *.vob and *.VOB.
    for (const QString& p :
         text.section(QLatin1Char(' '), -1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "*.*" is the same in both cases and is kept only once.
        for (const QString& form : {p.toLower(), p.toUpper()}) {
            if (!patterns.contains(form))
                patterns << form;
        }
    }
    return patterns;
}

} // namespace

QList<conversion::OpenDialogFilter> UploadDialogFilters() {
    QList<conversion::OpenDialogFilter> filters;
    for (const Entry& e : kEntries) {
        const QString caption = QString::fromUtf16(e.Caption);
        filters.append(
            {caption, PatternsOf(e.Patterns ? QString::fromUtf16(e.Patterns) : caption)});
    }
    return filters;
}

} // namespace quavix::extras
