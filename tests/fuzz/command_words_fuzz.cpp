// Fuzz target for the command-log words and the option text helpers of the conversion: the
// word splitter and its quoting, the argument reader of a log line, the append rule's
// normalisation, option removal and the readers of merge settings.
#include "FuzzCheck.h"
#include "conversion/CommandWords.h"
#include "conversion/OptionTextTools.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace quavix::conversion;

// Splits the line, then requires every word's span to lie inside the line with a positive length
// and to start no earlier than the previous word ended. For example, two words may touch but never
// overlap.
void CheckWords(const QString& line) {
    const std::vector<CommandWord> words = SplitCommandWords(line);
    qsizetype previousEnd = 0;
    QStringList texts;
    for (const CommandWord& w : words) {
        FUZZ_CHECK(w.Start >= previousEnd && w.Start < w.End && w.End <= line.size());
        // The address comparison is true only for the vector's final element, so an open quote is
        // allowed only when the word runs to the end of the line.
        FUZZ_CHECK(w.Closed || &w == &words.back()); // only the last word can lack its quote
        previousEnd = w.End;
        texts << w.Text;
    }
    // Quoted words give themselves back.
    QStringList quoted;
    // Quoting each text and joining with single blanks must split back into exactly the same
    // texts. This covers texts with blanks, quotes or nothing in them.
    for (const QString& t : texts)
        quoted << QuoteCommandWord(t);
    FUZZ_CHECK(CommandWordTexts(quoted.join(QLatin1Char(' '))) == texts);

    const CommandArguments args = ParseCommandArguments(line);
    const int count = static_cast<int>(args.Words.size());
    FUZZ_CHECK(0 <= args.FirstOption && args.FirstOption <= args.EndOption);
    FUZZ_CHECK(args.EndOption <= count);
    // Output is either unset (-1) or the last word, and it must not fall inside the option range.
    FUZZ_CHECK(args.Output == -1 || (args.Output == count - 1 && args.Output >= args.EndOption));
    FUZZ_CHECK(args.Options().size() == std::max(0, args.EndOption - args.FirstOption));
    for (const char* name : {"-c:v", "-s", "-t", "-ss"}) {
        bool present = false;
        const CommandWord* value = args.ValueOf(QLatin1String(name), &present);
        // ValueOf may return a word only for an option it reports as present.
        FUZZ_CHECK(present || value == nullptr);
    }
}

// Removing any option, including the empty name, must never lengthen the text. Appending must keep
// the existing "-c:v libx264" followed by a blank.
void CheckOptionTools(const QString& text) {
    for (const char* name : {"-b:v", "-r", "-ar", "-aspect", "-t", ""}) {
        QString options = text;
        RemoveOption(options, QLatin1String(name));
        FUZZ_CHECK(options.size() <= text.size());
    }
    QString appended = QStringLiteral("-c:v libx264");
    AppendOption(appended, text);
    FUZZ_CHECK(appended.startsWith(QStringLiteral("-c:v libx264 ")));
    (void)Get5vluae(text);
    // Every merge value read from arbitrary text must be a finite number, never NaN or an
    // infinity.
    const TMergeValues v = Get5vluae_xp(text);
    FUZZ_CHECK(std::isfinite(v.VideoBitrate) && std::isfinite(v.AudioBitrate) &&
               std::isfinite(v.FrameRate));
}

// The text must be non-empty, use a point rather than a comma, have no exponent, and always parse
// back. For finite values below 1e15 in magnitude it must round-trip within a relative 1e-6. For
// example, 2.5 must come back between 2.4999975 and 2.5000025.
void CheckDecimal(double value) {
    const QString text = DecimalText(value);
    FUZZ_CHECK(!text.isEmpty() && !text.contains(u',') && !text.contains(u'e'));
    bool ok = false;
    const double back = text.toDouble(&ok);
    FUZZ_CHECK(ok);
    if (std::isfinite(value) && std::fabs(value) < 1e15)
        FUZZ_CHECK(std::fabs(back - value) <= 1e-6 * std::max(1.0, std::fabs(value)));
}

} // namespace

// The whole input is decoded as UTF-8 for the word and option checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckWords(text);
    CheckOptionTools(text);
    // Inputs of at least eight bytes also have their first bytes reinterpreted as a double, so
    // NaN, infinities and huge values reach DecimalText.
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        CheckDecimal(value);
    }
    return 0;
}
