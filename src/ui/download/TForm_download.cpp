/*
 * Runs the add-URL window. Analyse checks the typed page against the site table, then runs
 * PageAnalysis on m_worker. The worker posts progress and its result back to the GUI thread with
 * queued calls. OnAnalysisEnded fills in the thumbnail and the quality list and enables Download,
 * which builds a DownloadChoice for StartDownload. m_cancel and m_done are shared with the worker.
 * m_worker is joined before it is reused and in the destructor. Browse and Open use the
 * DownFilePath setting.
 */
#include "ui/download/TForm_download.h"

#include "core/Numbers.h"
#include "core/SetupKeys.h"
#include "download/DownloadStart.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/FileManager.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/download/DownloadCenter.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QPainter>

namespace quavix::ui {

using namespace download;

AnalysisStrip::AnalysisStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox1"));
    setFixedSize(345, 21);
}

// Values outside 0 to 100 are clamped, so the bar can never be drawn past the strip.
void AnalysisStrip::Set(int percent, const QString& status) {
    m_percent = std::clamp(percent, 0, 100);
    m_status = status;
    update();
}

void AnalysisStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE4, 0xEA, 0xF2));
    p.setPen(QColor(0xB8, 0xC4, 0xD6));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Each percent is 3.45 pixels of the 345 pixel strip. For example, 50% gives 172.5, which
    // rounds half-even to 172.
    const int right = static_cast<int>(core::RoundHalfEven(m_percent * 3.45));
    // Nothing is filled at 0%, or when the rounded width is only 1 pixel.
    if (right > 1)
        p.fillRect(QRect(QPoint(1, 1), QPoint(right, 19)), QColor(0x4C, 0x9A, 0xF0));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(2, 2), QPoint(343, 20)), Qt::AlignCenter, m_status);
}

// Builds the fixed layout. Download, the quality list and its label stay disabled or hidden until
// an analysis succeeds.
TForm_download::TForm_download(TDvdVideoConverter& main, DownloadCenter& center)
    : SkinDialog(main.State().Paths.AppDir, &main, QSize(600, 470), QStringLiteral("URLの追加")),
      m_main(main), m_center(center) {
    setObjectName(QStringLiteral("TForm_download"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const QFont gothic(QStringLiteral("MS UI Gothic"), 9);
    auto label = [&](const QString& name, const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(gothic);
        l->setGeometry(30, y, 300, 20);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("URLの追加:"), 56);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(30, 80, 420, 28);
    // The filter on Edit1 swaps the grey hint for real typing; see eventFilter.
    Edit1->installEventFilter(this);
    GlyfButton1 = MakeButton(QStringLiteral("GlyfButton1"), QStringLiteral("分析"));
    GlyfButton1->move(466, 80);
    PaintBox1 = new AnalysisStrip(this);
    PaintBox1->move(30, 122);
    ImageEn1 = new QLabel(this);
    ImageEn1->setObjectName(QStringLiteral("ImageEn1"));
    ImageEn1->setGeometry(30, 160, 130, 100);
    ImageEn1->setFrameShape(QFrame::Box);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("ビデオ画質:"), 160);
    Label2->move(180, 160);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(180, 184, 390, 28);
    QFont mono(QStringLiteral("Noto Sans Mono CJK JP"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    ComboBox1->setFont(mono); // the padded columns line up
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("..に保存します"), 300);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // The folder can only be changed through Browse, which also saves it to DownFilePath.
    Edit3->setReadOnly(true);
    Edit3->setGeometry(30, 324, 420, 28);
    GlyfButton3 = MakeButton(QStringLiteral("GlyfButton3"), QStringLiteral("参照"), false);
    GlyfButton3->move(466, 324);
    GlyfButton4 = MakeButton(QStringLiteral("GlyfButton4"), QStringLiteral("開く"), false);
    GlyfButton4->move(466, 364);
    GlyfButton2 = MakeButton(QStringLiteral("GlyfButton2"), QStringLiteral("ダウンロード"));
    GlyfButton2->move(466, 420);
    connect(GlyfButton1, &TGlyfButton::clicked, this, &TForm_download::GlyfButton1Click);
    connect(GlyfButton2, &TGlyfButton::clicked, this, &TForm_download::GlyfButton2Click);
    connect(GlyfButton3, &TGlyfButton::clicked, this, &TForm_download::GlyfButton3Click);
    connect(GlyfButton4, &TGlyfButton::clicked, this, &TForm_download::GlyfButton4Click);
    // A plain dark picture stands in for the thumbnail. It is used when there is none and as the
    // fallback thumbnail in a DownloadChoice.
    m_defaultPicture = QImage(130, 100, QImage::Format_RGB32);
    m_defaultPicture.fill(QColor(0x2B, 0x3A, 0x55));
    ImageEn1->setPixmap(QPixmap::fromImage(m_defaultPicture));
    GlyfButton2->setEnabled(false);
    ComboBox1->hide();
    Label2->hide();
    SetPlaceholder(true);
    // The folder last chosen with Browse is shown again in each new window.
    const core::SetupSettings setup(m_main.State().Paths, 1);
    Edit3->setText(setup.ReadString(QStringLiteral("DownFilePath")));
}

// The worker thread uses this object. The cancel flag asks it to stop, and the join waits until it
// has.
TForm_download::~TForm_download() {
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

// m_placeholder separates the hint text from typed text, so readers of Edit1 treat the hint as
// empty. Turning it off leaves the text as it is; the caller clears it.
void TForm_download::SetPlaceholder(bool on) {
    m_placeholder = on;
    if (on)
        Edit1->setText(kUrlPlaceholder);
    QPalette pal = Edit1->palette();
    pal.setColor(QPalette::Text, on ? Qt::gray : Qt::black);
    Edit1->setPalette(pal);
}

bool TForm_download::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1) {
        // The first click into the hint clears it. Leaving the edit empty brings the grey hint
        // back.
        if (event->type() == QEvent::MouseButtonPress && m_placeholder) {
            Edit1->clear();
            SetPlaceholder(false);
        } else if (event->type() == QEvent::FocusOut && Edit1->text().isEmpty()) {
            SetPlaceholder(true);
        }
    }
    // The event is always passed on, so the edit still gets its own click and focus handling.
    return SkinDialog::eventFilter(watched, event);
}

void TForm_download::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    if (Edit1->text().isEmpty())
        SetPlaceholder(true);
    // Focus goes to the Analyse button rather than the edit.
    GlyfButton1->setFocus();
}

