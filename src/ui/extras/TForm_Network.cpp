/*
 * Builds the FTP upload window and serves as the view that the NetworkUpload logic drives. The
 * constructor creates the pictures, callbacks, widgets and timers, then loads the stored settings.
 * Button handlers copy the typed account into the logic and call its steps. The logic calls back
 * through the INetworkView methods to enable controls, fill the remote listing, repaint upload
 * rows and move the progress bar. Two delegates paint the lists, and every close except OK and a
 * close already approved goes through GlyfButton2Click so that the logic's MayClose can veto it.
 */
#include "ui/extras/TForm_Network.h"

#include "core/SetupKeys.h"
#include "extras/StoredPassword.h"
#include "extras/UploadFilters.h"
#include "ui/controls/TGlyfButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

namespace quavix::ui {

using extras::UploadStatus;

namespace {

constexpr int kWidth = 920;
constexpr int kHeight = 640;
const QColor kRowColour(0xb3, 0xba, 0xc2);      // 12761523
const QColor kSelectedColour(0x24, 0xaf, 0xec); // 15511332

QFont Gothic(int size = 9) {
    return QFont(QStringLiteral("MS UI Gothic"), size);
}

// A status picture: a disc with a mark; the selected row's version has a white ring.
QPixmap StatusPicture(const QColor& colour, int mark, bool selected) {
    // The 18-pixel square is filled transparent so that only the disc shows; the disc sits 1.5
    // pixels in, which leaves room for the selected ring's pen.
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(selected ? QPen(Qt::white, 1.5) : Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The mark values follow the order of the constructor's colour list, so ImageList1 holds
    // mark*2 for the plain picture and mark*2+1 for the ringed one; for example, mark 2 gives
    // pictures 4 and 5.
    switch (mark) {
    case 0: // done: a tick
        p.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(8, 12.5), QPointF(13, 6)}));
        break;
    case 1: // uploading: an arrow up
        p.drawLine(QPointF(9, 13), QPointF(9, 5));
        p.drawPolyline(QPolygonF({QPointF(5.5, 8.5), QPointF(9, 5), QPointF(12.5, 8.5)}));
        break;
    case 2: // queued: a clock
        p.drawLine(QPointF(9, 9), QPointF(9, 5));
        p.drawLine(QPointF(9, 9), QPointF(12, 10.5));
        break;
    default: // failed: a cross
        p.drawLine(QPointF(6, 6), QPointF(12, 12));
        p.drawLine(QPointF(12, 6), QPointF(6, 12));
    }
    return pm;
}

QPixmap FilePicture() {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x4a, 0x55, 0x66));
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygon({QPoint(1, 0), QPoint(7, 0), QPoint(10, 3), QPoint(10, 11), QPoint(1, 11)}));
    p.drawLine(QPoint(7, 0), QPoint(7, 3));
    p.drawLine(QPoint(7, 3), QPoint(10, 3));
    return pm;
}

// Remote rows of 14 pixels: a file row's name and size in two columns, folder rows plain.
class RemoteRows : public QStyledItemDelegate {
public:
    // The file picture is held by value and scaled to 12 by 12 on each paint.
    RemoteRows(const QPixmap& file, QObject* parent) : QStyledItemDelegate(parent), m_file(file) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {300, 14};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QString row = i.data().toString();
        const bool selected = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, selected ? kSelectedColour : QColor(Qt::white));
        p->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        const QFontMetrics fm(o.font);
        const QRect r = o.rect;
        // A row counts as a file only when it contains "size:". Everything before the marker,
        // trimmed, is the name, and the size text starts 6 characters after it, which skips
        // "size:" and the next character. For "movie.mp4 size: 12 KB", at is 10, the name is
        // "movie.mp4" and the size is "12 KB".
        if (row.contains(QLatin1String("size:"))) {
            const qsizetype at = row.indexOf(QLatin1String("size:"));
            const QRect name(r.left() + 15, r.top(), 265, r.height());
            p->drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                        fm.elidedText(row.left(at).trimmed(), Qt::ElideRight, name.width()));
            // The size column starts 300 pixels in and ends 10 pixels before the row's right edge,
            // so its text is right-aligned against that margin.
            const QRect size(r.left() + 300, r.top(), r.width() - 310, r.height());
            p->drawText(size, Qt::AlignVCenter | Qt::AlignRight, row.mid(at + 6));
            p->drawPixmap(r.left() + 1, r.top() + 1, m_file.scaled(12, 12));
        } else {
            // Folder rows get no picture and start at the row's left edge, elided to 280 pixels.
            const QRect folder(r.left(), r.top(), 280, r.height());
            p->drawText(folder, Qt::AlignVCenter | Qt::AlignLeft,
                        fm.elidedText(row, Qt::ElideRight, folder.width()));
        }
    }

