/*
 * Translates a task record into the engine's input and output options. GetInputOptions builds the
 * source's option text on its own. GetOutputOptions passes a draft through the steps returned by
 * OutputSteps, in order, and ToEngine copies the result into the engine's structure.
 */
#include "conversion/OptionBuilder.h"

#include "conversion/OptionTextTools.h"
#include "conversion/OutputSteps.h"

#include <QFileInfo>

namespace quavix::conversion {

using profiles::CodecKind;

engine::TOutputOptions OutputBuild::ToEngine() const {
    engine::TOutputOptions out;
    out.FileName = FileName.toStdString();
    out.Options = Options.toStdString();
    out.VideoInputHook = VideoInputHook;
    out.VideoOutputHook = VideoOutputHook;
    return out;
}

// Each row lists up to seven codec names, and unused slots stay null, so the check skips them. The
// first row with an exact, case-sensitive match gives its divisor; any codec in no row gets 300.
double BuilderRateDivisor(const QString& codec) {
    static const struct {
        const char* names[7];
        double divisor;
    } table[] = {
        {{"h264", "libx264", "avc1"}, 288},
        {{"h265", "libx265", "vp9", "libvpx-vp9"}, 576},
        {{"mpeg4", "xvid", "divx", "wmv1", "wmv2", "wmv3", "msmpeg4"}, 172.8},
        {{"mpeg1", "mpeg2"}, 115.2},
    };
    for (const auto& row : table) {
        for (const char* name : row.names) {
            if (name && codec == QLatin1String(name))
                return row.divisor;
        }
    }
    return 300;
}

// Only the last two characters are read, with one leading comma dropped: ",3" gives 3, "12" gives
// 12, and anything that is not a number gives 0.
int TrailingStreamNumber(const QString& entry) {
    QString tail = entry.right(2);
    if (tail.startsWith(u','))
        tail.remove(0, 1);
    bool ok = false;
    const int number = tail.trimmed().toInt(&ok);
    return ok ? number : 0;
}

OptionBuilder::OptionBuilder(BuildContext context) : m_ctx(std::move(context)) {}

QString OptionBuilder::FindOutputFormatCodec(const QString& name, CodecKind kind) const {
    return m_ctx.Codecs.DefaultCodec(name, kind);
}

TInputOptions OptionBuilder::GetInputOptions(const core::TDVDItem& task,
                                             const QString& forcedFormat) {
    TInputOptions input;
    input.FileName = task.S_file;
    if (!forcedFormat.isEmpty())
        input.Options += QStringLiteral(" -f ") + forcedFormat;
    // Pure audio files: a cover picture must not become a video stream.
    static const QStringList audioOnly =
        QStringLiteral("aac ac3 mp2 mp3 wav wma mka au aiff flac").split(u' ');
    // The suffix is compared in lower case, so "SONG.MP3" also gets -vn.
    if (audioOnly.contains(QFileInfo(task.S_file).suffix().toLower()))
        input.Options += QStringLiteral(" -vn");
    if (task.StartTime > 0)
        input.Options += QStringLiteral(" -ss ") + DecimalText(double(task.StartTime) / 1000000);
    return input;
}

OutputBuild OptionBuilder::GetOutputOptions(core::TDVDItem& t) const {
    // A task with the "---" profile or in the Done state gets a default-constructed build. Any
    // other task clears Empty and then has each step edit the draft in turn.
    if (t.PROFILE == QLatin1String("---") || t.State == QLatin1String("Done"))
        return {};
    OutputDraft draft(m_ctx, t);
    draft.Out.Empty = false;
    for (const OutputStep step : OutputSteps())
        step(draft);
    return draft.Out;
}

} // namespace quavix::conversion
