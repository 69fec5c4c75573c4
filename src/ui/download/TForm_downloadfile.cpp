#include "ui/download/TForm_downloadfile.h"

#include "core/AppPaths.h"
#include "download/DownloadFolderScan.h"
#include "download/TDownloadThread.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/download/TForm_download.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>

namespace quavix::ui {

namespace {
constexpr int kRow = 85;
bool OnDelete(int x, int y, int top) { return x > 852 && x < 869 && y > top + 10 && y < top + 27; }
bool OnFolder(int x, int y, int top) { return x > 795 && x <= 830 && y > top + 30 && y < top + 66; }
bool OnConvert(int x, int y, int top) { return x >= 752 && x < 787 && y > top + 30 && y < top + 66; }
} // namespace

DownloadListBox::DownloadListBox(TForm_downloadfile& owner) : QWidget(&owner), m_owner(owner) {
    setObjectName(QStringLiteral("PaintBox1"));
    setToolTip(QStringLiteral("変換 ..."));
    setMouseTracking(true);
}

int DownloadListBox::RowAt(int y) const {
    const int row = (y + m_owner.GlyfScrollBar1->value() - 5) / kRow;
    return row >= 0 && row < static_cast<int>(m_owner.DownloadItems.size()) ? row : -1;
}

void DownloadListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF6, 0xFA));
    const int pos = m_owner.GlyfScrollBar1->value();
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    p.setFont(f);
    const int first = pos / kRow;
    for (int i = first; i < first + 8 && i < static_cast<int>(m_owner.DownloadItems.size()); ++i) {
        const core::TDVDItem& item = *m_owner.DownloadItems[static_cast<size_t>(i)];
        const int top = 5 + (i - first) * kRow - pos % kRow;
        const QRect row(5, top, 864, 82);
        p.fillRect(row, i == m_owner.DownloadCurrent ? QColor(0xDC, 0xE9, 0xFA) : Qt::white);
        p.setPen(QColor(0xC8, 0xD2, 0xE0));
        p.drawRect(row.adjusted(0, 0, -1, -1));
        if (!item.ico.isNull())
            p.drawImage(QRect(7, top + 2, 106, 80), item.ico);
        p.setPen(QColor(0x32, 0x32, 0x32));
        const QFontMetrics fm(f);
        const QString label = QStringLiteral("ファイル名 :");
        const int nameLeft = 124 + fm.horizontalAdvance(label);
        p.drawText(QRect(120, top + 4, 480, 20), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(QRect(nameLeft, top + 4, 740 - nameLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(QFileInfo(item.S_file).fileName(), Qt::ElideRight, 740 - nameLeft));
        const QStringList lines{QStringLiteral("フォーマット     : ") + item.S_EXT,
                                QStringLiteral("デュレーション   : ") + item.length,
                                QStringLiteral("解像度: %1 x %2").arg(item.S_WIDTH).arg(item.S_HEIGHT)};
        for (int k = 0; k < lines.size(); ++k)
            p.drawText(QRect(120, top + 24 + 17 * k, 600, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       lines[k]);
        // Convert, folder and delete marks at their hit areas.
        p.setPen(QPen(QColor(0x2F, 0x6F, 0xD0), 2));
        p.drawRect(QRect(756, top + 36, 26, 24));
        p.drawText(QRect(756, top + 36, 26, 24), Qt::AlignCenter, QStringLiteral("▶"));
        p.drawRect(QRect(799, top + 36, 26, 24));
        p.drawPolyline(QPolygon({QPoint(804, top + 54), QPoint(804, top + 42), QPoint(810, top + 42),
                                 QPoint(812, top + 45), QPoint(820, top + 45), QPoint(820, top + 54),
                                 QPoint(804, top + 54)}));
        p.setPen(QPen(QColor(0xD0, 0x4A, 0x4A), 2));
        p.drawLine(855, top + 13, 866, top + 24);
        p.drawLine(866, top + 13, 855, top + 24);
    }
}

void DownloadListBox::mousePressEvent(QMouseEvent* e) {
    const int row = RowAt(e->pos().y());
    if (row < 0)
        return;
    const int top = row * kRow - m_owner.GlyfScrollBar1->value();
    const int x = e->pos().x(), y = e->pos().y();
    if (OnDelete(x, y, top)) {
        m_owner.DeleteRow(row);
        update();
        return;
    }
    m_owner.DownloadCurrent = row;
    if (OnFolder(x, y, top))
        m_owner.OpenLocation(row);
    else if (OnConvert(x, y, top))
        m_owner.ConvertRow(row);
    update();
}

void DownloadListBox::mouseMoveEvent(QMouseEvent* e) {
    const int row = RowAt(e->pos().y());
    setCursor(Qt::ArrowCursor);
    if (row < 0)
        return;
    const int top = row * kRow - m_owner.GlyfScrollBar1->value();
    const int x = e->pos().x(), y = e->pos().y();
    QString hint;
    if (OnDelete(x, y, top))
        hint = QStringLiteral("Delete");
    else if (OnFolder(x, y, top))
        hint = QStringLiteral("フォルダオープン");
    else if (OnConvert(x, y, top))
        hint = QStringLiteral("...に変換します");
    if (!hint.isEmpty()) {
        setCursor(Qt::PointingHandCursor);
        QToolTip::showText(e->globalPosition().toPoint(), hint, this);
    }
}

void DownloadListBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton && RowAt(e->pos().y()) >= 0)
        m_owner.PopupMenu_list->popup(e->globalPosition().toPoint());
}