private:
    QPixmap m_file;
};

// Upload rows of 22 pixels: the file picture, the name and the status picture.
class UploadRows : public QStyledItemDelegate {
public:
    // The delegate is parented to the window and reads the window's pictures and upload list on
    // each paint, so those must exist for as long as ListBox2 paints.
    UploadRows(TForm_Network& w) : QStyledItemDelegate(&w), m_w(w) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {300, 22};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const bool selected = o.state & QStyle::State_Selected;
        const QRect r = o.rect;
        p->fillRect(r, selected ? kSelectedColour : kRowColour);
        p->setPen(selected ? QColor(Qt::white) : QColor(0x20, 0x20, 0x20));
        // The name column starts after the 25-pixel file picture area and leaves 175 pixels on the
        // right for the status picture drawn at 760.
        const QRect name(r.left() + 25, r.top(), r.width() - 175, r.height());
        p->drawText(
            name, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(o.font).elidedText(i.data().toString(), Qt::ElideRight, name.width()));
        p->drawPixmap(r.left() + 8, r.top() + 6, m_w.Image2);
        const int row = i.row();
        const auto& status = m_w.UploadList().Status;
        // Rows without a matching Status entry get the background, file picture and name but no
        // status picture.
        if (row < 0 || row >= status.size())
            return;
        // Pictures by status: 1 → 4/5, 2 → 2/3, 3 → 0/1, 4 → 6/7.
        static constexpr int kPicture[] = {-1, 4, 2, 0, 6};
        const int picture = kPicture[static_cast<int>(status[row])];
        // A status that maps to -1 draws no status picture; otherwise the selected row uses the
        // ringed picture that follows the plain one.
        if (picture >= 0)
            p->drawPixmap(r.left() + 760, r.top() + 1,
                          m_w.ImageList1[picture + (selected ? 1 : 0)]);
    }

private:
    TForm_Network& m_w;
};

const QString kNote = QStringLiteral("注意:\n"
                                     "アカウントを確認し、アップロードしたいターゲットフォルダを選"
                                     "択するためにあなたのFTP情報を入力し"
                                     "てください。完了していたら、再び検証する必要がありません。\n"
                                     "パスワードは難読化して保存されます。暗号化ではありません。");

