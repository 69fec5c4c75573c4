#pragma once
// The network window's logic: connecting and browsing, the upload list and the upload run
// with its replace, resume and retry decisions.
#include "extras/FtpClient.h"
#include "extras/NetworkView.h"
#include "extras/UploadList.h"

namespace quavix::extras {

struct FtpAccount {
    QString Host;
    QString Port = QStringLiteral("21");
    QString User;
    QString Password;
};

class NetworkUpload {
public:
    static constexpr int kBarWidth = 884;
    static inline const QString kCaption = QStringLiteral("ヒント");
    static inline const QString kConnectFailed =
        QStringLiteral("FTPサービスの接続が失敗しました。");
    static inline const QString kLoading = QStringLiteral("ローディング...");
    static inline const QString kRetryQuestion =
        QStringLiteral("一部のファイルのアップロードは失敗しました。もう一度アップロードしますか?");

    NetworkUpload(FtpClient& ftp, INetworkView& view) : m_ftp(ftp), m_view(view) {}

    FtpAccount Account;
    QString RemoteFolder; // Edit1: the current remote folder, also the upload target
    UploadList List;
    qint64 LocalSize = 0;
    qint64 RemoteOffset = 0;
    bool UploadBusy = false;
    bool UploadStop = false;

    // Button3.
    bool Connect();
    // The listing rows of the current remote folder: folders first as "<name>", then files.
    QStringList ListingRows() const;
    void Relist();
    // Button4: one folder up.
    void Up();
    // Double click on a folder row; false (a beep) when it cannot be entered.
    bool OpenRow(const QString& row);
    // DeleteFile1 on a file row.
    void DeleteRow(const QString& row);

    // GlyfButton4: every entry queued, then the run (and the runs the user asks again for).
    void UploadAll();
    // One upload run over the entries not yet done; answers the number of failures.
    int UploadRun();
    // ftp_timer.
    void ProgressTick();
    // GlyfButton2: false while uploading and the user keeps the window.
    bool MayClose();

    int FailedUploads() const { return m_failures; }

private:
    enum class Step { Next, Uploaded, Failed, EndRun };
    Step UploadEntry(int j);
    bool ConnectForRun();

    FtpClient& m_ftp;
    INetworkView& m_view;
    int m_failures = 0;
};

} // namespace quavix::extras
