#pragma once
// The audio and subtitle entries of the settings lists, read from the stream lines of the
// decoder's information text ("Stream #1(eng): Audio: aac (LC), 48000 Hz, stereo, ...").
#include <QString>
#include <QStringList>

namespace quavix::conversion {

struct StreamLanguageLists {
    // language + " codec, rate, layout" + "," + stream number; the default track first.
    QStringList Audio;
    // language + "," + stream number.
    QStringList Subtitle;
};

// The name of a language code or title by its first two letters ("eng" -> "English");
// anything not in the table comes back unchanged.
QString LanguageName(const QString& codeOrTitle);

StreamLanguageLists ParseStreamLanguages(const QString& info);

} // namespace quavix::conversion