// Turns carriage returns in the logic's messages into line feeds before the message boxes show
// them.
QString ForDisplay(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

TForm_Network::TForm_Network(const core::AppPaths& paths, int processorCount, QWidget* owner)
    : SkinDialog(paths.AppDir, owner, QSize(kWidth, kHeight), QStringLiteral("FTPアップロード"),
                 SkinDialog::Drag::Background),
      m_paths(paths), m_processors(processorCount) {
    setObjectName(QStringLiteral("TForm_Network"));
    // m_ftp is declared before m_logic, so the client is already constructed when the logic takes
    // a reference to it here.
    m_logic = std::make_unique<extras::NetworkUpload>(m_ftp, *this);
    // Each Pump call lets the event loop run for at most 5 ms, so the window keeps handling events
    // while whatever calls Pump waits.
    m_ftp.Pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    for (const auto& [colour, mark] :
         {std::pair{QColor(0x3c, 0xa5, 0x5c), 0}, std::pair{QColor(0x2f, 0x7d, 0xd1), 1},
          std::pair{QColor(0x8a, 0x93, 0x9e), 2}, std::pair{QColor(0xd0, 0x3f, 0x3f), 3}}) {
        ImageList1 << StatusPicture(colour, mark, false) << StatusPicture(colour, mark, true);
    }
    // Images 0/1 done, 2/3 uploading, 4/5 queued, 6/7 failed.
    Image2 = FilePicture();
    // MessageBox, Question and Beep are std::function members, so tests can replace them and the
    // INetworkView methods below reach the user only through them.
    MessageBox = [this](const QString& text, const QString& caption) {
        QMessageBox::information(this, caption, ForDisplay(text));
    };
    Question = [this](const QString& text, const QString& caption) {
        return QMessageBox::question(this, caption, ForDisplay(text),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    Beep = [] { QApplication::beep(); };
    setStyleSheet(SkinStyleSheet(paths.AppDir));
    BuildAccount();
    BuildLists();
    BuildButtons();
    // This single-shot timer starts the upload 500 ms after ShowAndUploadAll arms it, that is,
    // after exec has started the modal loop and shown the window.
    Timer_run.setSingleShot(true);
    Timer_run.setInterval(500);
    connect(&Timer_run, &QTimer::timeout, this, [this] {
        Timer_run.stop();
        GlyfButton4Click();
    });
    // Ticks the logic's progress every 200 ms, only while SetProgressRunning(true) has started it.
    ftp_timer.setInterval(200);
    connect(&ftp_timer, &QTimer::timeout, this, [this] { m_logic->ProgressTick(); });
    // Runs last because it writes into the edits and check boxes that the Build steps create.
    LoadSettings();
}

TForm_Network::~TForm_Network() = default;

void TForm_Network::BuildAccount() {
    // Each edit is placed right after its label's natural width, and the label is moved down 4
    // pixels so its text lines up with the 24-pixel edit.
    auto labeled = [this](LabeledEdit& e, const char* name, const QString& label, int x, int y,
                          int width) {
        e.EditLabel = new QLabel(label, this);
        e.EditLabel->setFont(Gothic());
        e.EditLabel->adjustSize();
        e.EditLabel->move(x, y + 4);
        e.Edit = new QLineEdit(this);
        e.Edit->setObjectName(QLatin1String(name));
        e.Edit->setGeometry(x + e.EditLabel->width(), y, width, 24);
    };
    labeled(LabeledEdit1, "LabeledEdit1", QStringLiteral("ホスト名  "), 20, 48, 200);
    labeled(LabeledEdit2, "LabeledEdit2", QStringLiteral("ポート  "), 300, 48, 60);
    labeled(LabeledEdit3, "LabeledEdit3", QStringLiteral("ユーザー名  "), 410, 48, 130);
    labeled(LabeledEdit4, "LabeledEdit4", QStringLiteral("パスワード  "), 610, 48, 130);
    // This port is only a starting value: LoadSettings writes the stored FtpPort over it in the
    // constructor.
    LabeledEdit2.Edit->setText(QStringLiteral("21"));
    LabeledEdit4.Edit->setEchoMode(QLineEdit::Password);
    Button3 = MakeButton(QStringLiteral("Button3"), QStringLiteral("接続"));
    Button3->move(810, 45);
    connect(Button3, &TGlyfButton::clicked, this, &TForm_Network::Button3Click);
    TlsCheck = new QCheckBox(QStringLiteral("TLSで暗号化 (サーバーが対応する場合)"), this);
    TlsCheck->setObjectName(QStringLiteral("TlsCheck"));
    TlsCheck->setFont(Gothic());
    TlsCheck->setGeometry(20, 80, 300, 22);
    // The note under the account: what to enter, and (the settings file keeps it) that the
    // stored password is obfuscated, not encrypted.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(Gothic(8));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setStyleSheet(QStringLiteral("background: transparent;"));
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(kNote);
    Memo1->setGeometry(330, 72, 570, 78);
}

void TForm_Network::BuildLists() {
    Button4 = MakeButton(QStringLiteral("Button4"), QStringLiteral("<--"), false);
    Button4->move(20, 154);
    Button4->setEnabled(false);
    connect(Button4, &TGlyfButton::clicked, this, &TForm_Network::Button4Click);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setGeometry(120, 157, 780, 24);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFont(Gothic());
    ListBox1->setGeometry(20, 188, 880, 144);
    // The delegate is parented to ListBox1, so the list owns it.
    ListBox1->setItemDelegate(new RemoteRows(Image2, ListBox1));
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ListBox1DblClick(item->text()); });
    PopupMenu1 = new QMenu(this);
    DeleteFile1 = PopupMenu1->addAction(QStringLiteral("Delete File"));
    DeleteFile1->setObjectName(QStringLiteral("DeleteFile1"));
    connect(DeleteFile1, &QAction::triggered, this, &TForm_Network::DeleteFile1Click);
    // The context menu opens only over a file row, one that contains "size:", so DeleteFile1 never
    // acts on a folder row.
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QListWidgetItem* item = ListBox1->currentItem();
        if (item && item->text().contains(QLatin1String("size:")))
            PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at));
    });

    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setFont(Gothic(10));
    ListBox2->setGeometry(10, 340, 900, 180);
    ListBox2->setItemDelegate(new UploadRows(*this));

    Image3 = new QWidget(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setStyleSheet(QStringLiteral("background: #24afec;"));
    // The progress bar starts at zero width and grows through SetProgress.
    Image3->setGeometry(18, 528, 0, 10);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Gothic());
    Label1->setGeometry(18, 542, 500, 18);
    Label1->hide();
}

