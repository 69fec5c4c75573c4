/*
 * Drives the upload window through the FtpClient and the view: connecting, browsing remote
 * folders, deleting a listed file, and uploading the queued local files one by one with resume,
 * overwrite questions and progress. UploadAll repeats runs while the user agrees to retry. Each
 * UploadRun logs in afresh, enters RemoteFolder and walks the list through UploadEntry, whose Step
 * says whether to count a failure or end the run. ProgressTick and MayClose can run while a
 * transfer waits, and they share UploadStop, LocalSize and RemoteOffset with the loop.
 */
#include "extras/NetworkUpload.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

namespace quavix::extras {

namespace {

const QString kOpenFailed = QStringLiteral("ファイルオープン失敗しました。");
const QString kSameName = QStringLiteral("同じ名前のファイルが既に存在します。 ");
const QString kReplaceOrKeep = QStringLiteral(
    "「はい」をクリックして、フォルダの中のファイルをアップロード＆置き換えます。或は、「いいえ」を"
    "クリックして、他のファイルをアップロードし続けます。");
const QString kAllDone =
    QStringLiteral("おめでとう、すべてのファイルが正常にアップロードされます!");
const QString kStillUploading = QStringLiteral("アップロード中です。終了を確認しますか?");

} // namespace

bool NetworkUpload::Connect() {
    m_view.SetRemoteRows({kLoading});
    m_view.SetBusyCursor(true);
    m_view.SetConnectControls(false, false);
    // The loading row and disabled controls are painted before InitFTP, which may block until the
    // login finishes.
    m_view.ProcessEvents();
    if (!m_ftp.InitFTP(Account.Host, Account.Port, Account.User, Account.Password)) {
        m_view.ShowMessage(kConnectFailed, kCaption);
        m_view.SetBusyCursor(false);
        m_view.SetRemoteRows({});
        m_view.SetConnectControls(true, false);
        return false;
    }
    m_view.SetRemoteRows({});
    m_view.SetConnectControls(true, true);
    RemoteFolder = m_ftp.RetrieveCurrentDir();
    m_view.SetRemoteFolder(RemoteFolder);
    m_view.SetBusyCursor(false);
    m_view.SetRemoteRows(ListingRows());
    return true;
}

// Folders come first, wrapped in angle brackets, then the file rows. OpenRow and DeleteRow tell
// the two apart by the "<" and by the "size:" mark.
QStringList NetworkUpload::ListingRows() const {
    QStringList rows;
    QString text;
    for (int i = 0; i < m_ftp.GetFTPDirCount(); ++i) {
        if (m_ftp.GetFTPDirName(i, text))
            rows << QLatin1Char('<') + text + QLatin1Char('>');
    }
    for (int i = 0; i < m_ftp.GetFTPDirCount(); ++i) {
        if (m_ftp.GetFTPFileName(i, text))
            rows << text;
    }
    return rows;
}

void NetworkUpload::Relist() {
    m_ftp.Relist();
    m_view.SetRemoteRows(ListingRows());
}

void NetworkUpload::Up() {
    // An empty RemoteFolder means no connection was made. A refused change still refreshes the
    // view from the unchanged current folder.
    if (RemoteFolder.isEmpty())
        return;
    m_ftp.ChangeDirUp();
    RemoteFolder = m_ftp.RetrieveCurrentDir();
    m_view.SetRemoteFolder(RemoteFolder);
    m_view.SetRemoteRows(ListingRows());
}

bool NetworkUpload::OpenRow(const QString& row) {
    if (!row.startsWith(QLatin1Char('<')) || row.size() < 2)
        return false;
    // The brackets are stripped: "<music>" gives "music".
    if (!m_ftp.ChangeDir(row.mid(1, row.size() - 2)))
        return false;
    RemoteFolder = m_ftp.RetrieveCurrentDir();
    m_view.SetRemoteFolder(RemoteFolder);
    m_view.SetRemoteRows(ListingRows());
    return true;
}

void NetworkUpload::DeleteRow(const QString& row) {
    // Only file rows carry "size:". After deleting, the folder is entered again to list it anew.
    if (!row.contains(QLatin1String("size:")))
        return;
    m_ftp.FtpDeleteFile(FileRowName(row));
    m_ftp.ChangeDir(RemoteFolder);
    m_view.SetRemoteRows(ListingRows());
}

void NetworkUpload::UploadAll() {
    // Every entry is queued once at the start. Retries keep the Done marks, and UploadEntry skips
    // those entries, so a retry resends only the rest.
    List.SetAll(UploadStatus::Queued);
    for (;;) {
        // -1 means the connection failed; otherwise this is the number of failed files.
        const int failures = UploadRun();
        // No connection, or the window was closed: nobody is left to ask.
        if (failures < 0 || UploadStop)
            return;
        if (failures == 0) {
            m_view.ShowMessage(kAllDone, kCaption);
            return;
        }
        if (!m_view.AskYesNo(kRetryQuestion, kCaption))
            return;
    }
}

bool NetworkUpload::ConnectForRun() {
    if (!m_ftp.InitFTP(Account.Host, Account.Port, Account.User, Account.Password))
        return false;
    // An empty RemoteFolder keeps the server's start folder.
    return RemoteFolder.isEmpty() || m_ftp.ChangeDir(RemoteFolder);
}

int NetworkUpload::UploadRun() {
    m_view.SetUploadControls(false);
    if (!ConnectForRun()) {
        m_view.ShowMessage(kConnectFailed, kCaption);
        m_view.SetBusyCursor(false);
        m_view.SetUploadControls(true);
        return -1;
    }
    m_view.SetBusyCursor(false);
    UploadStop = false;
    UploadBusy = true;
    m_view.RefreshUploadList();
    m_failures = 0;
    for (int j = 0; j < List.Count(); ++j) {
        const Step step = UploadEntry(j);
        if (step == Step::Failed)
            ++m_failures;
        if (step == Step::EndRun)
            break;
    }
    m_view.SetUploadControls(true);
    m_view.SetProgressRunning(false);
    UploadBusy = false;
    // A LocalSize of 0 makes ProgressTick do nothing between transfers.
    LocalSize = 0;
    RemoteOffset = 0;
    m_view.RefreshUploadList();
    return m_failures;
}

NetworkUpload::Step NetworkUpload::UploadEntry(int j) {
    if (List.Status[j] == UploadStatus::Done)
        return Step::Next;
    const QString path = List.Paths[j];
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_view.ShowMessage(path + QLatin1Char('\r') + kOpenFailed, kCaption);
            List.Status[j] = UploadStatus::Failed;
            m_view.RefreshUploadList();
            return Step::Failed; // counted, so the run never ends with the success message
        }
        LocalSize = file.size();
        file.close();
        List.Status[j] = UploadStatus::Uploading;
        m_view.SetProgress(0, QString());
        const qint64 remote = m_ftp.GetFTPFileSize(path);
        // -1 (no remote file) becomes offset 0. A shorter remote file gives the resume point:
        // local 1000 and remote 400 send the last 600 bytes.
        RemoteOffset = std::max<qint64>(remote, 0);
        // Only an existing remote file is asked about (an empty local file has size 0 too).
        if (remote >= 0 && RemoteOffset >= LocalSize) {
            const QString question =
                path + QStringLiteral("\r\r") + kSameName + QStringLiteral("\r\r") + kReplaceOrKeep;
            // Declining marks the file Done, so later retries skip it. Accepting deletes the
            // remote copy and uploads from byte 0.
            if (!m_view.AskYesNo(question, kCaption)) {
                List.Status[j] = UploadStatus::Done;
                LocalSize = 0;
                RemoteOffset = 0;
                m_view.RefreshUploadList();
                return Step::Next;
            }
            m_ftp.FtpDeleteFile(QFileInfo(path).fileName());
            RemoteOffset = 0;
        }
        m_view.SetProgressRunning(true);
        m_view.RefreshUploadList();
        // A close requested during the question or the deletion is noticed here, before the upload
        // starts.
        m_view.ProcessEvents();
        if (UploadStop) {
            List.Status[j] = UploadStatus::Queued; // never started
            return Step::EndRun;
        }
        bool ok = m_ftp.FTPPUT(path, RemoteOffset);
        // A server may confirm a transfer whose data connection was reset; the remote size
        // tells (a server without SIZE is taken at its word).
        if (ok) {
            const qint64 remoteAfter = m_ftp.GetFTPFileSize(path);
            ok = remoteAfter < 0 || remoteAfter == LocalSize;
        }
        List.Status[j] = ok ? UploadStatus::Done : UploadStatus::Failed;
        LocalSize = 0;
        RemoteOffset = 0;
        m_view.RefreshUploadList();
        m_view.ProcessEvents();
        if (UploadStop)
            return Step::EndRun;
        // The folder is entered again so the listing shows the new file; an empty RemoteFolder
        // falls back to the client's current one.
        if (m_ftp.ChangeDir(RemoteFolder.isEmpty() ? m_ftp.RetrieveCurrentDir() : RemoteFolder))
            m_view.SetRemoteRows(ListingRows());
        m_view.SetProgressRunning(false);
        return ok ? Step::Uploaded : Step::Failed;
    } catch (const std::exception&) {
        // Any standard exception while handling the entry marks it failed and lets the run go on
        // to the next file.
        List.Status[j] = UploadStatus::Failed;
        return Step::Failed;
    }
}

void NetworkUpload::ProgressTick() {
    if (LocalSize == 0)
        return;
    // The resumed offset is added to the bytes sent in this call, so the bar covers the whole
    // file. Offset 400 plus 300 sent of 1000 gives 70 %, that is 0.7 of kBarWidth. Values above
    // 100 % are not shown.
    const qint64 sent = m_ftp.GetJD() + RemoteOffset;
    const double share = static_cast<double>(sent) / static_cast<double>(LocalSize);
    const int percent = static_cast<int>(share * 100.0);
    if (percent > 100)
        return;
    m_view.SetProgress(static_cast<int>(std::nearbyint(share * kBarWidth)),
                       QStringLiteral("アップロード... %1 % 完成しました。").arg(percent));
    // The stop reaches the client from here because the loop cannot act until FTPPUT returns.
    if (UploadStop)
        m_ftp.StopFtp();
}

bool NetworkUpload::MayClose() {
    // The user is asked only while an upload runs. Agreeing, or no upload running, sets the stop
    // flags so a running or later step ends.
    if (UploadBusy && !m_view.AskYesNo(kStillUploading, kCaption))
        return false;
    UploadStop = true;
    m_ftp.StopFtp();
    return true;
}

} // namespace quavix::extras
