/*
 * Shows the videos of the download folder as an owner-drawn, scrolled list and carries out the
 * actions on its rows. Activate scans the folder once per opening (done clears DownloadScanned),
 * appends only files not yet listed with their icons scaled to thumbnail size, and selects the
 * last row; UpdateScroll sizes the scroll bar from the row count. The list box hands its mouse
 * input to the List* methods, which hit-test the icons of the row under the pointer, and hovering
 * a thumbnail fades its play overlay in on ANi_Timer. Row actions share DownloadItems and
 * DownloadCurrent, and the dialogs they open run as transients of this window through TransientOf.
 */
#include "ui/download/TForm_downloadfile.h"

#include "core/AppPaths.h"
#include "download/DownloadFolderScan.h"
#include "download/TDownloadThread.h"
#include "editing/PreviewSession.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/dialogs/TForm_INFO.h"
#include "ui/dialogs/TForm_wait.h"
#include "ui/download/TForm_download.h"
#include "ui/editing/TForm_play.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QToolTip>
#include <QWindow>

namespace quavix::ui {

using namespace downloadrow;

namespace {

// This window stays on top; a window it opens is made its transient while open so that
// the window manager keeps it above the list instead of under it.
class TransientOf {
public:
    TransientOf(QWidget& dialog, QWidget& above) : m_dialog(dialog) {
        // winId() creates the native windows of both widgets, so windowHandle() returns a window
        // here even for a dialog that has never been shown.
        dialog.winId();
        above.winId();
        if (QWindow* w = dialog.windowHandle()) {
            m_previous = w->transientParent();
            w->setTransientParent(above.windowHandle());
        }
    }
    // Puts back the transient parent saved at construction, so the dialog leaves this window's
    // keeping when the guard's scope ends.
    ~TransientOf() {
        if (QWindow* w = m_dialog.windowHandle())
            w->setTransientParent(m_previous);
    }
    // A copy would restore the saved parent twice, once from each destructor.
    TransientOf(const TransientOf&) = delete;
    TransientOf& operator=(const TransientOf&) = delete;

private:
    QWidget& m_dialog;
    QWindow* m_previous = nullptr;
};

} // namespace

TForm_downloadfile::TForm_downloadfile(TDvdVideoConverter& main)
    : SkinDialog(main.State().Paths.AppDir, &main, QSize(900, 600),
                 QStringLiteral("Download File")),
      m_main(main) {
    setObjectName(QStringLiteral("TForm_downloadfile"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    PaintBox1 = new DownloadListBox(*this);
    // The list fills the fixed 900 x 600 window below the title bar with an 8-pixel bottom margin;
    // it ends at x 882, and the 12-pixel bar sits at 884.
    PaintBox1->setGeometry(8, TitleHeight, 874, 600 - TitleHeight - 8);
    GlyfScrollBar1 = new QScrollBar(Qt::Vertical, this);
    GlyfScrollBar1->setObjectName(QStringLiteral("GlyfScrollBar1"));
    GlyfScrollBar1->setGeometry(884, TitleHeight, 12, 600 - TitleHeight - 8);
    // Every change of the bar's value just repaints the list box.
    connect(GlyfScrollBar1, &QScrollBar::valueChanged, PaintBox1, qOverload<>(&QWidget::update));
    // The list's thumbnails are smaller than the main list's: the overlay is fitted to them.
    const QSize thumb(ThumbWidth, ThumbHeight);
    // IgnoreAspectRatio stretches the overlay and its mask to exactly ThumbWidth x ThumbHeight so
    // they cover a thumbnail.
    m_play =
        main.Pictures.play_image.scaled(thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_playMask = main.Pictures.play_mask_image.scaled(thumb, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
    // With steps of 20 every 50 ms, a full fade from 80 to 255 takes 9 ticks, about 450 ms.
    ANi_Timer.setInterval(50);
    connect(&ANi_Timer, &QTimer::timeout, this, &TForm_downloadfile::ANi_TimerTimer);
    BuildMenu();
}

void TForm_downloadfile::BuildMenu() {
    PopupMenu_list = new QMenu(this);
    PopupMenu_list->setObjectName(QStringLiteral("PopupMenu_list"));
    // Each action gets an object name so it can be found by name, and acts on DownloadCurrent as
    // it is when triggered, which the right-button press has already set.
    auto add = [this](const char* name, const QString& caption, auto action) {
        QAction* a = PopupMenu_list->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    add("Preview1", QStringLiteral("プレビュー"), [this] { PreviewRow(DownloadCurrent); });
    add("Remove1", QStringLiteral("削除"), [this] { DeleteRow(DownloadCurrent); });
    add("OpenFildLocation1", QStringLiteral("ファイル保存先を開く"),
        [this] { OpenLocation(DownloadCurrent); });
    add("SourceFileInformation1", QStringLiteral("ソースファイル情報"),
        [this] { ShowSourceInfo(DownloadCurrent); });
    // Copies the source page read beside the file; an empty string when none is recorded.
    add("CopyURL1", QStringLiteral("URLの追加"),
        [this] { QApplication::clipboard()->setText(SourcePageOf(DownloadCurrent)); });
    add("GotoSourcePage1", QStringLiteral("ソースページへ"), [this] {
        const QString page = SourcePageOf(DownloadCurrent);
        if (!page.isEmpty())
            QDesktopServices::openUrl(QUrl(page));
    });
    add("Clear1", QStringLiteral("クリア"), [this] { ClearRows(); });
}

void TForm_downloadfile::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    // Showing the window is what triggers the folder scan, so it happens on the first show after
    // each close.
    Activate();
}

void TForm_downloadfile::done(int r) {
    DownloadScanned = false; // each opening looks at the folder again
    SkinDialog::done(r);
}

QString TForm_downloadfile::CurrentDownloadFolder() const {
    // Reads the add-URL window's save field, so Form_download must already exist when this runs.
    const QString folder = m_main.Form_download->Edit3->text();
    return core::WithSlash(folder.isEmpty()
                               ? m_main.State().Paths.WorkDir + QStringLiteral("Download_Video/")
                               : folder);
}

void TForm_downloadfile::Activate() {
    if (DownloadScanned)
        return;
    DownloadScanned = true;
    DownloadFolder = CurrentDownloadFolder();
    // Paths already listed are passed to the scan so only new files come back as Added.
    QSet<QString> known;
    for (const auto& item : DownloadItems)
        known.insert(item->S_file);
    // The scan runs on this thread and blocks it; the wait window and cursor cover that time and
    // are undone in reverse order.
    m_main.Form_wait->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    download::FolderScan scan = download::ScanDownloadFolder(DownloadFolder, known, m_main.Probe());
    QApplication::restoreOverrideCursor();
    m_main.Form_wait->hide();
    for (auto& item : scan.Added) {
        item->ico = item->ico.scaled(ThumbWidth, ThumbHeight, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
        DownloadItems.push_back(std::move(item));
    }
    // Files the scan could not take are reported in one tip, shown only when there is text.
    const QString text = download::UnrecognisedText(scan);
    if (!text.isEmpty())
        m_main.Form_Tips->ShowText(text, 0);
    // An empty list leaves DownloadCurrent as it was, -1 on a first opening.
    if (!DownloadItems.empty())
        DownloadCurrent = static_cast<int>(DownloadItems.size()) - 1;
    UpdateScroll();
    PaintBox1->update();
}

void TForm_downloadfile::UpdateScroll() {
    // Content height is rows times Height plus 5; with rows 100 pixels high, 10 rows and a
    // 500-pixel box, total is 1005 and the range is 0 to 505, while fewer rows than fit give a
    // range of 0.
    const int total = static_cast<int>(DownloadItems.size()) * Height + 5;
    GlyfScrollBar1->setRange(0, std::max(0, total - PaintBox1->height()));
    GlyfScrollBar1->setPageStep(PaintBox1->height());
}

void TForm_downloadfile::Wheel(int delta) {
    // Each notch moves 30 pixels whatever the delta's size, up for a positive delta; nothing moves
    // when all rows fit, and the bar clamps to its range.
    if (GlyfScrollBar1->maximum() > 0)
        GlyfScrollBar1->setValue(GlyfScrollBar1->value() + (delta > 0 ? -30 : 30));
    PaintBox1->update();
}

// ---- Hover overlay and mouse ----------------------------------------------------------------

void TForm_downloadfile::StartFade(bool in) {
    m_fadeIn = in;
    // The timer starts only when the alpha is not already at the target of this direction;
    // ANi_TimerTimer stops it on arrival.
    if ((in && m_alpha < OverlayMaxAlpha) || (!in && m_alpha > OverlayMinAlpha))
        ANi_Timer.start();
}

void TForm_downloadfile::ANi_TimerTimer() {
    // Fading in from 80 gives 100, 120 … 240, then min(260, 255) = 255 and the timer stops; fading
    // out clamps at 80 the same way.
    m_alpha = m_fadeIn ? std::min(m_alpha + OverlayStep, OverlayMaxAlpha)
                       : std::max(m_alpha - OverlayStep, OverlayMinAlpha);
    if (m_alpha == (m_fadeIn ? OverlayMaxAlpha : OverlayMinAlpha))
        ANi_Timer.stop();
    PaintBox1->update();
}

void TForm_downloadfile::ListMouseMove(const QPoint& pos, const QPoint& global) {
    const int row = PaintBox1->RowAt(pos.y());
    const int top = PaintBox1->RowTop(row);
    const int x = pos.x(), y = pos.y();
    // The thumbnail is tested before the icons, so it wins where they would overlap.
    if (row >= 0 && OnThumbnail(x, y, top)) {
        PaintBox1->setCursor(Qt::PointingHandCursor);
        if (row != m_hoverRow)
            m_alpha = OverlayMinAlpha; // another row's overlay starts faint
        m_hoverRow = row;
        m_overThumb = true;
        StartFade(true);
        return;
    }
    m_overThumb = false;
    StartFade(false);
    QString hint;
    if (row >= 0 && OnDelete(x, y, top))
        hint = QStringLiteral("Delete");
    else if (row >= 0 && OnFolder(x, y, top))
        hint = QStringLiteral("フォルダオープン");
    else if (row >= 0 && OnConvert(x, y, top))
        hint = QStringLiteral("...に変換します");
    PaintBox1->setCursor(hint.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The box's hint names the icon under the mouse, else the box's own.
    if (hint.isEmpty()) {
        // A hint still on screen from an icon is hidden when the pointer leaves the icons; the
        // box's own hint is left alone.
        if (PaintBox1->toolTip() != kDownloadListHint)
            QToolTip::hideText();
        PaintBox1->setToolTip(kDownloadListHint);
        return;
    }
    PaintBox1->setToolTip(hint);
    QToolTip::showText(global, hint, PaintBox1);
}

void TForm_downloadfile::ListMouseLeave() {
    m_overThumb = false;
    StartFade(false);
}

void TForm_downloadfile::ListMouseDown(const QPoint& pos, Qt::MouseButton button) {
    const int row = PaintBox1->RowAt(pos.y());
    if (row < 0)
        return;
    const int top = PaintBox1->RowTop(row);
    const int x = pos.x(), y = pos.y();
    // Any button selects the row, so the context menu acts on the row under the pointer.
    DownloadCurrent = row;
    PaintBox1->update();
    // The icons and the thumbnail answer the left button; the right one only picks the row
    // for the menu that opens on its release.
    if (button != Qt::LeftButton)
        return;
    if (OnDelete(x, y, top))
        DeleteRow(row);
    else if (OnFolder(x, y, top))
        OpenLocation(row);
    else if (OnConvert(x, y, top))
        ConvertRow(row);
    else if (OnThumbnail(x, y, top))
        PreviewRow(row);
    PaintBox1->update();
}

void TForm_downloadfile::ListDoubleClick() {
    // Over an icon or a thumbnail the press has acted already.
    if (PaintBox1->cursor().shape() != Qt::PointingHandCursor)
        PreviewRow(DownloadCurrent);
}

// ---- Row actions --------------------------------------------------------------------------

int TForm_downloadfile::ExecAbove(QDialog& dialog) {
    // The guard lives until exec returns, keeping the dialog transient for its whole run.
    const TransientOf above(dialog, *this);
    return dialog.exec();
}

void TForm_downloadfile::PreviewRow(int row) {
    if (!ValidRow(row))
        return;
    DownloadCurrent = row;
    TForm_play& play = *m_main.Form_play;
    // The lambdas read DownloadItems at each call, so the player always sees the list as it
    // stands.
    play.Session.DvdMode = false;
    const editing::PlayList list{
        [this] { return static_cast<int>(DownloadItems.size()); },
        [this](int i) { return DownloadItems[static_cast<size_t>(i)].get(); }};
    // The transient link holds through OpenModal and ends when this method returns.
    const TransientOf above(play, *this);
    // The player opens where it was last; only its first opening from here places it over
    // the list, which would otherwise leave it wherever it was first created.
    play.OpenModal(list, row, m_previewPlaced ? nullptr : this);
    m_previewPlaced = true;
    PaintBox1->update();
}

void TForm_downloadfile::ShowSourceInfo(int row) {
    if (!ValidRow(row))
        return;
    TForm_INFO& info = *m_main.Form_INFO;
    // When Load fails nothing is shown.
    if (!info.Load(DownloadItems[static_cast<size_t>(row)]->S_file))
        return;
    info.CentreOnOwner();
    ExecAbove(info);
}

QString TForm_downloadfile::SourcePageOf(int row) const {
    if (!ValidRow(row))
        return {};
    const QFileInfo file(DownloadItems[static_cast<size_t>(row)]->S_file);
    return download::ReadSourcePage(file.absolutePath(), file.fileName());
}

void TForm_downloadfile::OpenLocation(int row) {
    if (ValidRow(row) && QFile::exists(DownloadItems[static_cast<size_t>(row)]->S_file))
        m_main.Folders.ShowFile(DownloadItems[static_cast<size_t>(row)]->S_file);
}

void TForm_downloadfile::DeleteRow(int row, bool ask) {
    if (!ValidRow(row))
        return;
    // Kind 2 is the confirmation; anything but kConfirmed leaves the row in place.
    if (ask && m_main.Form_Tips->ShowText(kDownloadListDeleteOne, 2) != TForm_Tips::kConfirmed)
        return;
    const QString path = DownloadItems[static_cast<size_t>(row)]->S_file;
    // The file is deleted from disk only when the tip's check box is ticked and removal succeeds;
    // only then are its tasks and its source-page record dropped, while the row is erased from the
    // list either way.
    if (m_main.Form_Tips->CheckBox1->isChecked() && QFile::remove(path)) {
        m_main.State().Tasks.RemoveBySourceFile(path, m_main);
        const QFileInfo file(path);
        download::RemoveSourcePage(file.absolutePath(), file.fileName());
    }
    DownloadItems.erase(DownloadItems.begin() + row);
    // Deleting row 2 of 3 while it is current selects row 1; deleting the only row leaves -1.
    if (DownloadCurrent >= static_cast<int>(DownloadItems.size()))
        DownloadCurrent = static_cast<int>(DownloadItems.size()) - 1;
    if (m_hoverRow >= static_cast<int>(DownloadItems.size()))
        m_hoverRow = -1;
    UpdateScroll();
    PaintBox1->update();
}

void TForm_downloadfile::ClearRows() {
    // One confirmation covers all rows, and the tip's check box from it decides for each file
    // whether it leaves the disk.
    if (m_main.Form_Tips->ShowText(kDownloadListDeleteAll, 2) != TForm_Tips::kConfirmed)
        return;
    while (!DownloadItems.empty()) {
        DeleteRow(0, false);
        // repaint() paints at once, so the rows disappear one by one instead of in a single update
        // at the end.
        PaintBox1->repaint();
    }
}

bool TForm_downloadfile::AddToConversion(int row) {
    if (!ValidRow(row))
        return false;
    const QString path = DownloadItems[static_cast<size_t>(row)]->S_file;
    // A file that is already a task, compared by exact path, is not added again.
    for (const auto& task : m_main.State().Tasks) {
        if (task->S_file == path)
            return false;
    }
    return m_main.AddFiles({path}, conversion::ProbeSource::Dialog).Added > 0;
}

void TForm_downloadfile::ConvertRow(int row) {
    if (AddToConversion(row)) {
        m_main.Form_Tips->ShowText(kDownloadListAdded, 0);
        return;
    }
    // On failure the user may confirm a rescan; clearing the mark makes Activate scan the folder
    // again and append files not yet listed.
    if (m_main.Form_Tips->ShowText(kDownloadListDuplicate, 1) == TForm_Tips::kConfirmed) {
        DownloadScanned = false;
        Activate();
    }
}

} // namespace quavix::ui
