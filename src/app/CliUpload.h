#pragma once
// quavix-cli upload: files to an FTP server with the network window's rules (resume after a
// shorter remote file, the replace decision, retries of failed files), and the hand-off of
// `convert --upload`. The password comes from QUAVIX_FTP_PASSWORD or standard input, never
// from the command line.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quavix::app::cli {

struct UploadArgs {
    bool Upload = false; // convert --upload
    QString Host, Port = QStringLiteral("21"), User, Dir;
    bool Replace = false; // a remote file at least as large: replace it (else keep it)
    bool Tls = true;
    int Retries = 2; // further runs over the failed files
};

// Takes the upload options out of `args` (the rest goes to the common parser).
bool ExtractUploadArgs(QStringList& args, UploadArgs& upload, QString& error);

QString UploadHelpText();

// Uploads `files`; exit status 0 when each was uploaded or kept, 1 when one failed or the
// server could not be used, 2 for missing account options.
int Upload(const UploadArgs& upload, const QStringList& files, QTextStream& out, QTextStream& err);

} // namespace quavix::app::cli
