#pragma once
// The update check: fetch the update file, compare its version with the running one and
// hand the announcement to the new-version window. The fetch runs on a worker thread; the
// steps before and after it run on the caller's thread.
#include "extras/UpdateFetch.h"

#include <QObject>
#include <QString>
#include <optional>

namespace quavix::extras {

// What the check needs of the windows (the options window's button, the wait window, the
// tips dialog, the message box and the new-version window's label).
class IUpdateView {
public:
    virtual ~IUpdateView() = default;
    virtual bool FirstShow() const = 0; // the main window's first showing
    virtual bool OptionsShowing() const = 0;
    virtual void ShowWait() = 0;
    virtual void CloseWait() = 0;
    virtual void ProcessEvents() = 0;
    virtual void SetButtonNowEnabled(bool enabled) = 0;
    virtual void DefaultCursor() = 0;
    virtual void ShowTip(const QString& text) = 0; // tips dialog, OK
    virtual void ShowMessageBox(const QString& text, const QString& caption) = 0;
    virtual void SetAnnouncement(const QString& text) = 0; // TForm28's Label1
};

inline const QString kRunningVersion = QStringLiteral("9.6");
inline const QString kNoNetwork =
    QStringLiteral("アップデートできません。ネットワークの接続を確認してください!");
inline const QString kServerUnavailable =
    QStringLiteral("サーバーが利用できない、後でもう一度お試しください!");
inline const QString kUpToDate = QStringLiteral("今は最新版です。");

// A version number read with "." whatever the locale (blanks and a carriage return around
// it are accepted); anything else counts as 1.0.
double ReadVersionNumber(const QString& text);

struct UpdateAnswer {
    bool Newer = false;
    QString Announcement; // with its line feed; empty when none follows line 2
};
// The update file against the running version.
UpdateAnswer ReadUpdateFile(const QByteArray& bytes, const QString& runningVersion);

// One check (the options window's "今すぐ確認"): Begin, the fetch, Finish.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    UpdateCheck(IUpdateView& view, QObject* parent = nullptr) : QObject(parent), m_view(view) {}

    QString Address; // "UpdateURL"
    QString RunningVersion = kRunningVersion;
    FetchLimits Limits;
    bool NewVersionFound = false;

    bool Running() const { return m_running; }
    // Starts a check; `finished` follows on this object's thread. A check already running
    // is not started twice (answers false).
    bool Button_nowClick();

    // The steps around the fetch, also for callers that fetch by themselves.
    void Begin();
    void Finish(const std::optional<QByteArray>& bytes);

signals:
    void finished();

private:
    IUpdateView& m_view;
    bool m_running = false;
};

} // namespace quavix::extras
