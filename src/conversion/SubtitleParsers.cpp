/*
 * Reads SubRip and Advanced SubStation subtitle text into cues sorted by start time.
 * SplitSubtitleLines cuts the text into lines of bounded length. ReadSubRip walks number, timing
 * and text lines. ReadAdvancedSubStation reads the Script Info, styles and events sections in that
 * order, placing fields by their position in each Format line. Dialogue text loses its override
 * blocks, and its break codes become CRLF. Cues without readable times are dropped, and the rest
 * are stable-sorted.
 */
#include "conversion/SubtitleParsers.h"

#include "core/Numbers.h"
#include "core/TimeText.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace quavix::conversion {

namespace {

using core::TMySub;
using core::TMySubStyle;

// Faces the files name are often not installed here; the CJK face draws every script
// they carry.
const QString kFallbackFace = QStringLiteral("Noto Sans CJK JP");
const QString kSubRipFace = QStringLiteral("微软雅黑");
constexpr int kDefaultSize = 20;

// Every font lists the CJK face behind the one asked for, and any size below 1 becomes 1 pixel.
core::TSubFont MakeFont(const QString& face, int size, QColor color, bool bold, bool italic,
                        bool underline) {
    core::TSubFont f;
    f.font.setFamilies({face, kFallbackFace});
    f.font.setPixelSize(std::max(size, 1));
    f.font.setBold(bold);
    f.font.setItalic(italic);
    f.font.setUnderline(underline);
    f.color = color;
    return f;
}

bool IsBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

// The whole trimmed line must be an integer. value is written even when parsing fails, and then
// holds 0.
bool IsNumber(const QString& line, int* value = nullptr) {
    bool ok = false;
    const int v = line.trimmed().toInt(&ok);
    if (value)
        *value = v;
    return ok;
}

// "-3" is a number but not a cue number; a cue number must be 0 or above.
bool IsCueNumber(const QString& line) {
    int v = -1;
    return IsNumber(line, &v) && v >= 0;
}

// The position of a field: the number of commas before its name in the Format line.
int FieldPosition(const QString& formatLine, const QString& name) {
    // This counts the commas before the first place the name occurs in the line: in "Format: Name,
    // Fontname, Fontsize", Fontsize is at 2.
    const qsizetype at = formatLine.indexOf(name);
    return at < 0 ? -1 : static_cast<int>(formatLine.left(at).count(QLatin1Char(',')));
}

// A position of -1 or a line with too few fields gives an empty field.
QString FieldAt(const QStringList& fields, int position) {
    return position >= 0 && position < fields.size() ? fields[position].trimmed() : QString();
}

struct StylePositions {
    int Name = -1, Fontname = -1, Fontsize = -1, PrimaryColour = -1, Bold = -1, Italic = -1,
        Underline = -1, Alignment = -1;
};

StylePositions ReadStyleFormat(const QString& line) {
    StylePositions p;
    p.Name = FieldPosition(line, QStringLiteral("Name"));
    p.Fontname = FieldPosition(line, QStringLiteral("Fontname"));
    p.Fontsize = FieldPosition(line, QStringLiteral("Fontsize"));
    p.PrimaryColour = FieldPosition(line, QStringLiteral("PrimaryColour"));
    p.Bold = FieldPosition(line, QStringLiteral("Bold"));
    p.Italic = FieldPosition(line, QStringLiteral("Italic"));
    p.Underline = FieldPosition(line, QStringLiteral("Underline"));
    p.Alignment = FieldPosition(line, QStringLiteral("Alignment"));
    return p;
}

// A readable size below a million in magnitude is rounded to whole pixels; anything else becomes
// 20.
int ReadSize(const QString& field) {
    bool ok = false;
    const double size = field.toDouble(&ok);
    return ok && std::abs(size) < 1e6 ? static_cast<int>(core::RoundHalfEven(size)) : kDefaultSize;
}

TMySubStyle ReadStyle(const QString& line, const StylePositions& p) {
    // mid(7) drops "Style: ". Fields are split on every comma, with no quoting.
    const QStringList f = line.mid(7).trimmed().split(QLatin1Char(','));
    TMySubStyle style;
    style.name = FieldAt(f, p.Name);
    style.Style = MakeFont(FieldAt(f, p.Fontname), ReadSize(FieldAt(f, p.Fontsize)),
                           ParseAssColour(FieldAt(f, p.PrimaryColour)),
                           FieldAt(f, p.Bold) == QLatin1String("-1"),
                           FieldAt(f, p.Italic) == QLatin1String("-1"),
                           FieldAt(f, p.Underline) == QLatin1String("-1"));
    bool ok = false;
    const int alignment = FieldAt(f, p.Alignment).toInt(&ok);
    style.Alignment = ok ? alignment : 2;
    return style;
}

struct EventPositions {
    int Start = -1, End = -1, Style = -1, Text = -1;
};

// Field k of a dialogue line; the text field runs to the end of the line.
QString DialogueField(const QString& text, int position, bool toEnd) {
    // The function skips position commas and then takes one field, or the rest of the line. For
    // "0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi, there", position 9 with toEnd gives "Hi,
    // there", with its comma kept.
    if (position < 0)
        return {};
    qsizetype from = 0;
    for (int k = 0; k < position; ++k) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        if (comma < 0)
            return {};
        from = comma + 1;
    }
    if (toEnd)
        return text.mid(from);
    const qsizetype comma = text.indexOf(QLatin1Char(','), from);
    return text.mid(from, comma < 0 ? -1 : comma - from);
}

