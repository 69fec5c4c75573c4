#pragma once
// The profile picker without its window: the fourteen category tabs, the tiles of every
// page, hover and hit testing, the painting of the canvas, the slide-in of the panel and the
// looks of the profile bar.
#include "profiles/ProfileCategories.h"
#include "profiles/ProfileState.h"
#include "profiles/TMYPages.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <array>
#include <cstdint>

namespace quavix::profiles {

inline constexpr int PickerCanvasWidth = 924;
inline constexpr int PickerCanvasHeight = 296;
inline constexpr int PickerPanelWidth = 940;
inline constexpr int PickerPanelHeight = 306;
inline constexpr int PickerCanvasLeft = 8;
inline constexpr int PickerCanvasTop = 8;
inline constexpr int PickerTabWidth = 66;
inline constexpr int PickerTabHeight = 30;
inline constexpr int PickerStartPage = 2; // "ビデオ"

// Colours as the Windows colour values they were designed with (blue in the high byte).
inline constexpr uint32_t kPickerBackColour = 15920877;
inline constexpr uint32_t kPickerFrameColour = 11775661;
inline constexpr uint32_t kTabHoverColour = 15130590;
inline constexpr uint32_t kTabNormalColour = 14208716;
QColor WindowsColour(uint32_t value);
// The plate and ring behind the tiles of the profile in use (RGB).
inline constexpr QRgb kCurrentTileMark = 0xff2f7de1;
inline constexpr QRgb kCurrentTilePlate = 0xffcfe0f7;

// The panel slides in from the right, its right edge still, then settles further left.
inline constexpr int PickerSlideLeft = 73;
inline constexpr int PickerFinalLeft = 55;
inline constexpr int PickerTop = 152;
inline constexpr int PickerSlideIncrement = 50;
struct PickerSlideStep {
    int Left = 0;
    int Width = 0;
};
// The geometry of each step of the slide-in, the settled geometry last.
QList<PickerSlideStep> PickerSlideSteps(int fullWidth = PickerPanelWidth);

enum class PickerCursor { Arrow, Hand };

// The picker's font ("Tahoma" 9 points on a 96 dpi screen) and the tab caption font, made
// smaller where a caption would not fit its tab.
QFont PickerFont();
QFont TabCaptionFont(const QString& caption, int tabWidth);

class PickerModel {
public:
    // Tile pictures come from binDir + "/Format/Tile/<Icon>.png".
    explicit PickerModel(QString binDir);

    std::array<TMYPages, CategoryCount> Pages;
    int CurrentPage = PickerStartPage;
    bool OverCanvas = false;
    // The profile in use: its tiles are marked so it can be told from same-looking ones.
    int CurrentProfile = -1;

    // Every page from the profile array: the user profiles, the recent list, the catalogue
    // pages.
    void BuildPages(const ProfileState& profiles, const QList<int>& recent);
    void RebuildUserPage(const ProfileState& profiles);
    void RebuildRecentPage(const ProfileState& profiles, const QList<int>& recent);

    QString CurrentCaption() const { return Pages[CurrentPage].text; }

    // Inside the row of tabs (strictly, on both axes).
    bool InTabStrip(const QPoint& p) const;
    int TabAt(const QPoint& p) const;

    // Tab hover, tile hover; answers the cursor to show.
    PickerCursor MouseMove(const QPoint& p);
    // A press on a tab changes the page (-1 is answered); a press on a scroll mark moves the
    // page's rows (-1); a press on a tile answers its profile index; anywhere else -1.
    int MouseDown(const QPoint& p);
    // Wheel steps over the canvas (positive: towards the later rows); true when the page moved.
    bool Wheel(int steps);
    // The mouse left the canvas: no tab or tile stays lit.
    void MouseLeave();

    // The whole canvas as the window shows it.
    QImage Paint() const;
    void Paint(QPainter& painter, int width, int height) const;

    // The tile picture of an icon name; a missing file gives a plain labelled tile.
    QImage TileImage(const QString& icon);

private:
    void FillPage(int page, const ProfileState& profiles, const QList<int>& indexes);

    QString m_binDir;
    QHash<QString, QImage> m_tiles;
};

// The profile bar: one slice of its 622 x 21 picture strip as background, the profile's name
// and its category icon over it.
inline constexpr int ProfileBarWidth = 622;
inline constexpr int ProfileBarHeight = 21;
enum class ProfileBarLook { Normal = 0, Hover = 1, StartUp = 3 };
QRect ProfileBarSlice(ProfileBarLook look);
QImage PaintProfileBar(const QImage& strip, ProfileBarLook look, const QString& name,
                       const QImage& categoryIcon);

} // namespace quavix::profiles
