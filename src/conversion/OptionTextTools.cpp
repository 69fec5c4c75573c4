/*
 * Produces locale-free decimal text and appends options with their rate, aspect and length values
 * tidied. It also removes single options by whole-token match and reads selected values back out
 * of a built option text. The readers split the text on blanks and take the token after an option
 * name, so the order of options in the text does not matter to them.
 */
#include "conversion/OptionTextTools.h"

#include "core/Numbers.h"

#include <QStringList>
#include <cmath>

namespace quavix::conversion {

// NaN and infinities give "0", so no "nan" or "inf" reaches an option text.
QString DecimalText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = core::FormatNumber(value, 6);
    // Zeros are trimmed only after a dot, so an integer text such as "100" keeps its zeros while
    // "29.970000" becomes "29.97".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value rounded to six decimals can read "-0"; it is shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString NormalizeOption(const QString& option) {
    // The test is by substring, so "-ar 44100" also contains "-r" and is normalised; its all-digit
    // value comes out unchanged.
    if (!option.contains(QLatin1String("-r")) && !option.contains(QLatin1String("-aspect")) &&
        !option.contains(QLatin1String("-t ")))
        return option;
    const qsizetype blank = option.indexOf(u' ');
    if (blank < 0)
        return option;
    const QString name = option.left(blank);
    const QString value = option.mid(blank + 1);
    // Fractions and ratios are returned whole, because the loop below would turn "15000/1001" into
    // "15000.1001".
    if (value.contains(u'/') || value.contains(u':'))
        return option;
    QString out;
    bool separatorSeen = false;
    // Only the first separator survives, as "."; "-r 29,97" gives "-r 29.97" and "-t 12.5s" gives
    // "-t 12.5".
    for (QChar c : value) {
        // Only ASCII digits are kept; any other character, other scripts' digits included, counts
        // as a separator.
        if (c.isDigit() && c.unicode() < 128) {
            out += c;
        } else if (!separatorSeen) {
            out += u'.';
            separatorSeen = true;
        }
    }
    return name + u' ' + out;
}

void AppendOption(QString& options, const QString& option) {
    options += u' ';
    options += NormalizeOption(option);
}

void RemoveOption(QString& options, const QString& name) {
    qsizetype from = -1;
    // Only a whole option counts: "-r" must not match the "-r" inside "-ar".
    for (qsizetype at = options.indexOf(name); at >= 0; at = options.indexOf(name, at + 1)) {
        const bool startOk = at == 0 || options[at - 1] == u' ';
        const qsizetype after = at + name.size();
        const bool endOk = after >= options.size() || options[after] == u' ';
        if (startOk && endOk) {
            from = at;
            break;
        }
    }
    if (from < 0)
        return;
    // The cut runs to the next "-", taking the name, its value and the blank before the next
    // option: " -b:v 800k -r 25" without "-b:v" becomes " -r 25".
    qsizetype to = options.indexOf(u'-', from + 1);
    if (to < 0)
        to = options.size();
    options.remove(from, to - from);
}

namespace {

// Value following the option token `name`, empty when absent.
QString ValueOf(const QStringList& tokens, const QString& name) {
    // The last token cannot have a value after it, so the loop stops one token early.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == name)
            return tokens[i + 1];
    }
    return {};
}

double LeadingNumber(QString text) {
    // A "k" suffix is dropped, so "128k" reads 128.
    if (text.endsWith(u'k') || text.endsWith(u'K'))
        text.chop(1);
    bool ok = false;
    const double value = core::ParseReal(text, &ok);
    // Parse failures and non-finite values read 0, the same as a missing option.
    return ok && std::isfinite(value) ? value : 0;
}

// Counts (channels, sample rates) that no int holds read as missing.
int LeadingCount(const QString& text) {
    const double value = LeadingNumber(text);
    // The value is truncated toward zero, so "2.9" gives 2.
    return std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : 0;
}

} // namespace

QString Get5vluae(const QString& options) {
    // SkipEmptyParts ignores the leading blank that AppendOption adds and any doubled blanks.
    const QStringList tokens = options.split(u' ', Qt::SkipEmptyParts);
    QString out;
    for (const char* name : {"-b:v", "-b:a", "-ar", "-r"}) {
        const QString option = QLatin1String(name);
        const QString value = ValueOf(tokens, option);
        if (!value.isEmpty())
            out += option + u' ' + value + u' ';
    }
    return out;
}

TMergeValues Get5vluae_xp(const QString& options) {
    const QStringList tokens = options.split(u' ', Qt::SkipEmptyParts);
    TMergeValues values;
    values.VideoBitrate = LeadingNumber(ValueOf(tokens, QStringLiteral("-b:v")));
    values.AudioBitrate = LeadingNumber(ValueOf(tokens, QStringLiteral("-b:a")));
    values.Channels = LeadingCount(ValueOf(tokens, QStringLiteral("-ac")));
    values.SampleRate = LeadingCount(ValueOf(tokens, QStringLiteral("-ar")));
    const QString rate = ValueOf(tokens, QStringLiteral("-r"));
    const qsizetype slash = rate.indexOf(u'/');
    // A slash needs a numerator in front of it: "15000/1001" reads 15000 / 1001 ≈ 14.985, and a
    // zero or missing denominator gives 0.
    if (slash > 0) {
        const double den = LeadingNumber(rate.mid(slash + 1));
        const double fps = den > 0 ? LeadingNumber(rate.left(slash)) / den : 0;
        values.FrameRate = std::isfinite(fps) ? fps : 0;
    } else {
        values.FrameRate = LeadingNumber(rate);
    }
    return values;
}

} // namespace quavix::conversion
