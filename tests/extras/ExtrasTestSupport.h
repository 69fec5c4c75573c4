/*
 * Test doubles and file helpers shared by the extras tests. ScriptedNetworkView records every
 * message, question, caption, row and control state that the network window logic sets. It answers
 * yes/no questions from a queue and runs an optional hook whenever events are processed, which
 * lets a test act in the middle of a transfer. RecordingUpdateView counts and records what the
 * update check shows. Sha256Of and WritePattern create file contents and compare them by hash.
 */
#pragma once
// Scripted stand-ins for the windows the update check and the network window talk to.
#include "extras/NetworkView.h"
#include "extras/UpdateCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QStringList>
#include <functional>

namespace testsupport {

class ScriptedNetworkView final : public quavix::extras::INetworkView {
public:
    void ShowMessage(const QString& text, const QString& caption) override {
        Messages << text;
        Captions << caption;
    }
    bool AskYesNo(const QString& text, const QString& caption) override {
        Questions << text;
        Captions << caption;
        // Queued answers are used front first, then DefaultAnswer for every later question. For
        // example, Answers {true} with DefaultAnswer false answers the first question yes and all
        // later ones no.
        return Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
    }
    void SetBusyCursor(bool busy) override { Busy = busy; }
    void SetConnectControls(bool enabled, bool up) override {
        ConnectEnabled = enabled;
        UpEnabled = up;
    }
    void SetUploadControls(bool enabled) override { UploadEnabled = enabled; }
    void SetRemoteFolder(const QString& folder) override { Folder = folder; }
    void SetRemoteRows(const QStringList& rows) override { Rows = rows; }
    void RefreshUploadList() override { ++Refreshes; }
    void SetProgressRunning(bool running) override { ProgressRunning = running; }
    void SetProgress(int width, const QString& text) override {
        BarWidth = width;
        // An empty text updates only the bar width, so ProgressTexts collects just the labelled
        // steps.
        if (!text.isEmpty())
            ProgressTexts << text;
    }
    // OnEvents is the tests' hook into a running upload. It is called each time the code under
    // test processes events.
    void ProcessEvents() override {
        if (OnEvents)
            OnEvents();
    }

    QStringList Messages, Questions, Captions, Rows, ProgressTexts;
    QList<bool> Answers;
    bool DefaultAnswer = false;
    bool Busy = false, ConnectEnabled = true, UpEnabled = true, UploadEnabled = true;
    bool ProgressRunning = false;
    QString Folder;
    int BarWidth = 0, Refreshes = 0;
    std::function<void()> OnEvents;
};

class RecordingUpdateView final : public quavix::extras::IUpdateView {
public:
    bool FirstShow() const override { return First; }
    bool OptionsShowing() const override { return Options; }
    void ShowWait() override { ++WaitShown; }
    void CloseWait() override { ++WaitClosed; }
    void ProcessEvents() override {}
    void SetButtonNowEnabled(bool enabled) override { ButtonNow = enabled; }
    void DefaultCursor() override {}
    void ShowTip(const QString& text) override { Tips << text; }
    void ShowMessageBox(const QString& text, const QString&) override { Boxes << text; }
    void SetAnnouncement(const QString& text) override {
        Announcement = text;
        ++Announced;
    }

    bool First = false, Options = false, ButtonNow = true;
    int WaitShown = 0, WaitClosed = 0, Announced = 0;
    QStringList Tips, Boxes;
    QString Announcement;
};

inline QByteArray Sha256Of(const QString& path) {
    QFile f(path);
    // A file that cannot be opened hashes to an empty array, so two missing files compare equal.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    // The result is the lowercase hex text of the digest.
    return h.result().toHex();
}

// A file of `size` bytes of a fixed pseudo-random pattern (so halves differ).
inline QString WritePattern(const QString& path, qint64 size, quint32 seed = 1) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The pattern is generated one MiB block at a time and the last block is cut to the remaining
    // size. Size 0 writes an empty file, and 3 << 20 writes exactly three full blocks.
    QByteArray block(1 << 20, Qt::Uninitialized);
    // The seed sets only the starting state. Each step keeps the state's top byte, so the same
    // seed and size always give the same bytes, while different seeds give different contents of
    // equal size.
    quint32 x = seed * 2654435761u + 1;
    for (qint64 done = 0; done < size;) {
        for (char& c : block) {
            x = x * 1664525u + 1013904223u;
            c = static_cast<char>(x >> 24);
        }
        const qint64 n = std::min<qint64>(block.size(), size - done);
        f.write(block.constData(), n);
        done += n;
    }
    return path;
}

} // namespace testsupport
