#pragma once
// TForm_downloadfile: the download list window. Lists the videos of the download folder
// (thumbnail, name, container, duration, resolution) and lets the user preview one, add it
// to the conversion list, open its folder, see its source information, copy or open its
// source page, and delete it.
#include "core/TDVDItem.h"
#include "ui/core/SkinDialog.h"
#include "ui/download/DownloadListBox.h"

#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <memory>
#include <vector>

namespace quavix::ui {

class TDvdVideoConverter;

inline const QString kDownloadListHint = QStringLiteral("変換 ...");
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

    static constexpr int OverlayMinAlpha = 80;
    static constexpr int OverlayMaxAlpha = 255;
    static constexpr int OverlayStep = 20;

    std::vector<std::unique_ptr<core::TDVDItem>> DownloadItems;
    QString DownloadFolder;
    int DownloadCurrent = -1;
    bool DownloadScanned = false;
    DownloadListBox* PaintBox1 = nullptr;
    QScrollBar* GlyfScrollBar1 = nullptr;
    QMenu* PopupMenu_list = nullptr;
    QTimer ANi_Timer; // fades the play overlay in and out

    // The folder the list shows: the add-URL window's save folder, else the working
    // folder's Download_Video, always ending with "/".
    QString CurrentDownloadFolder() const;

    // Scans the folder when it was not scanned since the window last closed.
    void Activate();
    void DeleteRow(int row, bool ask = true);
    void ClearRows();
    // The add routine: false when the file is already a task or cannot be probed.
    bool AddToConversion(int row);
    void ConvertRow(int row);
    void OpenLocation(int row);
    // Plays the row in the preview window (modal) with this list as its play list.
    void PreviewRow(int row);
    // The source information window for the row, centred on the main window (modal).
    void ShowSourceInfo(int row);
    QString SourcePageOf(int row) const;
    void UpdateScroll();
    TDvdVideoConverter& Main() { return m_main; }

    // PaintBox1's input.
    void ListMouseMove(const QPoint& pos, const QPoint& global);
    void ListMouseDown(const QPoint& pos, Qt::MouseButton button);
    void ListDoubleClick();
    void ListMouseLeave();
    void Wheel(int delta);

    // Hover state of the play overlay.
    int HoverRow() const { return m_hoverRow; }
    bool OverThumbnail() const { return m_overThumb; }
    int OverlayAlpha() const { return m_alpha; }
    int OverlayAlphaOf(int row) const { return row == m_hoverRow ? m_alpha : OverlayMinAlpha; }
    const QImage& PlayOverlay() const { return m_play; }
    const QImage& PlayOverlayMask() const { return m_playMask; }
    void ANi_TimerTimer();

    // Closing clears the scanned mark.
    void done(int r) override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void BuildMenu();
    void StartFade(bool in);
    bool ValidRow(int row) const {
        return row >= 0 && row < static_cast<int>(DownloadItems.size());
    }
    int ExecAbove(QDialog& dialog);
    TDvdVideoConverter& m_main;
    QImage m_play, m_playMask; // the main window's play overlay, at thumbnail size
    int m_hoverRow = -1;
    bool m_overThumb = false;
    bool m_fadeIn = false;
    bool m_previewPlaced = false;
    int m_alpha = OverlayMinAlpha;
};

} // namespace quavix::ui
