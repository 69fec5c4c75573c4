// quavix-cli upload: the network window's upload run without the window.
#include "app/CliUpload.h"

#include "app/CliCommands.h"
#include "extras/NetworkUpload.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace quavix::app::cli {

namespace {

using extras::UploadStatus;

// Answers the window's questions from the command line's choices and writes its messages.
class CliNetworkView final : public extras::INetworkView {
public:
    // Holds a reference to args, so the UploadArgs must outlive the view.
    CliNetworkView(const UploadArgs& args, QTextStream& err) : m_args(args), m_err(err) {}

    void ShowMessage(const QString& text, const QString&) override {
        m_err << QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')) << "\n";
        m_err.flush();
    }
    // The retry question is answered from the retry budget; any other question is the replace
    // decision, answered from --replace.
    bool AskYesNo(const QString& text, const QString&) override {
        if (text == extras::NetworkUpload::kRetryQuestion)
            return m_retriesLeft-- > 0;
        // When the remote file is kept, the question's first line (its path) is recorded, so that
        // the report can tell "kept" apart from "uploaded".
        if (!m_args.Replace)
            Kept << text.section(QLatin1Char('\r'), 0, 0); // the question starts with the path
        return m_args.Replace;
    }
    QStringList Kept;
    void SetBusyCursor(bool) override {}
    void SetConnectControls(bool, bool) override {}
    void SetUploadControls(bool) override {}
    void SetRemoteFolder(const QString&) override {}
    void SetRemoteRows(const QStringList&) override {}
    void RefreshUploadList() override {}
    void SetProgressRunning(bool) override {}
    void SetProgress(int, const QString&) override {}
    void ProcessEvents() override {}

private:
    const UploadArgs& m_args;
    QTextStream& m_err;
    // m_args is declared before this member, so it is already set when Retries is read here. With
    // Retries 2, the retry question gets yes twice and then no.
    int m_retriesLeft = m_args.Retries;
};

// The environment variable wins whenever it is set, even when it is empty; only otherwise is the
// first line of standard input read.
QString ReadPassword() {
    if (qEnvironmentVariableIsSet("QUAVIX_FTP_PASSWORD"))
        return qEnvironmentVariable("QUAVIX_FTP_PASSWORD");
    QTextStream in(stdin);
    return in.readLine();
}

// Removes both the option and its value, so the word that followed them now sits at index i.
bool TakeValue(QStringList& args, qsizetype i, QString& target, QString& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + QStringLiteral(" needs a value");
        return false;
    }
    target = args[i + 1];
    args.remove(i, 2);
    return true;
}

} // namespace

// Scans args in place and removes each upload option it takes, advancing i only past words it
// leaves alone. Example: ["--host", "h", "a.mp4"] gives Host "h" and leaves ["a.mp4"].
bool ExtractUploadArgs(QStringList& args, UploadArgs& u, QString& error) {
    const struct {
        const char* Name;
        QString UploadArgs::*Field;
    } values[] = {{"--host", &UploadArgs::Host},
                  {"--port", &UploadArgs::Port},
                  {"--user", &UploadArgs::User},
                  {"--dir", &UploadArgs::Dir}};
    for (qsizetype i = 0; i < args.size();) {
        const QString a = args[i];
        bool taken = false;
        for (const auto& v : values) {
            if (a == QLatin1String(v.Name)) {
                if (!TakeValue(args, i, u.*(v.Field), error))
                    return false;
                taken = true;
            }
        }
        if (taken)
            continue;
        if (a == QLatin1String("--password")) {
            error = QStringLiteral("--password: give the password in QUAVIX_FTP_PASSWORD or on "
                                   "standard input, never on the command line");
            return false;
        }
        if (a == QLatin1String("--retries")) {
            QString text;
            if (!TakeValue(args, i, text, error))
                return false;
            bool ok = false;
            u.Retries = text.toInt(&ok);
            // Rejects text that is not a number and any count outside 0 to 100.
            if (!ok || u.Retries < 0 || u.Retries > 100) {
                error = QStringLiteral("--retries: 0 to 100 expected, not ") + text;
                return false;
            }
            continue;
        }
        const struct {
            const char* Name;
            bool UploadArgs::*Field;
            bool Value;
        } flags[] = {{"--upload", &UploadArgs::Upload, true},
                     {"--replace", &UploadArgs::Replace, true},
                     {"--no-tls", &UploadArgs::Tls, false}};
        for (const auto& f : flags) {
            if (a == QLatin1String(f.Name)) {
                u.*(f.Field) = f.Value;
                args.removeAt(i);
                taken = true;
                break;
            }
        }
        if (!taken)
            ++i;
    }
    return true;
}

