// Fuzz target for the update file as fetched: its first line is the newest version, the
// second the announcement.
#include "FuzzCheck.h"
#include "extras/UpdateCheck.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>

namespace {

// The first line as the file is read: UTF-8 (its mark dropped) where the whole file is
// that, else one character per byte.
QString FirstLine(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text.left(text.indexOf(u'\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quavix::extras;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& running : {kRunningVersion, QStringLiteral("1.0"), QStringLiteral("99")}) {
        const UpdateAnswer answer = ReadUpdateFile(bytes, running);
        if (!answer.Newer) {
            FUZZ_CHECK(answer.Announcement.isEmpty());
            continue;
        }
        // Newer only when the first line reads as a greater number than the running one.
        const qsizetype lf = bytes.indexOf('\n');
        FUZZ_CHECK(lf >= 0);
        FUZZ_CHECK(ReadVersionNumber(FirstLine(bytes)) > ReadVersionNumber(running));
        FUZZ_CHECK(answer.Announcement.isEmpty() || answer.Announcement.endsWith(u'\n'));
        FUZZ_CHECK(answer.Announcement.count(u'\n') <= 1);
    }
    const double version = ReadVersionNumber(QString::fromUtf8(bytes));
    FUZZ_CHECK(version == version); // never NaN, which no comparison orders
    return 0;
}
