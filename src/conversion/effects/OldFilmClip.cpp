/*
 * Drives a decoder over the overlay clip: Open loads it for 24-bit pictures, Next decodes two
 * frames and copies the second, and DecodeWithRetries reopens the file at its end. Every failure
 * path ends in GiveUp, which closes the decoder and logs at most once.
 */
#include "conversion/effects/OldFilmClip.h"

namespace quavix::conversion::effects {

bool OldFilmClip::Open(const std::string& file) {
    m_file = file;
    m_failedFrames = 0;
    m_usable = m_decoder.LoadFile(file) && m_decoder.VideoStreamCount() > 0 &&
               m_decoder.SetBitmapBitsPixel(24);
    if (!m_usable)
        GiveUp("cannot open " + file + ": " + m_decoder.LastErrMsg());
    return m_usable;
}

void OldFilmClip::GiveUp(const std::string& reason) {
    m_usable = false;
    m_decoder.CloseFile();
    // m_reported is not cleared by Open, so a clip that fails again after being reopened logs
    // nothing more.
    if (m_reported || !m_log)
        return;
    m_reported = true;
    m_log("old-film overlay off: " + reason);
}

bool OldFilmClip::DecodeWithRetries() {
    for (int attempt = 0; attempt < kDecodeAttempts; ++attempt) {
        if (m_decoder.Decode())
            return true;
        // At end of file or with the file dropped, reloading it rewinds the clip; the reload uses
        // up one of the kDecodeAttempts.
        if (m_decoder.Eof() || !m_decoder.IsLoaded()) {
            m_decoder.CloseFile();
            if (!m_decoder.LoadFile(m_file) || !m_decoder.SetBitmapBitsPixel(24))
                return false;
        }
    }
    return false;
}

bool OldFilmClip::Next(TFastBMP& frame) {
    if (!m_usable)
        return false;
    DecodeWithRetries(); // every other clip frame is skipped
    bool ok = DecodeWithRetries();
    if (ok) {
        frame.Create(m_decoder.BitmapWidth(), m_decoder.BitmapHeight());
        ok = !frame.Empty() && m_decoder.CopyToBitmap(frame.Bits, frame.RowInc);
    }
    if (ok) {
        m_failedFrames = 0;
        return true;
    }
    if (++m_failedFrames >= kFailedFrames)
        GiveUp("no picture in " + m_file + ": " + m_decoder.LastErrMsg());
    return false;
}

} // namespace quavix::conversion::effects
