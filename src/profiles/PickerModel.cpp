/*
 * Keeps the picker's fourteen tab pages and their tile engines as plain data, so hit testing and
 * painting work without a window. BuildPages fills each page's tiles from the profile array.
 * MouseMove, MouseDown, Wheel and MouseLeave then change the tabs' Enter and Select flags,
 * CurrentPage, and the hover and scroll state of the current page's tiles. Paint draws the canvas
 * from that state alone. Tile pictures are loaded once per icon name and kept in m_tiles.
 */
#include "profiles/PickerModel.h"

#include "profiles/ProfileDisplay.h"

#include <QFontMetrics>
#include <QPainter>

namespace quavix::profiles {

QColor WindowsColour(uint32_t value) {
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// Each step widens the panel by PickerSlideIncrement and moves its left edge left by the same
// amount, so left + width stays at fullWidth + PickerSlideLeft. For 940 that gives widths 0 to 900
// at lefts 1013 down to 113, which is nineteen steps, then the settled {55, 940}. A width of 0 or
// less gives only the settled step.
QList<PickerSlideStep> PickerSlideSteps(int fullWidth) {
    QList<PickerSlideStep> steps;
    for (int width = 0; width < fullWidth; width += PickerSlideIncrement)
        steps.append({fullWidth + PickerSlideLeft - width, width});
    steps.append({PickerFinalLeft, fullWidth});
    return steps;
}

QFont PickerFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    return font;
}

// Shrinks the font one pixel at a time until the caption fits the tab less 4 px (62 px for a 66 px
// tab). It never goes below 8 px, so a very long caption can still overflow.
QFont TabCaptionFont(const QString& caption, int tabWidth) {
    QFont font = PickerFont();
    // Japanese captions of six characters are wider than a tab at the full size.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(caption) > tabWidth - 4)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// The tabs sit side by side from x 0, each 66 px wide, so the fourteen span 924 px, the canvas
// width. Only the start page is selected, which matches CurrentPage's default.
PickerModel::PickerModel(QString binDir) : m_binDir(std::move(binDir)) {
    for (int k = 0; k < CategoryCount; ++k) {
        TMYPages& page = Pages[k];
        page.ID = k;
        page.X = PickerTabWidth * k;
        page.y = 0;
        page.w = PickerTabWidth;
        page.h = PickerTabHeight;
        page.text = CategoryCaption(k);
        page.Select = k == PickerStartPage;
    }
}

// A file that fails to load gets a rounded white tile labelled with the icon name. That
// placeholder is cached too, so this model never tries the file again.
QImage PickerModel::TileImage(const QString& icon) {
    auto found = m_tiles.constFind(icon);
    if (found != m_tiles.constEnd())
        return *found;
    QImage image(ProfileTilePath(m_binDir, icon));
    if (image.isNull()) {
        image = QImage(ProfileTileWidth, ProfileTileHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(WindowsColour(kPickerFrameColour));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(0.5, 0.5, ProfileTileWidth - 1, ProfileTileHeight - 1), 6, 6);
        p.setPen(Qt::black);
        p.setFont(PickerFont());
        p.drawText(image.rect(), Qt::AlignCenter, icon);
    }
    m_tiles.insert(icon, image);
    return image;
}

// Clears the page first, so a rebuild replaces its tiles; indexes outside the profile array are
// skipped.
void PickerModel::FillPage(int page, const ProfileState& profiles, const QList<int>& indexes) {
    TSpriteEngine& engine = Pages[page].sprite;
    engine.Clear();
    for (int index : indexes) {
        if (const TFormat* f = profiles.At(index))
            engine.AddSprite(TileImage(f->Icon), index, f->Name);
    }
}

// Every profile behind LastCatalogueIndex, in array order; with LastCatalogueIndex at -1 that is
// the whole array.
void PickerModel::RebuildUserPage(const ProfileState& profiles) {
    QList<int> users;
    for (int i = profiles.LastCatalogueIndex + 1; i < profiles.Count(); ++i)
        users.append(i);
    FillPage(UserCategory, profiles, users);
}

void PickerModel::RebuildRecentPage(const ProfileState& profiles, const QList<int>& recent) {
    FillPage(RecentCategory, profiles, recent);
}

void PickerModel::BuildPages(const ProfileState& profiles, const QList<int>& recent) {
    RebuildUserPage(profiles);
    RebuildRecentPage(profiles, recent);
    for (int page = FirstCatalogueCategory; page < CategoryCount; ++page)
        FillPage(page, profiles, profiles.PageProfiles(page));
}

// Spans from the first tab's left edge to the last tab's right edge and uses the first tab's top
// and height for all tabs. The comparisons are strict, so a point on the outer border counts as
// outside.
bool PickerModel::InTabStrip(const QPoint& p) const {
    const TMYPages& first = Pages.front();
    const TMYPages& last = Pages.back();
    return p.x() > first.X && p.x() < last.X + last.w && p.y() > first.y &&
           p.y() < first.y + first.h;
}

int PickerModel::TabAt(const QPoint& p) const {
    for (int k = 0; k < CategoryCount; ++k) {
        if (Pages[k].TabContains(p))
            return k;
    }
    return -1;
}

PickerCursor PickerModel::MouseMove(const QPoint& p) {
    OverCanvas = true;
    if (InTabStrip(p)) {
        for (TMYPages& page : Pages)
            page.Enter = page.TabContains(p);
        return PickerCursor::Hand;
    }
    for (TMYPages& page : Pages)
        page.Enter = false;
    return Pages[CurrentPage].sprite.UpdateHover(p) ? PickerCursor::Hand : PickerCursor::Arrow;
}

int PickerModel::MouseDown(const QPoint& p) {
    if (InTabStrip(p)) {
        const int tab = TabAt(p);
        // On the line between two tabs no tab is meant: the page stays.
        if (tab >= 0) {
            for (TMYPages& page : Pages)
                page.Select = false;
            // The old page's tile hover is cleared before the switch, so it is not still lit when
            // that page is shown again.
            Pages[CurrentPage].sprite.ClearHover();
            CurrentPage = tab;
            Pages[tab].Select = true;
        }
        return -1;
    }
    TSpriteEngine& tiles = Pages[CurrentPage].sprite;
    if (const int direction = tiles.ScrollMarkAt(p, PickerCanvasWidth)) {
        tiles.ScrollRows(direction);
        return -1;
    }
    return tiles.isRect(p, true);
}

bool PickerModel::Wheel(int steps) {
    return Pages[CurrentPage].sprite.ScrollRows(steps);
}

void PickerModel::MouseLeave() {
    for (TMYPages& page : Pages)
        page.Enter = false;
    Pages[CurrentPage].sprite.ClearHover();
}

QImage PickerModel::Paint() const {
    QImage image(PickerCanvasWidth, PickerCanvasHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter, image.width(), image.height());
    return image;
}

void PickerModel::Paint(QPainter& painter, int width, int height) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor back = WindowsColour(kPickerBackColour);
    painter.fillRect(QRect(0, 0, width, height), back);
    painter.setPen(WindowsColour(kPickerFrameColour));
    painter.setBrush(back);
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 20 - 1), 2.5, 2.5);
    for (const TMYPages& page : Pages) {
        const QColor fill = page.Select  ? back
                            : page.Enter ? WindowsColour(kTabHoverColour)
                                         : WindowsColour(kTabNormalColour);
        painter.setPen(WindowsColour(kPickerFrameColour));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(page.X + 0.5, page.y + 0.5, page.w - 1, page.h - 1), 2.5,
                                2.5);
        painter.setPen(Qt::black);
        painter.setFont(TabCaptionFont(page.text, page.w));
        painter.drawText(QRect(page.X, page.y + 8, page.w, page.h - 8),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, page.text);
    }
    const TSpriteEngine& tiles = Pages[CurrentPage].sprite;
    // Marks every shown tile of CurrentProfile with a plate and ring 4 px larger than the tile.
    // These are drawn before the tiles, so the tiles cover the plate and only the margin shows.
    for (int i = 0; i < tiles.Count(); ++i) {
        const TPlayer& tile = tiles.At(i);
        if (tile.ProfileIndex != CurrentProfile || !tiles.Shown(tile))
            continue;
        painter.setPen(QPen(QColor(kCurrentTileMark), 2));
        painter.setBrush(QColor(kCurrentTilePlate));
        painter.drawRoundedRect(QRectF(tiles.ShownRect(tile)).adjusted(-4, -4, 4, 4), 6, 6);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    tiles.Draw(painter, PickerFont(), width, height);
    painter.restore();
}

// Slices sit side by side in the strip, one bar width each, so StartUp (3) starts at x 1866.
QRect ProfileBarSlice(ProfileBarLook look) {
    return QRect(ProfileBarWidth * static_cast<int>(look), 0, ProfileBarWidth, ProfileBarHeight);
}

QImage PaintProfileBar(const QImage& strip, ProfileBarLook look, const QString& name,
                       const QImage& categoryIcon) {
    QImage bar(ProfileBarWidth, ProfileBarHeight, QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::transparent);
    QPainter p(&bar);
    p.drawImage(QPoint(0, 0), strip, ProfileBarSlice(look));
    if (!categoryIcon.isNull())
        p.drawImage(QPoint(5, 2), categoryIcon);
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    // The name box starts right of the icon at x 25 and ends 20 px short of the bar's right edge,
    // 577 px wide. A longer name is cut with an ellipsis.
    const QRect box(25, 3, ProfileBarWidth - 20 - 25, ProfileBarHeight - 3);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(font).elidedText(name, Qt::ElideRight, box.width()));
    return bar;
}

} // namespace quavix::profiles