QString UploadHelpText() {
    return QStringLiteral(
        "  quavix-cli upload --host H [--port P] --user U --dir D [--replace] [--no-tls]\n"
        "             [--retries N] FILE...\n"
        "      Uploads the files into the folder D of the FTP server (password from\n"
        "      QUAVIX_FTP_PASSWORD or the first line of standard input). A shorter remote\n"
        "      file of the same name is continued; one at least as large is kept unless\n"
        "      --replace; failed files are tried again N times (default 2). Explicit TLS is\n"
        "      used when the server offers it, unless --no-tls.\n"
        "  convert ... --upload --host H [--port P] --user U --dir D\n"
        "      Uploads the converted files the same way after the batch.\n");
}

int Upload(const UploadArgs& args, const QStringList& files, QTextStream& out, QTextStream& err) {
    // A missing host or an empty file list returns the usage status before any connection is made.
    if (args.Host.isEmpty() || files.isEmpty()) {
        err << "upload: --host and at least one file are needed\n";
        return kCliUsage;
    }
    extras::FtpClient ftp(extras::FtpOptions{args.Tls, {}, 15, 30, false});
    CliNetworkView view(args, err);
    extras::NetworkUpload upload(ftp, view);
    upload.Account = {args.Host, args.Port, args.User, ReadPassword()};
    upload.RemoteFolder = args.Dir;
    for (const QString& f : files)
        upload.List.Add(QFileInfo(f).absoluteFilePath());
    // One progress line a second while a file is sent.
    auto last = std::chrono::steady_clock::now();
    // Throttled to at most one line a second. It is skipped while LocalSize is 0, which also keeps
    // the division safe. RemoteOffset is added so that a resumed file counts the part already on
    // the server: with LocalSize 1000, RemoteOffset 400 and GetJD() 100, it prints 50 %.
    ftp.Pump = [&] {
        if (std::chrono::steady_clock::now() - last < std::chrono::seconds(1) ||
            upload.LocalSize == 0)
            return;
        last = std::chrono::steady_clock::now();
        const qint64 sent = ftp.GetJD() + upload.RemoteOffset;
        out << "uploading: " << sent * 100 / upload.LocalSize << " % of " << upload.LocalSize
            << " bytes\n";
        out.flush();
    };
    // What the data transfer alone took, for each file that went over.
    QHash<QString, QString> sent;
    // Keyed by path, so a file sent again overwrites its earlier entry; a negative duration is
    // shown as 0.000.
    ftp.OnSent = [&sent](const QString& path, qint64 bytes, double seconds) {
        sent[path] = QStringLiteral(" (%1 bytes sent in %2 s)")
                         .arg(bytes)
                         .arg(QString::number(std::max(seconds, 0.0), 'f', 3));
    };
    upload.UploadAll();
    int failed = 0;
    for (int j = 0; j < upload.List.Count(); ++j) {
        const QString& path = upload.List.Paths[j];
        // Files never sent have no entry in `sent`, so the suffix is empty for them.
        if (upload.List.Status[j] == UploadStatus::Done) {
            out << (view.Kept.contains(path) ? "kept (the remote file is as large): "
                                             : "uploaded: ")
                << path << sent.value(path) << "\n";
        } else {
            ++failed;
            // Every failed file is shown with the same ftp.LastError(), the error left when
            // UploadAll returned.
            err << "failed: " << path << ": " << ftp.LastError() << "\n";
        }
    }
    out.flush();
    return failed ? kCliFailed : kCliOk;
}

} // namespace quavix::app::cli
