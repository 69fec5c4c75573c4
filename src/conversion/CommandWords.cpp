/*
 * Splits a command line into words. Double quotes group spaces into one word, and a backslash
 * escapes only a double quote or another backslash. Each word records its span in the line and
 * whether it was quoted and whether its quotes were closed. QuoteCommandWord writes text in a form
 * that this splitter reads back unchanged. ParseCommandArguments leaves out a leading quoted word
 * and takes a trailing quoted word as the output; the words in between are the options that
 * Options and ValueOf read.
 */
#include "conversion/CommandWords.h"

namespace quavix::conversion {

// Example: `-i "a b" x\"y` gives the words -i, then "a b" (marked Quoted), then x"y. A backslash
// before any other character is kept, and an unclosed quote runs to the end of the line with
// Closed false.
std::vector<CommandWord> SplitCommandWords(const QString& line) {
    std::vector<CommandWord> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        CommandWord word;
        word.Start = i;
        bool inQuotes = false;
        while (i < n && (inQuotes || !line[i].isSpace())) {
            const QChar c = line[i];
            if (c == QLatin1Char('\\') && i + 1 < n &&
                (line[i + 1] == QLatin1Char('"') || line[i + 1] == QLatin1Char('\\'))) {
                word.Text += line[i + 1];
                i += 2;
                continue;
            }
            if (c == QLatin1Char('"')) {
                inQuotes = !inQuotes;
                word.Quoted = true;
                ++i;
                continue;
            }
            word.Text += c;
            ++i;
        }
        word.Closed = !inQuotes;
        word.End = i;
        words.push_back(std::move(word));
    }
    return words;
}

QStringList CommandWordTexts(const QString& line) {
    QStringList texts;
    for (const CommandWord& word : SplitCommandWords(line))
        texts << word.Text;
    return texts;
}

QString QuoteCommandWord(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QStringList CommandArguments::Options() const {
    QStringList options;
    for (int i = FirstOption; i < EndOption; ++i)
        options << Words[static_cast<size_t>(i)].Text;
    return options;
}

const CommandWord* CommandArguments::ValueOf(const QString& name, bool* present) const {
    if (present)
        *present = false;
    for (int i = FirstOption; i < EndOption; ++i) {
        // Only unquoted words match the name, so a quoted word never counts as an option name.
        if (Words[static_cast<size_t>(i)].Text != name || Words[static_cast<size_t>(i)].Quoted)
            continue;
        if (present)
            *present = true;
        // A name found as the last option has no value: the result is null with present true,
        // which tells it apart from an absent name.
        return i + 1 < EndOption ? &Words[static_cast<size_t>(i + 1)] : nullptr;
    }
    return nullptr;
}

CommandArguments ParseCommandArguments(const QString& arguments) {
    CommandArguments parsed;
    parsed.Words = SplitCommandWords(arguments);
    const int count = static_cast<int>(parsed.Words.size());
    parsed.FirstOption = count > 0 && parsed.Words.front().Quoted ? 1 : 0;
    parsed.EndOption = count;
    if (count >= 2) {
        const CommandWord& last = parsed.Words.back();
        // End must reach the very end of the line, so trailing spaces or text after the closing
        // quote keep the last word among the options. Because count must be at least 2, a lone
        // quoted word is never taken as the output.
        if (last.Quoted && last.Closed && last.End == arguments.size() &&
            arguments.endsWith(QLatin1Char('"'))) {
            parsed.Output = count - 1;
            parsed.EndOption = count - 1;
        }
    }
    return parsed;
}

} // namespace quavix::conversion
