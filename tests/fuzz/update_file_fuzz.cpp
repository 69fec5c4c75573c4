// Fuzz target for the update file as fetched: its first line is the newest version, the
// second the announcement.
#include "FuzzCheck.h"
#include "extras/UpdateCheck.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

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
        QByteArray first = bytes.left(lf);
        if (first.startsWith("\xEF\xBB\xBF")) // a UTF-8 byte-order mark is no part of it
            first.remove(0, 3);
        FUZZ_CHECK(ReadVersionNumber(QString::fromLatin1(first)) > ReadVersionNumber(running));
        FUZZ_CHECK(answer.Announcement.isEmpty() || answer.Announcement.endsWith(u'\n'));
        FUZZ_CHECK(answer.Announcement.count(u'\n') <= 1);
    }
    const double version = ReadVersionNumber(QString::fromUtf8(bytes));
    FUZZ_CHECK(version == version); // never NaN, which no comparison orders
    return 0;
}