void TForm_Network::BuildButtons() {
    auto button = [this](TGlyfButton*& b, const char* name, const QString& caption, int x,
                         bool primary, void (TForm_Network::*slot)()) {
        b = MakeButton(QLatin1String(name), caption, primary);
        b->move(x, 566);
        connect(b, &TGlyfButton::clicked, this, slot);
    };
    button(GlyfButton1, "GlyfButton1", QStringLiteral("追加"), 20, false,
           &TForm_Network::GlyfButton1Click);
    button(GlyfButton3, "GlyfButton3", QStringLiteral("削除"), 120, false,
           &TForm_Network::GlyfButton3Click);
    button(GlyfButton5, "GlyfButton5", QStringLiteral("クリア"), 220, false,
           &TForm_Network::GlyfButton5Click);
    button(GlyfButton4, "GlyfButton4", QStringLiteral("アップロード"), 320, true,
           &TForm_Network::GlyfButton4Click);
    button(OK_button, "OK_button", QStringLiteral("OK"), 710, true, &TForm_Network::OK_buttonClick);
    button(GlyfButton2, "GlyfButton2", QStringLiteral("閉じる"), 810, false,
           &TForm_Network::GlyfButton2Click);
    CheckBox1 = new QCheckBox(
        QStringLiteral("Automatically upload after conversion progress completed."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(Gothic());
    CheckBox1->setGeometry(20, 604, 500, 22);
    SetKeyButtons(nullptr, GlyfButton2);
    // The title band's close button goes the same way as GlyfButton2.
    disconnect(zvxsys_max, nullptr, this, nullptr);
    connect(zvxsys_max, &TGlyfButton::clicked, this, &TForm_Network::GlyfButton2Click);
}

void TForm_Network::LoadSettings() {
    core::SetupSettings setup(m_paths, m_processors);
    LabeledEdit1.Edit->setText(setup.ReadString(QStringLiteral("FtpHostname")));
    LabeledEdit2.Edit->setText(setup.ReadString(QStringLiteral("FtpPort")));
    LabeledEdit3.Edit->setText(setup.ReadString(QStringLiteral("Ftpusername")));
    // The password is stored scrambled and is unscrambled here before it is shown in the edit,
    // which echoes it as dots.
    LabeledEdit4.Edit->setText(
        extras::UnscramblePassword(setup.ReadString(QStringLiteral("Ftppassword"))));
    Edit1->setText(setup.ReadString(QStringLiteral("FtpDir")));
    CheckBox1->setChecked(setup.ReadBool(QStringLiteral("AutoFtp")));
    TlsCheck->setChecked(setup.ReadBool(QStringLiteral("FtpTls")));
}

void TForm_Network::ShowForUpload() {
    // Empties the upload list before the modal loop starts.
    GlyfButton5Click();
    CentreOnOwner();
    exec();
}

void TForm_Network::ShowAndUploadAll() {
    CentreOnOwner();
    Timer_run.start();
    exec();
}

void TForm_Network::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    // Each showing starts with no close approved, an empty remote listing, "<--" disabled and an
    // empty progress bar. The upload rows are rebuilt from the logic's list, which may already
    // hold files.
    m_closing = false;
    ListBox1->clear();
    Button4->setEnabled(false);
    Image3->resize(0, Image3->height());
    SyncUploadRows();
}

// Every way of closing ends the connection.
void TForm_Network::closeEvent(QCloseEvent* e) {
    // Frees the FTP connection before the base class handles the close.
    m_ftp.FreeFTP();
    SkinDialog::closeEvent(e);
}

void TForm_Network::reject() {
    // GlyfButton2Click and OK set m_closing before they close. Escape or any other reject without
    // it goes through GlyfButton2Click, which may refuse; if it agrees, it sets the flag and calls
    // reject again, which then frees the connection and closes.
    if (m_closing) {
        m_ftp.FreeFTP();
        SkinDialog::reject();
        return;
    }
    GlyfButton2Click();
}

void TForm_Network::Button3Click() {
    // Connect uses the fields as typed now, not the stored settings.
    m_logic->Account = {LabeledEdit1.text(), LabeledEdit2.text(), LabeledEdit3.text(),
                        LabeledEdit4.text()};
    m_ftp.Options.Tls = TlsCheck->isChecked();
    m_logic->Connect();
}

void TForm_Network::Button4Click() {
    // Moving up needs a current remote folder, so with an empty Edit1 the button does nothing.
    if (!Edit1->text().isEmpty())
        m_logic->Up();
}

void TForm_Network::ListBox1DblClick(const QString& row) {
    // Only rows that start with '<' are opened; when the logic cannot open one, the plain beep
    // sounds.
    if (row.startsWith(QLatin1Char('<')) && !m_logic->OpenRow(row))
        Beep();
}

void TForm_Network::DeleteFile1Click() {
    if (const QListWidgetItem* item = ListBox1->currentItem())
        m_logic->DeleteRow(item->text());
}

std::unique_ptr<QFileDialog> TForm_Network::MakeOpenDialog() {
    QStringList filters;
    for (const conversion::OpenDialogFilter& f : extras::UploadDialogFilters())
        filters << conversion::QtFilterLine(f);
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(filters);
    // The index names which of the upload filters is selected when the dialog opens.
    dialog->selectNameFilter(filters[extras::kUploadFilterPreselected]);
    return dialog;
}

void TForm_Network::GlyfButton1Click() {
    const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog();
    if (dialog->exec() == QDialog::Accepted)
        AddFiles(dialog->selectedFiles());
}

void TForm_Network::AddFiles(const QStringList& paths) {
    for (const QString& path : paths)
        m_logic->List.Add(path);
    // Every entry, including files listed before this call, goes back to the Listed status.
    m_logic->List.SetAll(UploadStatus::Listed);
    SyncUploadRows();
}

void TForm_Network::GlyfButton3Click() {
    m_logic->List.Remove(ListBox2->currentRow());
    SyncUploadRows();
}

void TForm_Network::GlyfButton4Click() {
    // The upload takes the account, remote folder and TLS choice from the fields at the moment of
    // the click, so it works without a prior Connect.
    m_logic->Account = {LabeledEdit1.text(), LabeledEdit2.text(), LabeledEdit3.text(),
                        LabeledEdit4.text()};
    m_logic->RemoteFolder = Edit1->text();
    m_ftp.Options.Tls = TlsCheck->isChecked();
    m_logic->UploadAll();
}

void TForm_Network::GlyfButton5Click() {
    m_logic->List.Clear();
    SyncUploadRows();
}

void TForm_Network::OK_buttonClick() {
    core::SetupSettings setup(m_paths, m_processors);
    setup.WriteString(QStringLiteral("FtpHostname"), LabeledEdit1.text());
    setup.WriteString(QStringLiteral("FtpPort"), LabeledEdit2.text());
    setup.WriteString(QStringLiteral("Ftpusername"), LabeledEdit3.text());
    setup.WriteString(QStringLiteral("FtpDir"), Edit1->text());
    setup.WriteBool(QStringLiteral("AutoFtp"), CheckBox1->isChecked());
    setup.WriteBool(QStringLiteral("FtpTls"), TlsCheck->isChecked());
    // The password is scrambled before it is written; after all the writes, the settings file is
    // limited to owner read and write.
    setup.WriteString(QStringLiteral("Ftppassword"), extras::ScramblePassword(LabeledEdit4.text()));
    // The password's stored form is only obfuscated: the file is for its owner's eyes.
    QFile::setPermissions(m_paths.WorkDir + core::kSettingsFileName,
                          QFile::ReadOwner | QFile::WriteOwner);
    // OK stops the FTP work and sets m_closing; accept itself does not go through reject.
    m_ftp.StopFtp();
    m_closing = true;
    accept();
}

void TForm_Network::GlyfButton2Click() {
    // The logic may refuse the close, and then the window stays open.
    if (!m_logic->MayClose())
        return;
    m_closing = true;
    reject();
}

void TForm_Network::ShowMessage(const QString& text, const QString& caption) {
    MessageBox(text, caption);
}

bool TForm_Network::AskYesNo(const QString& text, const QString& caption) {
    return Question(text, caption);
}

void TForm_Network::SetBusyCursor(bool busy) {
    // Qt keeps override cursors on a stack, so this guard makes each busy call push exactly one
    // cursor and the matching idle call pop it.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm_Network::SetConnectControls(bool enabled, bool up) {
    for (QWidget* w : {static_cast<QWidget*>(Button3), static_cast<QWidget*>(OK_button),
                       static_cast<QWidget*>(GlyfButton1), static_cast<QWidget*>(GlyfButton3),
                       static_cast<QWidget*>(GlyfButton4), static_cast<QWidget*>(GlyfButton2)})
        w->setEnabled(enabled);
    // "<--" follows its own flag, so it can be disabled while the other buttons are enabled.
    Button4->setEnabled(up);
}

void TForm_Network::SetUploadControls(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(GlyfButton1), static_cast<QWidget*>(GlyfButton3),
                       static_cast<QWidget*>(GlyfButton4), static_cast<QWidget*>(GlyfButton5),
                       static_cast<QWidget*>(OK_button), static_cast<QWidget*>(Button3),
                       static_cast<QWidget*>(Button4)})
        w->setEnabled(enabled);
}

