#pragma once
// Words of a console command line: blanks separate words, double quotes group blanks into
// a word, and inside a word a backslash makes the next '"' or '\' literal. The external
// encoder's command log is written and read with these rules, so a file name can hold any
// character and the options are found as words, never by searching the paths.
#include <QString>
#include <QStringList>
#include <vector>

namespace quavix::conversion {

struct CommandWord {
    QString Text;          // unescaped
    qsizetype Start = 0;   // where the word begins in the line
    qsizetype End = 0;     // one past its last character (closing quote included)
    bool Quoted = false;   // written in double quotes
    bool Closed = true;    // its last quote was closed
};

std::vector<CommandWord> SplitCommandWords(const QString& line);
QStringList CommandWordTexts(const QString& line);

// The word in double quotes, '"' and '\' escaped, so SplitCommandWords gives it back.
QString QuoteCommandWord(const QString& text);

// Arguments of a command-log line: "input" options... "output". The first word is the
// input when it is quoted; the last is the output when it is quoted, closed at the end of
// the text and not the first; the options are the words between.
struct CommandArguments {
    std::vector<CommandWord> Words;
    int FirstOption = 0;
    int EndOption = 0; // one past the last option word
    int Output = -1;   // index of the output word, -1 when there is none

    QStringList Options() const;
    // The value word after the option name (nothing when the name is absent or last).
    const CommandWord* ValueOf(const QString& name, bool* present = nullptr) const;
};

CommandArguments ParseCommandArguments(const QString& arguments);

} // namespace quavix::conversion
