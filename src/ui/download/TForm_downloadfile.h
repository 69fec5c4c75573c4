#pragma once
// TForm_downloadfile: the download list window. Lists the videos of the download folder
// (thumbnail, name, container, duration, resolution) and lets the user add one to the
// conversion list, open its folder, copy or open its source page, and delete it.
#include "core/TDVDItem.h"
#include "ui/core/SkinDialog.h"

#include <QMenu>
#include <QScrollBar>
#include <memory>
#include <vector>

namespace quavix::ui {

class TDvdVideoConverter;
class TForm_downloadfile;

// PaintBox1 of the window: the rows, 85 pixels each.
class DownloadListBox : public QWidget {
public:
    explicit DownloadListBox(TForm_downloadfile& owner);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    int RowAt(int y) const;
    TForm_downloadfile& m_owner;
};

inline const QString kDownloadListAdded =
    QStringLiteral("変換リストにタスクを成功に追加しました。");
inline const QString kDownloadListDuplicate =
    QStringLiteral("このビデオはもうリストの中で、重複したコンテンツを追加しないでください。");
inline const QString kDownloadListDeleteOne = QStringLiteral("アイテムを削除しますか?");
inline const QString kDownloadListDeleteAll =
    QStringLiteral("すべてのアイテムを削除してもよろしいですか?");

class TForm_downloadfile : public SkinDialog {
    Q_OBJECT
public:
    explicit TForm_downloadfile(TDvdVideoConverter& main);

    std::vector<std::unique_ptr<core::TDVDItem>> DownloadItems;
    QString DownloadFolder;
    int DownloadCurrent = -1;
    bool DownloadScanned = false;
    DownloadListBox* PaintBox1 = nullptr;
    QScrollBar* GlyfScrollBar1 = nullptr;
    QMenu* PopupMenu_list = nullptr;

    // Scans the folder when it was not scanned since the window last closed.
    void Activate();
    void DeleteRow(int row, bool ask = true);
    void ClearRows();
    // The add routine: false when the file is already a task or cannot be probed.
    bool AddToConversion(int row);
    void ConvertRow(int row);
    void OpenLocation(int row);
    QString SourcePageOf(int row) const;
    void UpdateScroll();
    TDvdVideoConverter& Main() { return m_main; }

    // Closing clears the scanned mark.
    void done(int r) override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void BuildMenu();
    TDvdVideoConverter& m_main;
};

} // namespace quavix::ui