bool ReadDialogue(const QString& line, const EventPositions& p,
                  const std::vector<TMySubStyle>& styles, int playResY, TMySub& cue) {
    // mid(10) drops "Dialogue: ". The Format line counts its first field after "Format:" as 0, so
    // its positions line up with these fields.
    const QString text = line.mid(10);
    cue.Start = core::TimeTextToMicroseconds(DialogueField(text, p.Start, false).trimmed());
    cue.Ends = core::TimeTextToMicroseconds(DialogueField(text, p.End, false).trimmed());
    // A cue without readable times could never be shown at the right moment.
    if (cue.Start < 0 || cue.Ends < 0)
        return false;
    cue.Style = DialogueField(text, p.Style, false).trimmed();
    // A leading "*" on the style name is removed before the lookup.
    if (cue.Style.startsWith(QLatin1Char('*')))
        cue.Style.remove(0, 1);
    // A cue whose style is not among the read styles keeps the default font, white at size 20,
    // with alignment 2.
    cue.Font = MakeFont(kSubRipFace, kDefaultSize, Qt::white, false, false, false);
    cue.Alignment = 2;
    for (const TMySubStyle& s : styles) {
        if (s.name == cue.Style) {
            cue.Font = s.Style;
            cue.Alignment = s.Alignment;
            break;
        }
    }
    // scale carries the script's PlayResY, or 0 when the script gives none; SubRip cues always set
    // 0.
    cue.scale = playResY;
    cue.Text = CleanDialogueText(DialogueField(text, p.Text, true));
    return true;
}

SubtitleRead Failed(const QString& why) {
    SubtitleRead r;
    r.Error = why;
    return r;
}

} // namespace

QStringList SplitSubtitleLines(const QString& text) {
    // CRLF, LF and CR each end a line. The single empty piece left by a final line break is
    // dropped, and every line is cut to kSubtitleLineLimit characters.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(kBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.size() > kSubtitleLineLimit)
            line.truncate(kSubtitleLineLimit);
    }
    return lines;
}

QColor ParseAssColour(const QString& field) {
    // The last six characters are read as BBGGRR hex: "&H00FF8000" gives red 0x00, green 0x80 and
    // blue 0xFF. A pair that is not hex, or a field shorter than six characters, gives 255.
    const QString digits = field.right(6);
    auto hex = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    };
    auto channel = [&](qsizetype from) {
        const QString pair = digits.mid(from, 2);
        return digits.size() == 6 && hex(pair[0]) && hex(pair[1]) ? pair.toInt(nullptr, 16) : 255;
    };
    return QColor(channel(4), channel(2), channel(0));
}

