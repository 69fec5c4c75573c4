/*
 * Runs the update check around a fetch on a worker thread. Begin shows the wait window and
 * disables the button, the worker fetches the file, and the result is posted back through the
 * application object's event loop to Finish. Finish compares the versions and hands any
 * announcement to the view. m_running keeps a second click from starting another check until the
 * posted step has run.
 */
#include "extras/UpdateCheck.h"

#include <cmath>

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QStringDecoder>
#include <exception>
#include <thread>

namespace quavix::extras {

double ReadVersionNumber(const QString& text) {
    bool ok = false;
    // The C locale means "9.6" reads as 9.6 in any user locale; trimming drops the carriage return
    // that a CRLF file leaves on the line.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "nan" and "inf" read as numbers, but no version: NaN would even compare as newer.
    return ok && std::isfinite(value) ? value : 1.0;
}

namespace {

// The file is UTF-8 where it can be read so; otherwise its bytes are taken one by one.
QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

UpdateAnswer ReadUpdateFile(const QByteArray& bytes, const QString& runningVersion) {
    const QString text = DecodeText(bytes);
    // A file without any line feed has an empty first line, which reads as version 1.0.
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    const QString first = lf < 0 ? QString() : text.left(lf);
    UpdateAnswer answer;
    if (ReadVersionNumber(first) <= ReadVersionNumber(runningVersion))
        return answer;
    answer.Newer = true;
    const QString rest = text.mid(lf + 1);
    const qsizetype next = rest.indexOf(QLatin1Char('\n'));
    answer.Announcement = next < 0 ? QString() : rest.left(next + 1);
    return answer;
}

void UpdateCheck::Begin() {
    if (!m_view.FirstShow())
        m_view.ShowWait();
    m_view.ProcessEvents();
    m_view.SetButtonNowEnabled(false);
}

void UpdateCheck::Finish(const std::optional<QByteArray>& bytes) {
    if (!bytes) {
        if (m_view.OptionsShowing())
            m_view.ShowTip(kNoNetwork);
        m_view.SetButtonNowEnabled(true);
        m_view.DefaultCursor();
        m_view.CloseWait();
        return;
    }
    try {
        const UpdateAnswer answer = ReadUpdateFile(*bytes, RunningVersion);
        m_view.SetButtonNowEnabled(true);
        m_view.DefaultCursor();
        if (answer.Newer) {
            NewVersionFound = true;
            m_view.SetAnnouncement(answer.Announcement);
        }
        m_view.CloseWait();
    } catch (const std::exception&) {
        m_view.ShowMessageBox(kServerUnavailable, QStringLiteral("Tips"));
        m_view.SetButtonNowEnabled(true);
        m_view.DefaultCursor();
        m_view.CloseWait();
    }
}

bool UpdateCheck::Button_nowClick() {
    if (m_running)
        return false;
    m_running = true;
    Begin();
    // The guarded pointer turns null if the check object is destroyed before the answer arrives.
    // The copies of Address and Limits keep the worker off the object's members.
    QPointer<UpdateCheck> self(this);
    std::thread([self, address = Address, limits = Limits] {
        std::optional<QByteArray> bytes = FetchUpdateFile(address, limits);
        QMetaObject::invokeMethod(
            qApp, // stays valid while the check object may not
            [self, bytes = std::move(bytes)] {
                if (!self)
                    return;
                // Cleared before Finish and the signal, so a handler of finished can start the
                // next check.
                self->m_running = false;
                self->Finish(bytes);
                emit self->finished();
            },
            Qt::QueuedConnection);
    }).detach();
    return true;
}

} // namespace quavix::extras
