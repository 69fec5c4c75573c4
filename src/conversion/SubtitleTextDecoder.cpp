/*
 * Turns subtitle file bytes into text by trying these in order: a byte-order mark, then unmarked
 * UTF-16 judged by where the zero bytes fall, then refusing other data that holds zero bytes.
 * After that it tries UTF-8 validity, and last the uchardet guess converted through iconv, with
 * CP932 as the fallback. Every success goes through Done, which strips leading U+FEFF characters
 * and records the encoding used; every failure goes through Fail with a reason. Convert and Detect
 * are the only places that call iconv and uchardet.
 */
#include "conversion/SubtitleTextDecoder.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet.h>

namespace quavix::conversion {

namespace {

// The fallback for files the detector cannot place: most such files are Japanese.
const QString kFallback = QStringLiteral("CP932");

// Input shorter than the mark is false, so a one-byte file never matches a two-byte mark.
bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    }
    return true;
}

DecodedSubtitleText Fail(const QString& why) {
    DecodedSubtitleText result;
    result.Error = why;
    return result;
}

DecodedSubtitleText Done(QString text, const QString& encoding) {
    // A file converted more than once may carry its mark more than once.
    qsizetype marks = 0;
    // Counts the run of leading U+FEFF, then removes it in one call; text without one is
    // unchanged.
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    text.remove(0, marks);
    DecodedSubtitleText result;
    result.Ok = true;
    result.Text = std::move(text);
    result.Encoding = encoding;
    return result;
}

DecodedSubtitleText Utf16(const QByteArray& bytes, const QString& encoding) {
    QString text;
    // Shared by the marked and the guessed UTF-16 paths; on the marked path the caller has already
    // cut the mark off.
    if (!SubtitleTextDecoder::Convert(bytes, encoding, text))
        return Fail(QStringLiteral("the text is not valid ") + encoding);
    return Done(std::move(text), encoding);
}

} // namespace

bool SubtitleTextDecoder::IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool SubtitleTextDecoder::Convert(const QByteArray& bytes, const QString& encoding, QString& text) {
    // An encoding name iconv does not know makes iconv_open fail, and the result is false.
    iconv_t cd = iconv_open("UTF-16LE", encoding.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // The guard closes the descriptor on every return below.
    const std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    // A copy is made because iconv takes its input as a non-const char pointer.
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // Every input byte gives at most two UTF-16 units, so the buffer never runs short.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    // The flush call writes anything a stateful conversion still holds back.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    const qsizetype written = out.size() - static_cast<qsizetype>(outLeft);
    // Two bytes make one QChar; for example, 10 bytes written give 5 characters.
    text = QString(reinterpret_cast<const QChar*>(out.constData()), written / 2);
    return true;
}

QString SubtitleTextDecoder::Detect(const QByteArray& bytes) {
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    QString charset;
    // A nonzero answer from handle_data leaves charset empty, which Decode treats like no guess.
    if (uchardet_handle_data(detector, bytes.constData(), static_cast<size_t>(bytes.size())) == 0) {
        uchardet_data_end(detector);
        charset = QString::fromLatin1(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);
    return charset;
}

QString SubtitleTextDecoder::GuessUtf16(const QByteArray& bytes) {
    // Only an even byte count is examined, at most 8192 bytes; a 5-byte file checks 4 bytes as 2
    // pairs.
    const qsizetype n = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 8192);
    if (n < 2)
        return {};
    qsizetype evenZero = 0, oddZero = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        evenZero += bytes[i] == '\0';
        oddZero += bytes[i + 1] == '\0';
    }
    const qsizetype pairs = n / 2;
    // Latin text in UTF-16 has a zero in nearly every pair; a third is plenty for text
    // mixed with other scripts, and binary data rarely leans to one side that much.
    if (oddZero * 3 >= pairs && evenZero * 10 < oddZero)
        return QStringLiteral("UTF-16LE");
    if (evenZero * 3 >= pairs && oddZero * 10 < evenZero)
        return QStringLiteral("UTF-16BE");
    return {};
}

DecodedSubtitleText SubtitleTextDecoder::Decode(const QByteArray& bytes, bool utf8) {
    if (bytes.isEmpty())
        return Fail(QStringLiteral("the file is empty"));
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return Done(QString::fromUtf8(bytes.mid(3)), QStringLiteral("UTF-8"));
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return Utf16(bytes.mid(2), QStringLiteral("UTF-16LE"));
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return Utf16(bytes.mid(2), QStringLiteral("UTF-16BE"));
    if (const QString guess = GuessUtf16(bytes); !guess.isEmpty())
        return Utf16(bytes.left(bytes.size() & ~qsizetype(1)), guess);
    // This comes after the UTF-16 guess so that wide text, with its many zeros, is not refused as
    // binary.
    if (bytes.contains('\0'))
        return Fail(QStringLiteral("the file holds binary data, not text"));
    // With utf8 set, fromUtf8 keeps invalid sequences as replacement characters and detection is
    // skipped.
    if (utf8 || IsValidUtf8(bytes))
        return Done(QString::fromUtf8(bytes), QStringLiteral("UTF-8"));
    QString charset = Detect(bytes);
    // A plain ASCII guess is widened to the fallback, since CP932 also reads ASCII bytes.
    if (charset.isEmpty() || charset == QLatin1String("ASCII"))
        charset = kFallback;
    QString text;
    if (Convert(bytes, charset, text))
        return Done(std::move(text), charset);
    // A detector guess that iconv rejects still gets one more try with the fallback.
    if (charset != kFallback && Convert(bytes, kFallback, text))
        return Done(std::move(text), kFallback);
    // The message names each encoding tried, e.g. "neither UTF-8 nor WINDOWS-1252 nor CP932"; when
    // the guess was the fallback, it is named once.
    return Fail(QStringLiteral("the text is neither UTF-8 nor ") + charset +
                (charset == kFallback ? QString() : QStringLiteral(" nor ") + kFallback));
}

} // namespace quavix::conversion
