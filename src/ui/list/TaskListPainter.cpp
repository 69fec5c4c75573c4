/*
 * Renders the task list into a 728x470 picture. Compose starts from the background and paints each
 * visible task into one shared row buffer with PaintRow, stamping it at its scroll offset. Unless
 * a conversion runs, it then blends the play and close overlays on top. PaintRow picks the row
 * backdrop and either the download or the task layout, then blends the progress bar over the
 * finished row. The text helpers keep values inside fixed columns by shrinking and eliding them.
 */
#include "ui/list/TaskListPainter.h"

#include "core/Numbers.h"
#include "core/TimeText.h"
#include "profiles/CompressionControl.h"
#include "ui/list/RowBlend.h"
#include "ui/list/TaskListLayout.h"

#include <QPainter>

namespace quavix::ui {

namespace {

QFont RowFont(bool bold) {
    // 11 pixels: the row's fixed columns were laid out for a narrower face than ours.
    QFont f(QStringLiteral("MS UI Gothic"));
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

const QColor kRowText(0x32, 0x32, 0x32); // 3289650
constexpr int kSmallestRowFont = 9;          // pixels; smaller is no longer readable
constexpr int kColumnGap = 4;

QString SourceSize(const core::TDVDItem& task) {
    const QString size = QString::number(task.Title.Video.Width) + QLatin1Char('x') +
                         QString::number(task.Title.Video.Height);
    return size == QLatin1String("-1x-1") ? QStringLiteral("Various") : size;
}

QString OutputFormat(const core::TDVDItem& task) {
    const int dot = task.EXT.indexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral("未知") : task.EXT.mid(dot + 1).toUpper();
}

QString OutputSize(const core::TDVDItem& task) {
    if (task.Width == -1) {
        const QString s =
            QString::number(task.S_WIDTH) + QLatin1Char('x') + QString::number(task.S_HEIGHT);
        return s == QLatin1String("-1x-1") ? QStringLiteral("未知") : s;
    }
    return QString::number(task.Width) + QLatin1Char('x') + QString::number(task.Height);
}

} // namespace

// The background starts as a white picture of the working size, so Compose has a matching size
// before SetBackground is called. m_row is reused for every row.
TaskListPainter::TaskListPainter(const ListPictures& pictures)
    : m_pics(pictures), m_font(RowFont(false)), m_bold(RowFont(true)), m_metrics(m_font),
      m_boldMetrics(m_bold) {
    m_working = QImage(listgeo::ViewWidth, listgeo::ViewHeight, QImage::Format_RGB32);
    m_working.fill(Qt::white);
    m_background = m_working;
    m_row = QImage(listgeo::RowWidth, listgeo::RowHeight, QImage::Format_RGB32);
}

// A background whose size is not 728x470 is never drawn: Compose fills white instead.
void TaskListPainter::SetBackground(const QImage& background) {
    m_background = background.convertToFormat(QImage::Format_RGB32);
}

// y is the top of the text; adding the ascent turns it into the baseline that drawText expects.
void TaskListPainter::Text(QPainter& p, int x, int y, const QString& text) {
    p.drawText(x, y + m_metrics.ascent(), text);
}

// Bold text is measured with the bold metrics, so the ellipsis falls where the bold face actually
// runs out.
void TaskListPainter::TextIn(QPainter& p, const QRect& r, const QString& text, int align) {
    const QFontMetrics& fm = p.font().bold() ? m_boldMetrics : m_metrics;
    const QString shown = fm.elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, align | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void TaskListPainter::TextFit(QPainter& p, int x, int y, int right, const QString& text) {
    // The columns are fixed: a long value is drawn smaller, then cut, never over the next one.
    const int width = right - x;
    if (m_metrics.horizontalAdvance(text) <= width) {
        Text(p, x, y, text);
        return;
    }
    QFont small = m_font;
    // Sizes go down from 10 to 9 pixels. If even 9 does not fit, the loop ends at 9 and the text
    // is elided.
    for (int size = m_font.pixelSize() - 1; size >= kSmallestRowFont; --size) {
        small.setPixelSize(size);
        if (QFontMetrics(small).horizontalAdvance(text) <= width)
            break;
    }
    const QFontMetrics fm(small);
    p.save();
    p.setFont(small);
    // The baseline keeps the 11-pixel ascent, so shrunk text sits on the same line as its
    // neighbours.
    p.drawText(x, y + m_metrics.ascent(), fm.elidedText(text, Qt::ElideRight, width));
    p.restore();
}

// Each distinct width is scaled once from task_progress to 52 pixels high and then kept.
// ProgressOverlay only asks for widths from 1 to 563.
const QImage& TaskListPainter::ScaledProgress(int width) {
    auto it = m_progressCache.find(width);
    if (it == m_progressCache.end())
        it = m_progressCache.insert(
            width,
            m_pics.task_progress.scaled(width, 52, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return *it;
}

// The returned picture is the shared row buffer, which the next call overwrites, so it must be
// drawn before another row is painted. Downloads use list_3 or list_4, other tasks list_1 or
// list_2, taking the second of each pair for the selected row.
const QImage& TaskListPainter::PaintRow(const core::TDVDItem& task, int index,
                                        const ListPaintState& state) {
    const bool current = index == state.selected;
    const QImage& back = task.isDown ? (current ? m_pics.list_4 : m_pics.list_3)
                                     : (current ? m_pics.list_2 : m_pics.list_1);
    QPainter p(&m_row);
    p.drawImage(0, 0, back);
    p.setFont(m_font);
    p.setPen(kRowText);
    p.setBrush(Qt::NoBrush);
    if (!task.isDown)
        p.drawImage(145, 4, task.check ? m_pics.check_true : m_pics.check_false);
    if (task.isDown)
        DownloadLayout(p, task);
    else
        TaskLayout(p, task, index, state);
    p.end();
    // The bar is blended after the painter ends, because BlendBlit writes the row's pixels
    // directly.
    ProgressOverlay(task);
    return m_row;
}

void TaskListPainter::DownloadLayout(QPainter& p, const core::TDVDItem& task) {
    TextIn(p, QRect(151, 10, 449, 15),
           QStringLiteral("ダウンロードファイル名:") + task.outname + QLatin1Char('.') +
               task.S_EXT);
    Text(p, 151, 38, QStringLiteral("フォーマット : ") + task.S_EXT.toUpper());
    TextIn(p, QRect(151, 38, 449, 22), task.download_string, Qt::AlignHCenter);
    TextIn(p, QRect(151, 38, 449, 22), task.TimeString, Qt::AlignRight);
    if (!task.ico.isNull())
        p.drawImage(4, 1, task.ico);
    const int percent = task.download_progress;
    // The bar spans 548 pixels at 100 percent; 33 percent gives 180.84, which rounds to 181.
    const int width = static_cast<int>(core::RoundHalfEven(percent * 5.48));
    if (width > 0)
        p.drawImage(QRect(152, 60, width, 8), m_pics.Progress_image);
    Text(p, 151, 78, task.Down_tip);
    if (task.Merge_down)
        p.drawImage(610, 40, m_pics.Image_merge_help);
}

void TaskListPainter::TaskLayout(QPainter& p, const core::TDVDItem& task, int index,
                                 const ListPaintState& state) {
    p.drawImage(420, 80, m_pics.rename_pic);
    Text(p, 438, 82, QStringLiteral("リネーム"));
    // Main DVD titles get a bold name. The normal font is set again right after, so the other
    // texts stay regular.
    if (task.DVDMAIN)
        p.setFont(m_bold);
    TextIn(p, QRect(170, 6, 510, 19), task.outname + task.EXT);
    p.setFont(m_font);

    Text(p, 155, 28, QStringLiteral("ソースファイル:"));
    // Each text ends a few pixels before the column to its right.
    constexpr int kLeftEnd = 250 - kColumnGap, kMiddleEnd = 470 - kColumnGap;
    constexpr int kRightEnd = 570 - kColumnGap, kRowEnd = listgeo::RowWidth - kColumnGap;
    TextFit(p, 155, 42, kLeftEnd, QStringLiteral("フォーマット: ") + task.S_EXT);
    TextFit(p, 250, 42, kMiddleEnd, QStringLiteral("デュレーション: ") + task.length);
    TextFit(p, 155, 57, kLeftEnd, QStringLiteral("Size: ") + task.Size_s);
    TextFit(p, 250, 57, kMiddleEnd, QStringLiteral("解像度: ") + SourceSize(task));

    Text(p, 470, 28, QStringLiteral("出力ファイル:"));
    TextFit(p, 570, 28, kRowEnd, profiles::CompressionRatioText(task.Size_s, task.Size_t));
    TextFit(p, 470, 42, kRightEnd, QStringLiteral("フォーマット: ") + OutputFormat(task));
    // In DVD mode the task's own length is shown. Otherwise the row shows the chosen range,
    // EndTime minus StartTime, converted as microseconds.
    if (state.dvdMode)
        TextFit(p, 570, 42, kRowEnd, QStringLiteral("Duration:") + task.length);
    else
        TextFit(p, 570, 42, kRowEnd,
                QStringLiteral("デュレーション: ") +
                    core::MicrosecondsToTimeText(task.EndTime - task.StartTime));
    TextFit(p, 470, 57, kRightEnd, QStringLiteral("Size: ") + task.Size_t);
    TextFit(p, 570, 57, kRowEnd, QStringLiteral("解像度: ") + OutputSize(task));

    // Badges.
    if (task.Merge || task.done || state.converting) {
        // Merged or finished tasks, and every task while converting, show one disabled badge
        // picture instead of the three strips.
        p.drawImage(616, 84, m_pics.Image_edit_no);
    } else {
        const bool active[3] = {ClipActive(task), CropActive(task), EffectActive(task)};
        const QImage* strips[3] = {&m_pics.Image_clip, &m_pics.Image_crop, &m_pics.Image_effect};
        const int lefts[3] = {611, 644, 678};
        const bool hovered = index == state.badgeRow;
        for (int b = 0; b < 3; ++b) {
            // Frame 3 marks an active feature and frame 0 an idle one. On the hovered row,
            // badgeState picks the frame, except that a state of 0 keeps an active badge at 3.
            // With the external engine, the hover state is ignored.
            int frame = active[b] ? 3 : 0;
            if (hovered && !state.externalEngine) {
                const int s = state.badgeState[b];
                frame = (s == 0 && active[b]) ? 3 : s;
            }
            // Each strip holds 26-pixel-wide frames side by side, so frame f starts at x = f*26.
            p.drawImage(lefts[b], 79, *strips[b], frame * 26, 0, 26, 21);
        }
        // Drawn after the badges, so it lies over them wherever they meet.
        if (state.externalEngine)
            p.drawImage(647, 81, m_pics.Image_ffmpeg);
    }

    p.drawImage(3, 2, task.done ? m_pics.Image_done : task.ico);
    p.drawImage(143, 80, m_pics.Image_audio);
    p.drawImage(286, 80, m_pics.Image_sub);

    const QString percent = PercentText(task);
    if (!percent.isEmpty())
        Text(p, 409, 43, percent);
    Text(p, 490, 83, task.TimeString);
    TextIn(p, QRect(162, 83, 96, 17), ChosenEntry(task.Audio_list, task.Audio_index));
    TextIn(p, QRect(303, 83, 85, 17), ChosenEntry(task.Subtitle_list, task.Subtitle_index));
}

void TaskListPainter::ProgressOverlay(const core::TDVDItem& task) {
    // Nothing is drawn at 0 or below, nor above 100. At 50 percent the width is 281.5, which
    // rounds half to even to 282.
    if (task.Progress <= 0 || task.Progress > 100)
        return;
    const int width = static_cast<int>(core::RoundHalfEven(task.Progress / 100.0 * 563));
    if (width > 0)
        BlendBlit(ScaledProgress(width), m_row, 144, 24, 185);
}

const QImage& TaskListPainter::Compose(const core::TaskList& tasks, const ListPaintState& state) {
    // Starting from a fresh copy each time wipes the previous frame.
    if (m_background.size() == m_working.size())
        m_working = m_background.copy();
    else
        m_working.fill(Qt::white);
    const int n = tasks.Count();
    if (n == 0)
        return m_working;
    // With scroll 150, the first row is 1 and its top is 10 - 46 = -36, the same as RowTop(1,150).
    // Seven rows of 104 pixels more than cover the 470-pixel view at any offset.
    const int first = state.scroll / listgeo::RowHeight;
    QPainter p(&m_working);
    for (int k = 0; k < listgeo::MaxRowsPainted; ++k) {
        const int i = first + k;
        if (i >= n)
            break;
        const core::TDVDItem& task = *tasks[i];
        const int top = 10 - state.scroll % listgeo::RowHeight + listgeo::RowHeight * k;
        PaintRow(task, i, state);
        p.drawImage(listgeo::RowLeft, top, m_row);
    }
    p.end();
    // While converting, the overlays are left out altogether.
    if (state.converting)
        return m_working;
    // A second pass over the same rows blends the overlays straight onto the composed picture, in
    // paint-box coordinates, so they lie above the row images.
    ListContext context{state.converting, state.dvdMode, state.externalEngine};
    for (int k = 0; k < listgeo::MaxRowsPainted; ++k) {
        const int i = first + k;
        if (i >= n)
            break;
        const core::TDVDItem& task = *tasks[i];
        const int top = 10 - state.scroll % listgeo::RowHeight + listgeo::RowHeight * k;
        const bool hoverRow = i == state.overlayRow;
        if (!task.isDown && !task.Merge && !task.done && !IsUnloadedTitle(task, context)) {
            // On the hovered row, the play button follows the fading opacity unless the pointer is
            // on close, and the close button does the reverse. Every other row stays at the
            // minimum of 80.
            const int amount =
                hoverRow && !state.overlayOnClose ? state.opacity : listgeo::OverlayMinOpacity;
            MaskBlit(m_pics.play_image, m_pics.play_mask_image, m_working, amount, 14, top + 2);
        }
        const int alpha =
            hoverRow && state.overlayOnClose ? state.opacity : listgeo::OverlayMinOpacity;
        BlendBlit(m_pics.Image_close, m_working, 706, top + 3, alpha);
    }
    return m_working;
}

} // namespace quavix::ui
