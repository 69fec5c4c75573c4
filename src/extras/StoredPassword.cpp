#include "extras/StoredPassword.h"

namespace quavix::extras {

namespace {

// Ideographs: any printable ASCII character combined with them stays a printable
// ideograph, so the INI file never receives a line break, "=" or a zero.
constexpr char16_t kKey[] = u"\u4e2d\u7a7a\u6d77\u5c71\u98a8\u6797\u706b\u96f7";
constexpr char16_t kFiller = u'\u6f22';
constexpr int kKeyLength = 8;

// Positions 1 to 7 take the key's character; every later one the filler.
QChar Combine(QChar c, int position) {
    const char16_t k = position < kKeyLength ? kKey[position - 1] : kFiller;
    return QChar(static_cast<char16_t>(c.unicode() ^ k));
}

QString Apply(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out += Combine(text[i], static_cast<int>(i) + 1);
    return out;
}

} // namespace

QString ScramblePassword(const QString& password) {
    return QStringLiteral("P") + Apply(password);
}

QString UnscramblePassword(const QString& stored) {
    if (!stored.startsWith(QLatin1Char('P')))
        return {};
    return Apply(stored.mid(1));
}

} // namespace quavix::extras
