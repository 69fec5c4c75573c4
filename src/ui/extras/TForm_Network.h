#pragma once
// The network window: an FTP account, the server's folders, and an upload list sent one file
// after the other with a progress bar; also the automatic upload after a conversion batch.
#include "core/AppPaths.h"
#include "extras/FtpClient.h"
#include "extras/NetworkUpload.h"
#include "ui/core/SkinDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

class QFileDialog;

namespace quavix::ui {

class TGlyfButton;

// A caption and an edit, as one control.
struct LabeledEdit {
    QLabel* EditLabel = nullptr;
    QLineEdit* Edit = nullptr;
    QString text() const { return Edit->text(); }
};

class TForm_Network : public SkinDialog, public extras::INetworkView {
    Q_OBJECT
public:
    TForm_Network(const core::AppPaths& paths, int processorCount, QWidget* owner);
    ~TForm_Network() override;

    LabeledEdit LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4;
    QLineEdit* Edit1 = nullptr;      // the current remote folder
    QListWidget* ListBox1 = nullptr; // remote listing
    QListWidget* ListBox2 = nullptr; // upload list
    QCheckBox* CheckBox1 = nullptr;  // automatic upload after conversion
    QCheckBox* TlsCheck = nullptr;
    QLabel* Label1 = nullptr;           // progress text
    QWidget* Image3 = nullptr;          // progress bar
    QPlainTextEdit* Memo1 = nullptr;    // the note: what to enter, how the password is kept
    TGlyfButton* Button3 = nullptr;     // connect
    TGlyfButton* Button4 = nullptr;     // "<--"
    TGlyfButton* GlyfButton1 = nullptr; // add files
    TGlyfButton* GlyfButton3 = nullptr; // remove
    TGlyfButton* GlyfButton4 = nullptr; // upload all
    TGlyfButton* GlyfButton5 = nullptr; // clear
    TGlyfButton* OK_button = nullptr;
    TGlyfButton* GlyfButton2 = nullptr; // close
    QMenu* PopupMenu1 = nullptr;
    QAction* DeleteFile1 = nullptr;
    QTimer Timer_run;
    QTimer ftp_timer;
    QList<QPixmap> ImageList1; // status pictures, normal and selected row
    QPixmap Image2;            // the small file picture

    extras::NetworkUpload& Logic() { return *m_logic; }
    extras::FtpClient& Ftp() { return m_ftp; }
    extras::UploadList& UploadList() { return m_logic->List; }

    // The message box and the Yes/No question (replaced by the tests).
    std::function<void(const QString& text, const QString& caption)> MessageBox;
    std::function<bool(const QString& text, const QString& caption)> Question;
    // The plain beep of a folder that cannot be entered.
    std::function<void()> Beep;

    // The main window's button: an empty upload list, then the window.
    void ShowForUpload();
    // The runner's hand-off at the end of a batch: the window with the upload started.
    void ShowAndUploadAll();
    void AddFiles(const QStringList& paths);
    std::unique_ptr<QFileDialog> MakeOpenDialog();

    void Button3Click();
    void Button4Click();
    void ListBox1DblClick(const QString& row);
    void DeleteFile1Click();
    void GlyfButton1Click();
    void GlyfButton3Click();
    void GlyfButton4Click();
    void GlyfButton5Click();
    void OK_buttonClick();
    void GlyfButton2Click();

    // INetworkView.
    void ShowMessage(const QString& text, const QString& caption) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
    void SetBusyCursor(bool busy) override;
    void SetConnectControls(bool enabled, bool up) override;
    void SetUploadControls(bool enabled) override;
    void SetRemoteFolder(const QString& folder) override;
    void SetRemoteRows(const QStringList& rows) override;
    void RefreshUploadList() override;
    void SetProgressRunning(bool running) override;
    void SetProgress(int barWidth, const QString& text) override;
    void ProcessEvents() override;

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void reject() override;

private:
    void BuildAccount();
    void BuildLists();
    void BuildButtons();
    void LoadSettings();
    void SyncUploadRows();

    core::AppPaths m_paths;
    int m_processors;
    extras::FtpClient m_ftp;
    std::unique_ptr<extras::NetworkUpload> m_logic;
    bool m_busyCursor = false;
    bool m_closing = false;
};

} // namespace quavix::ui