void TForm_Network::SetRemoteFolder(const QString& folder) {
    Edit1->setText(folder);
}

void TForm_Network::SetRemoteRows(const QStringList& rows) {
    ListBox1->clear();
    ListBox1->addItems(rows);
}

void TForm_Network::SyncUploadRows() {
    // The selected row is kept by index when it still exists after the rebuild; otherwise nothing
    // stays selected.
    const int current = ListBox2->currentRow();
    ListBox2->clear();
    ListBox2->addItems(m_logic->List.Names);
    if (current >= 0 && current < ListBox2->count())
        ListBox2->setCurrentRow(current);
}

void TForm_Network::RefreshUploadList() {
    // The rows are rebuilt only when the count differs. The viewport repaint then redraws every
    // row, which picks up status changes.
    if (ListBox2->count() != m_logic->List.Count())
        SyncUploadRows();
    ListBox2->viewport()->update();
}

void TForm_Network::SetProgressRunning(bool running) {
    Label1->setVisible(running);
    if (running) {
        ftp_timer.start();
    } else {
        ftp_timer.stop();
        Image3->resize(0, Image3->height());
    }
}

void TForm_Network::SetProgress(int barWidth, const QString& text) {
    Image3->resize(barWidth, Image3->height());
    // An empty text keeps the label's previous text and moves only the bar.
    if (!text.isEmpty())
        Label1->setText(text);
}

void TForm_Network::ProcessEvents() {
    QCoreApplication::processEvents();
}

} // namespace quavix::ui
