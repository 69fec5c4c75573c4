/*
 * Builds the file paths of the profile pictures, the text of the three profile labels, and the
 * profile picture blended over a window background. Each function works only from its arguments,
 * and nothing is kept between calls.
 */
#include "profiles/ProfileDisplay.h"

#include <QColor>

namespace quavix::profiles {

QString ProfilePicturePath(const QString& binDir, const QString& icon) {
    return binDir + QStringLiteral("/Format/") + icon + QStringLiteral(".png");
}

QString ProfileTilePath(const QString& binDir, const QString& icon) {
    return binDir + QStringLiteral("/Format/Tile/") + icon + QStringLiteral(".png");
}

QString CategoryIconPath(const QString& binDir, int categoryId) {
    return binDir + QStringLiteral("/Format/Root/") + QString::number(categoryId) +
           QStringLiteral(".png");
}

namespace {
QString EncoderText(const QString& encoder) {
    return encoder == QLatin1String("-1") ? QStringLiteral("スマートフィット") : encoder;
}
} // namespace

ProfileLabels GetpngLabels(const TFormat& profile, const core::TDVDItem* firstTask) {
    ProfileLabels labels;
    // mid(1) drops the format text's first character before upper-casing, so ".mp4" would read
    // "MP4".
    labels.Format = QStringLiteral("フォーマット: ") + profile.Format.mid(1).toUpper();
    const QString video = firstTask ? firstTask->VideoEncoder : profile.VideoEncoder.toUpper();
    const QString audio = firstTask ? firstTask->AudioEncoder : profile.AudioEncoder.toUpper();
    labels.Video = QStringLiteral("ビデオコーデック: ") + EncoderText(video);
    labels.Audio = QStringLiteral("オーディオコーデック: ") + EncoderText(audio);
    return labels;
}

namespace {
// Floor division: the difference s - d may be negative.
int Blend(int d, int s, int a) {
    // For example, d 200, s 100 and a 128 give a product of -12800 and q of -50, so the result is
    // 150. Alpha 255 with d 0 and s 255 gives 254, so even full alpha never quite reaches s.
    const int product = (s - d) * a;
    const int q = product >= 0 ? product / 256 : -((-product + 255) / 256);
    return d + q;
}
} // namespace

QImage ComposeProfilePicture(const QImage& background, const QImage& picture) {
    // Only the area where both images overlap is blended; the rest of the background stays as it
    // was, and the result carries no alpha.
    QImage out = background.convertToFormat(QImage::Format_RGB32);
    // Non-premultiplied ARGB32 keeps the colour channels unscaled, so Blend applies the alpha only
    // once.
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = std::min(out.width(), src.width());
    const int h = std::min(out.height(), src.height());
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(s[x]);
            dst[x] =
                qRgb(Blend(qRed(dst[x]), qRed(s[x]), a), Blend(qGreen(dst[x]), qGreen(s[x]), a),
                     Blend(qBlue(dst[x]), qBlue(s[x]), a));
        }
    }
    return out;
}

} // namespace quavix::profiles