void TForm_download::reject() {
    // Closing ends a running analysis; its result is thrown away.
    m_cancel = true;
    SkinDialog::reject();
}

// Starts one analysis; it does nothing while one is still running.
void TForm_download::GlyfButton1Click() {
    if (Analysing())
        return;
    // A finished earlier thread must be joined before m_worker is given a new thread. Assigning to
    // a joinable std::thread calls std::terminate.
    if (m_worker.joinable())
        m_worker.join();
    ComboBox1->clear();
    GlyfButton2->setEnabled(false);
    GlyfButton1->setEnabled(false);
    Edit1->setEnabled(false);
    ComboBox1->hide();
    Label2->hide();
    m_thumbnail = QImage();
    ImageEn1->setPixmap(QPixmap::fromImage(m_defaultPicture));
    // The hint counts as no text, so Analyse on an untouched box fails the site match below.
    const QString typed = m_placeholder ? QString() : Edit1->text();
    QString why;
    const SiteTable sites = m_center.Sites();
    // The trimmed, rewritten address is used only for this match. PageAnalysis itself is given the
    // untrimmed typed text.
    const QString address = sites.Rewrite(typed.trimmed());
    if (!sites.Match(address)) {
        m_main.Form_Tips->ShowText(kInvalidUrl, 0);
        GlyfButton1->setEnabled(true);
        Edit1->setEnabled(true);
        return;
    }
    const QString service = m_center.ServiceAddress(&why);
    PaintBox1->Set(0, kAnalysing);
    // Both flags are reset before the thread exists, so the worker never sees a stale value.
    m_cancel = false;
    m_done = false;
    AnalysisSetup setup{nullptr, service, m_main.State().Paths.WorkDir, Pace,
                        [this](int percent, const QString& status) {
                            // The callback runs on the worker thread, so it posts each update to
                            // the GUI thread instead of touching the strip directly.
                            QMetaObject::invokeMethod(this, [this, percent, status] {
                                PaintBox1->Set(percent, status);
                            }, Qt::QueuedConnection);
                        },
                        &m_cancel};
    // The thread captures its own copies of setup, sites and typed, so nothing it reads belongs to
    // this call's stack.
    m_worker = std::thread([this, setup, sites, typed]() mutable {
        // The table pointer is set to the thread's own copy, which lives as long as the run.
        setup.Sites = &sites;
        AnalysisResult r = PageAnalysis(setup).Run(typed);
        m_done = true;
        // The result is copied into the queued call and handled on the GUI thread.
        QMetaObject::invokeMethod(this, [this, r] { OnAnalysisEnded(r); }, Qt::QueuedConnection);
    });
}

