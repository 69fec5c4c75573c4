#pragma once
// The new-version window: the pictures "Tags/1.png" to "Tags/7.png" shown one after the
// other over a copy of the main window's own look; with the last one two buttons appear.
#include "ui/core/SkinDialog.h"

#include <QImage>
#include <QLabel>
#include <functional>

namespace quavix::ui {

class TGlyfButton;

class TForm28 : public SkinDialog {
    Q_OBJECT
public:
    static constexpr int LastPicture = 7;

    TForm28(const QString& appDir, QWidget* owner);

    // Before showing: the part of the main window the centred window will cover.
    void SetWallpaper(const QImage& wallpaper);
    // Copies that part out of a picture of the whole owner window.
    void TakeWallpaperFrom(const QImage& ownerPicture);

    QLabel* Label1 = nullptr;
    TGlyfButton* GlyfButton1 = nullptr;
    TGlyfButton* GlyfButton2 = nullptr;

    int PictureNumber() const { return m_number; }
    // Shows the next picture (the click on the image); stays on the last one.
    void NextPicture();

    std::function<void(const QString&)> OpenUrl;

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    bool ShowPicture(int number);

    QImage m_wallpaper;
    QImage m_picture;
    int m_number = 1;
};

} // namespace quavix::ui