// Override blocks ("{\i1}") go in passes: each pass removes the block from the last "{"
// before the first "}" to that "}". Up to 5000 passes that is one left-to-right walk with
// a stack of open braces (a pass never changes text left of the block it removes); from
// pass 5001 to 6000 a pass also cuts from the first "{" up to the first non-ASCII
// character behind it, for texts whose braces never close.
QString RemoveOverrideBlocks(QString text) {
    constexpr int kPlainPasses = 5000;
    constexpr int kAllPasses = 6000;
    int passes = 0;
    QString out;
    out.reserve(text.size());
    std::vector<qsizetype> open;
    qsizetype i = 0;
    // open holds the out positions of the "{" not yet closed. A "}" truncates out back to the
    // newest one, which is what one pass does to the leftmost block. For example, "a{b{c}d}e"
    // takes two passes and gives "ae".
    for (; i < text.size() && passes < kPlainPasses; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('}')) {
            if (open.empty())
                break; // no "{" before the first "}": every further plain pass is idle
            out.truncate(open.back());
            open.pop_back();
            ++passes;
            continue;
        }
        if (c == QLatin1Char('{'))
            open.push_back(out.size());
        out += c;
    }
    // Whatever the walk did not reach, after a "}" with no "{" before it or after 5000 passes, is
    // appended unchanged.
    out += QStringView(text).mid(i);
    text = std::move(out);
    if (!text.contains(QLatin1Char('{')))
        return text;

    // high is the first non-ASCII position in text, or -1 when there is none.
    auto firstHigh = [&text](qsizetype from) {
        for (qsizetype k = from; k < text.size(); ++k) {
            if (text[k].unicode() > 127)
                return k;
        }
        return qsizetype(-1);
    };
    qsizetype high = firstHigh(0);
    // Keeps the first non-ASCII position right after [at, at + count) is removed.
    auto removeSpan = [&](qsizetype at, qsizetype count) {
        text.remove(at, count);
        if (high >= at + count)
            high -= count;
        else if (high >= at)
            high = firstHigh(at);
    };
    // Each pass removes the innermost block before the first "}", then cuts from the first "{"
    // left up to the first non-ASCII character. With no such character behind that "{", the cut
    // does nothing. The loop ends when no "{" is left or the passes reach 6000.
    for (passes = kPlainPasses; passes < kAllPasses && text.contains(QLatin1Char('{')); ++passes) {
        const qsizetype close = text.indexOf(QLatin1Char('}'));
        if (close >= 0) {
            const qsizetype openAt = text.lastIndexOf(QLatin1Char('{'), close);
            if (openAt >= 0)
                removeSpan(openAt, close - openAt + 1);
        }
        const qsizetype first = text.indexOf(QLatin1Char('{'));
        if (first >= 0 && high > first)
            removeSpan(first, high - first);
    }
    return text;
}

QString CleanDialogueText(const QString& text) {
    // A text ending in "{\p0}" gives an empty cue text.
    if (text.endsWith(QLatin1String("{\\p0}")))
        return {};
    QString clean = RemoveOverrideBlocks(text);
    // Breaks are replaced only after the blocks are gone, so a "\N" inside a block never becomes a
    // line break.
    clean.replace(QLatin1String("\\N"), QLatin1String("\r\n"));
    clean.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    return clean;
}

void SortCues(std::vector<TMySub>& cues) {
    // The sort is stable, so cues with equal starts keep their file order.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const TMySub& a, const TMySub& b) { return a.Start < b.Start; });
}

SubtitleRead ReadSubRip(const QStringList& input) {
    QStringList lines = input;
    // The walk leaves a cue out unless a line follows its text; a file that ends right
    // after its last cue keeps that cue.
    if (!lines.isEmpty() && !IsBlank(lines.last()))
        lines << QString();
    SubtitleRead result;
    const qsizetype n = lines.size();
    qsizetype i = 0;
    while (i < n) {
        // Lines are skipped until one is a bare number. The next line containing "-->" is then the
        // timing, whatever lies between.
        if (!IsNumber(lines[i])) {
            ++i;
            continue;
        }
        ++i;
        while (i < n && !lines[i].contains(QLatin1String("-->")))
            ++i;
        if (i >= n)
            break;
        QString timing = lines[i++];
        // Commas become dots, so "00:00:01,500" is read like "00:00:01.500". Each side of the
        // arrow is read separately.
        timing.replace(QLatin1Char(','), QLatin1Char('.'));
        const qsizetype arrow = timing.indexOf(QLatin1String("-->"));
        TMySub cue;
        cue.Start = core::TimeTextToMicroseconds(timing.left(arrow));
        cue.Ends = core::TimeTextToMicroseconds(timing.mid(arrow + 3));
        cue.Font = MakeFont(kSubRipFace, kDefaultSize, Qt::white, false, false, false);
        cue.Alignment = 2;
        cue.scale = 0;
        // With fewer than two lines after the timing, the walk ends and this cue is lost. The
        // padding keeps "1", timing, "Hello" at exactly two lines ("Hello" and the blank), so the
        // cue survives.
        if (n - i < 2)
            break;
        // Text gathers, each line followed by CRLF, until a blank line followed by a cue number,
        // or until one line is left. A blank line followed by anything else stays in the text.
        while (n - i > 1 && !(IsBlank(lines[i]) && IsCueNumber(lines[i + 1])))
            cue.Text += lines[i++] + QStringLiteral("\r\n");
        if (cue.Start >= 0 && cue.Ends >= 0)
            result.Cues.push_back(std::move(cue));
        // This skips the blank line, so the next turn starts at the cue number.
        ++i; // the blank separator
    }
    SortCues(result.Cues);
    // The read counts as Ok only when at least one cue survived.
    result.Ok = !result.Cues.empty();
    if (!result.Ok)
        result.Error = QStringLiteral("no SubRip cue with readable times found");
    return result;
}