void DownloadListBox::wheelEvent(QWheelEvent* e) {
    QScrollBar* bar = m_owner.GlyfScrollBar1;
    bar->setValue(bar->value() + (e->angleDelta().y() > 0 ? -30 : 30));
    update();
}

TForm_downloadfile::TForm_downloadfile(TDvdVideoConverter& main)
    : SkinDialog(main.State().Paths.AppDir, &main, QSize(900, 600), QStringLiteral("Download File")),
      m_main(main) {
    setObjectName(QStringLiteral("TForm_downloadfile"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    PaintBox1 = new DownloadListBox(*this);
    PaintBox1->setGeometry(8, TitleHeight, 874, 600 - TitleHeight - 8);
    GlyfScrollBar1 = new QScrollBar(Qt::Vertical, this);
    GlyfScrollBar1->setObjectName(QStringLiteral("GlyfScrollBar1"));
    GlyfScrollBar1->setGeometry(884, TitleHeight, 12, 600 - TitleHeight - 8);
    connect(GlyfScrollBar1, &QScrollBar::valueChanged, PaintBox1, qOverload<>(&QWidget::update));
    BuildMenu();
}

void TForm_downloadfile::BuildMenu() {
    PopupMenu_list = new QMenu(this);
    auto add = [this](const char* name, const QString& caption, auto action) {
        QAction* a = PopupMenu_list->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    // The preview player is not part of this build: its entry stays disabled.
    add("Preview1", QStringLiteral("プレビュー"), [] {})->setEnabled(false);
    add("Remove1", QStringLiteral("削除"), [this] { DeleteRow(DownloadCurrent); });
    add("OpenFildLocation1", QStringLiteral("ファイル保存先を開く"),
        [this] { OpenLocation(DownloadCurrent); });
    add("CopyURL1", QStringLiteral("URLの追加"), [this] {
        QApplication::clipboard()->setText(SourcePageOf(DownloadCurrent));
    });
    add("GotoSourcePage1", QStringLiteral("ソースページへ"), [this] {
        const QString page = SourcePageOf(DownloadCurrent);
        if (!page.isEmpty())
            QDesktopServices::openUrl(QUrl(page));
    });
    add("Clear1", QStringLiteral("クリア"), [this] { ClearRows(); });
}

void TForm_downloadfile::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    Activate();
}

void TForm_downloadfile::done(int r) {
    DownloadScanned = false; // each opening looks at the folder again
    SkinDialog::done(r);
}

void TForm_downloadfile::Activate() {
    if (DownloadScanned)
        return;
    DownloadScanned = true;
    const QString folder = m_main.Form_download->Edit3->text();
    DownloadFolder = core::WithSlash(folder.isEmpty()
                                         ? m_main.State().Paths.WorkDir + QStringLiteral("Download_Video/")
                                         : folder);
    QSet<QString> known;
    for (const auto& item : DownloadItems)
        known.insert(item->S_file);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    download::FolderScan scan = download::ScanDownloadFolder(DownloadFolder, known, m_main.Probe());
    QApplication::restoreOverrideCursor();
    for (auto& item : scan.Added) {
        item->ico = item->ico.scaled(106, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        DownloadItems.push_back(std::move(item));
    }
    const QString text = download::UnrecognisedText(scan);
    if (!text.isEmpty())
        m_main.Form_Tips->ShowText(text, 0);
    if (!DownloadItems.empty())
        DownloadCurrent = static_cast<int>(DownloadItems.size()) - 1;
    UpdateScroll();
    PaintBox1->update();
}

void TForm_downloadfile::UpdateScroll() {
    const int total = static_cast<int>(DownloadItems.size()) * kRow + 5;
    GlyfScrollBar1->setRange(0, std::max(0, total - PaintBox1->height()));
    GlyfScrollBar1->setPageStep(PaintBox1->height());
}

QString TForm_downloadfile::SourcePageOf(int row) const {
    if (row < 0 || row >= static_cast<int>(DownloadItems.size()))
        return {};
    const QFileInfo file(DownloadItems[static_cast<size_t>(row)]->S_file);
    return download::ReadSourcePage(file.absolutePath(), file.fileName());
}

void TForm_downloadfile::OpenLocation(int row) {
    if (row >= 0 && row < static_cast<int>(DownloadItems.size()) &&
        QFile::exists(DownloadItems[static_cast<size_t>(row)]->S_file))
        m_main.Folders.ShowFile(DownloadItems[static_cast<size_t>(row)]->S_file);
}

void TForm_downloadfile::DeleteRow(int row, bool ask) {
    if (row < 0 || row >= static_cast<int>(DownloadItems.size()))
        return;
    if (ask && m_main.Form_Tips->ShowText(kDownloadListDeleteOne, 2) != TForm_Tips::kConfirmed)
        return;
    const QString path = DownloadItems[static_cast<size_t>(row)]->S_file;
    if (m_main.Form_Tips->CheckBox1->isChecked() && QFile::remove(path)) {
        m_main.State().Tasks.RemoveBySourceFile(path, m_main);
        const QFileInfo file(path);
        download::RemoveSourcePage(file.absolutePath(), file.fileName());
    }
    DownloadItems.erase(DownloadItems.begin() + row);
    if (DownloadCurrent >= static_cast<int>(DownloadItems.size()))
        DownloadCurrent = static_cast<int>(DownloadItems.size()) - 1;
    UpdateScroll();
    PaintBox1->update();
}

void TForm_downloadfile::ClearRows() {
    if (m_main.Form_Tips->ShowText(kDownloadListDeleteAll, 2) != TForm_Tips::kConfirmed)
        return;
    while (!DownloadItems.empty()) {
        DeleteRow(0, false);
        PaintBox1->repaint();
    }
}

bool TForm_downloadfile::AddToConversion(int row) {
    if (row < 0 || row >= static_cast<int>(DownloadItems.size()))
        return false;
    const QString path = DownloadItems[static_cast<size_t>(row)]->S_file;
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
    if (m_main.Form_Tips->ShowText(kDownloadListDuplicate, 1) == TForm_Tips::kConfirmed) {
        DownloadScanned = false;
        Activate();
    }
}

} // namespace quavix::ui