// Every ending re-enables Analyse and the address box, and emits analysisEnded.
void TForm_download::OnAnalysisEnded(const AnalysisResult& r) {
    m_result = r;
    // A cancelled run leaves the strip as it was and shows no message.
    if (r.End == AnalysisEnd::Cancelled) {
        GlyfButton1->setEnabled(true);
        Edit1->setEnabled(true);
        emit analysisEnded();
        return;
    }
    if (r.End == AnalysisEnd::Error || r.End == AnalysisEnd::Invalid) {
        GlyfButton2->setEnabled(false);
        // The strip keeps the percent reached and shows kStopped, so the user sees how far the
        // analysis got.
        PaintBox1->Set(r.Percent, kStopped);
        m_main.Form_Tips->ShowText(r.End == AnalysisEnd::Invalid ? kInvalidUrl : kNetworkError, 0);
        GlyfButton1->setEnabled(true);
        Edit1->setEnabled(true);
        emit analysisEnded();
        return;
    }
    // If the thumbnail bytes do not decode, m_thumbnail stays null and the default picture
    // remains.
    m_thumbnail = r.HasThumbnail ? QImage::fromData(r.Thumbnail) : QImage();
    // The scaled copy fills exactly 130 by 100 and ignores the thumbnail's aspect ratio.
    if (!m_thumbnail.isNull())
        ImageEn1->setPixmap(QPixmap::fromImage(m_thumbnail.scaled(130, 100)));
    // The first quality line is selected, so Download always has a valid index when the list is
    // not empty.
    ComboBox1->addItems(r.Versions.Lines);
    ComboBox1->setCurrentIndex(0);
    Finish();
    // When there is no picture, a finished message is shown on top of the strip's finished state.
    if (r.End == AnalysisEnd::FinishedNoPicture)
        m_main.Form_Tips->ShowText(kFinished, 0);
    emit analysisEnded();
}

void TForm_download::Finish() {
    GlyfButton2->setEnabled(true);
    GlyfButton1->setEnabled(true);
    Edit1->setEnabled(true);
    ComboBox1->show();
    Label2->show();
    PaintBox1->Set(100, kFinished);
}

// Hands the chosen quality to StartDownload. The window closes only when a download has actually
// started.
void TForm_download::GlyfButton2Click() {
    TipsPrompt prompt(*m_main.Form_Tips);
    DownloadChoice choice;
    // Versions points into m_result, so it stays valid only as long as this window keeps that
    // result.
    choice.Versions = &m_result.Versions;
    choice.Index = ComboBox1->currentIndex();
    choice.VideoTitle = m_result.VideoTitle;
    choice.Page = m_placeholder ? QString() : Edit1->text().trimmed();
    choice.Folder = Edit3->text();
    // With no thumbnail, the default dark picture goes to the task list.
    choice.Thumbnail = m_thumbnail.isNull() ? m_defaultPicture : m_thumbnail;
    // The logo is hidden before the start. If the start fails and the task list is empty, it is
    // shown again.
    m_main.LOGO_IMAGE->hide();
    StartContext ctx{m_main.State().Tasks, m_main, prompt, m_center.Threads(), m_center,
                     m_center.MainThread()};
    // On success the main list is repainted before the dialog is accepted.
    if (StartDownload(choice, ctx) == StartOutcome::Started) {
        m_main.Repaint();
        accept();
    } else if (m_main.State().Tasks.IsEmpty()) {
        m_main.LOGO_IMAGE->show();
    }
}

// Prefers the working folder's Download_Video. If it cannot be created, the program folder's
// Download_Video is returned without being created.
QString TForm_download::DefaultFolder() const {
    const QString preferred = m_main.State().Paths.WorkDir + QStringLiteral("Download_Video/");
    if (QDir().mkpath(preferred))
        return preferred;
    return m_main.State().Paths.AppDir + QStringLiteral("Download_Video/");
}

void TForm_download::GlyfButton3Click() {
    core::SetupSettings setup(m_main.State().Paths, 1);
    QString start = setup.ReadString(QStringLiteral("DownFilePath"));
    // With no saved folder, the browser opens at the default download folder.
    if (start.isEmpty())
        start = DefaultFolder();
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("パスを選択してください:"), start);
    // Cancelling the folder picker leaves both the box and the setting unchanged.
    if (chosen.isEmpty())
        return;
    // The trailing slash is added before the folder is saved and shown.
    const QString folder = core::WithSlash(chosen);
    Edit3->setText(folder);
    // The saved value is what the next window's constructor puts in Edit3.
    setup.WriteString(QStringLiteral("DownFilePath"), folder);
}

void TForm_download::GlyfButton4Click() {
    QString folder = Edit3->text();
    // An empty box opens the default download folder instead.
    if (folder.isEmpty())
        folder = DefaultFolder();
    // The folder is created first, so Open is always given a folder that exists when it can be
    // made.
    QDir().mkpath(folder);
    m_main.Folders.Open(folder);
}

} // namespace quavix::ui