SubtitleRead ReadAdvancedSubStation(const QStringList& lines) {
    const qsizetype n = lines.size();
    QString first = lines.value(0).trimmed();
    // One leading "?" or byte-order mark is removed before the header is checked.
    if (first.startsWith(QLatin1Char('?')) || first.startsWith(QChar(0xFEFF)))
        first.remove(0, 1);
    if (first != QLatin1String("[Script Info]"))
        return Failed(QStringLiteral("not an Advanced SubStation script: the first line is not "
                                     "[Script Info]"));
    qsizetype i = 1;
    int playResY = 0;
    // PlayResY is read only between the header and the first line containing " Styles]". A later
    // value replaces an earlier one, and an unreadable one gives 0.
    for (; i < n && !lines[i].contains(QLatin1String(" Styles]")); ++i) {
        if (lines[i].startsWith(QLatin1String("PlayResY:"))) {
            bool ok = false;
            const int v = lines[i].mid(9).trimmed().toInt(&ok);
            playResY = ok ? v : 0;
        }
    }
    if (i >= n)
        return Failed(QStringLiteral("the script has no styles section"));
    std::vector<TMySubStyle> styles;
    StylePositions stylePos;
    bool haveFormat = false;
    for (++i; i < n && !lines[i].startsWith(QLatin1String("[Events]")); ++i) {
        // Only the first Format line of the styles section sets positions. A Style line before it
        // gets every position -1: an empty name, size 20, white, and alignment 2.
        if (!haveFormat && lines[i].startsWith(QLatin1String("Format:"))) {
            stylePos = ReadStyleFormat(lines[i]);
            haveFormat = true;
        } else if (lines[i].startsWith(QLatin1String("Style:"))) {
            styles.push_back(ReadStyle(lines[i], stylePos));
        }
    }
    // This skips ahead to the first Format line after [Events]. If the styles loop already ran out
    // of lines, i ends past the end and the script is reported as having no events.
    for (++i; i < n && !lines[i].startsWith(QLatin1String("Format:")); ++i) {
    }
    if (i >= n)
        return Failed(QStringLiteral("the script has no [Events] section with a Format line"));
    EventPositions eventPos;
    eventPos.Start = FieldPosition(lines[i], QStringLiteral("Start"));
    eventPos.End = FieldPosition(lines[i], QStringLiteral("End"));
    eventPos.Style = FieldPosition(lines[i], QStringLiteral("Style"));
    eventPos.Text = FieldPosition(lines[i], QStringLiteral("Text"));
    SubtitleRead result;
    for (++i; i < n; ++i) {
        // Comment lines sit between dialogue lines in many scripts; they end nothing.
        if (IsBlank(lines[i]) || lines[i].startsWith(QLatin1String("Comment:")))
            continue;
        // Any other non-blank line ends the events, and the cues read so far are kept.
        if (!lines[i].startsWith(QLatin1String("Dialogue:")))
            break;
        TMySub cue;
        if (ReadDialogue(lines[i], eventPos, styles, playResY, cue))
            result.Cues.push_back(std::move(cue));
    }
    SortCues(result.Cues);
    // Unlike SubRip, a script with no usable cues still counts as Ok.
    result.Ok = true;
    return result;
}

} // namespace quavix::conversion
