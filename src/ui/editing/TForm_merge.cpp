/*
 * Runs the merge window, which arranges free tiles and packs in a working play engine. The working
 * engine is reset from the saved layout on each opening, and tiles of newly ticked tasks are
 * added. Every button runs one engine operation and then refreshes the enabled states and the
 * paint box. Only the editing buttons mark the layout changed. OK collects the packs, shows a
 * notice when a pack holds a single video, keeps the layout as saved and turns packs into merge
 * tasks, raising the caller's merge flag. Cancel offers to save unsaved changes first.
 */
#include "ui/editing/TForm_merge.h"

#include "editing/MergeListOk.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/editing/MergePaintBox.h"

#include <QPainter>

namespace quavix::ui {

namespace {

// Geometry around the paint box: the pack editing buttons in a row under it with OK and
// Cancel at the right, the scroll buttons in a slim column beside the area each scrolls.
constexpr int kMargin = 10;
// The paint box starts 4 pixels below the skin's title bar.
constexpr int kPaintTop = SkinDialog::TitleHeight + 4;
// The scroll column sits 8 pixels right of the paint box.
constexpr int kColumnX = kMargin + editing::kPaintWidth + 8;
constexpr int kSmallButton = 36;
constexpr int kGap = 6;
// The window is just wide enough for the paint box, the 36-pixel column and the right margin.
constexpr int kWindowWidth = kColumnX + kSmallButton + kMargin;
constexpr int kRowY = kPaintTop + editing::kPaintHeight + 12;
// The window height is the button row plus a 30-pixel button and a 14-pixel bottom margin.
constexpr int kWindowHeight = kRowY + 30 + 14;

// The merge icon of merge tasks: two frames joined into one.
QImage DrawMergeIcon() {
    QImage icon(130, 100, QImage::Format_RGB32);
    icon.fill(QColor(0x26, 0x3b, 0x52));
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0x2f, 0x7d, 0xe1));
    p.drawRect(18, 22, 40, 30);
    p.drawRect(72, 22, 40, 30);
    p.drawLine(38, 52, 65, 78);
    p.drawLine(92, 52, 65, 78);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(65, 80), 5, 5);
    return icon;
}

} // namespace

TForm_merge::TForm_merge(const QString& appDir, QWidget* owner, core::TaskList& tasks,
                         const profiles::ProfileState& profiles, core::IUserPrompt& prompt,
                         bool& mergeFlag)
    : SkinDialog(appDir, owner, QSize(kWindowWidth, kWindowHeight), QStringLiteral("マージ"),
                 Drag::Background),
      m_tasks(tasks), m_profiles(profiles), m_prompt(prompt), m_mergeFlag(mergeFlag),
      m_icon(DrawMergeIcon()) {
    setObjectName(QStringLiteral("Form_merge"));
    PaintBox1 = new MergePaintBox(*this);
    PaintBox1->move(kMargin, kPaintTop);
    MakeButtons();
    connect(zvxsys_max, &TGlyfButton::clicked, this, &TForm_merge::cancel_buttonClick);
}

void TForm_merge::MakeButtons() {
    struct Spec {
        TGlyfButton** button;
        const char* name;
        const char* caption;
        // A negative column puts the button in the editing row, which also marks it as one that
        // changes the layout.
        int column; // -1: in the row under the paint box, else y in the column
        std::function<void()> click;
    };
    editing::TPlayEngine& e = m_engine;
    // The pack scroll buttons start level with the pack area in the paint box, and the strip
    // buttons follow 14 pixels lower.
    const int packsY = kPaintTop + editing::kPackTop;
    const Spec specs[] = {
        {&merge_button, "merge_button", "新規パック", -1, [&] { e.NewPack(); }},
        {&split_button, "split_button", "パック解除", -1, [&] { e.DissolvePack(); }},
        {&add_button, "add_button", "追加", -1, [&] { e.PutIn(); }},
        {&remove_button, "remove_button", "削除", -1, [&] { e.TakeOut(); }},
        {&prev_button, "prev_button", "◀ 前へ", -1, [&] { e.MoveEarlier(); }},
        {&next_button, "next_button", "次へ ▶", -1, [&] { e.MoveLater(); }},
        {&list_up_button, "list_up_button", "▲", kPaintTop, [&] { e.ScrollList(-1); }},
        {&list_down_button, "list_down_button", "▼", kPaintTop + 30 + kGap,
         [&] { e.ScrollList(1); }},
        {&GlyfButton4, "GlyfButton4", "⇑", packsY, [&] { e.ScrollPacks(-1); }},
        {&GlyfButton5, "GlyfButton5", "⇓", packsY + 30 + kGap, [&] { e.ScrollPacks(1); }},
        {&GlyfButton2, "GlyfButton2", "◁", packsY + 2 * (30 + kGap) + 14,
         [&] { e.ScrollStrip(-1); }},
        {&GlyfButton3, "GlyfButton3", "▷", packsY + 3 * (30 + kGap) + 14,
         [&] { e.ScrollStrip(1); }},
    };
    // Editing buttons are laid out left to right from the margin, each kGap past the previous one.
    int x = kMargin;
    for (const Spec& s : specs) {
        const bool edits = s.column < 0;
        TGlyfButton* b =
            MakeButton(QString::fromLatin1(s.name), QString::fromUtf8(s.caption), edits);
        if (edits) {
            b->move(x, kRowY);
            x += b->width() + kGap;
        } else {
            // Column buttons use the small skin picture in place of the caption button's default
            // look.
            b->LoadPicture(SkinPath(QStringLiteral("btn_dialog_small")));
            b->move(kColumnX, s.column);
        }
        *s.button = b;
        // Scroll buttons refresh with false, so they update buttons and picture without counting
        // as a change.
        connect(b, &TGlyfButton::clicked, this, [this, click = s.click, edits] {
            click();
            Refresh(edits);
        });
    }
    cancel_button =
        MakeButton(QStringLiteral("cancel_button"), QStringLiteral("キャンセル"), false);
    cancel_button->move(kWindowWidth - kMargin - cancel_button->width(), kRowY);
    connect(cancel_button, &TGlyfButton::clicked, this, &TForm_merge::cancel_buttonClick);
    // OK is placed to the left of Cancel, both on the editing row's baseline at the right edge.
    OK_BUTTON = MakeButton(QStringLiteral("OK_BUTTON"), QStringLiteral("OK"));
    OK_BUTTON->move(cancel_button->x() - kGap - OK_BUTTON->width(), kRowY);
    connect(OK_BUTTON, &TGlyfButton::clicked, this, &TForm_merge::OK_BUTTONClick);
}

const QImage& TForm_merge::Thumbnail(const QString& name) const {
    // A static empty image is returned for unknown names, so callers always get a valid reference.
    static const QImage none;
    const auto it = m_thumbs.constFind(name);
    return it == m_thumbs.constEnd() ? none : *it;
}

void TForm_merge::Refresh(bool changed) {
    // The changed flag is sticky: Refresh(false) never clears it; only OK, Cancel and FormActivate
    // reset it.
    m_changed = m_changed || changed;
    const editing::TPlayEngine& e = m_engine;
    split_button->setEnabled(e.CanDissolve());
    remove_button->setEnabled(e.CanTakeOut());
    add_button->setEnabled(e.CanPutIn());
    prev_button->setEnabled(e.CanMoveEarlier());
    next_button->setEnabled(e.CanMoveLater());
    list_up_button->setEnabled(e.CanScrollList(-1));
    list_down_button->setEnabled(e.CanScrollList(1));
    GlyfButton4->setEnabled(e.CanScrollPacks(-1));
    GlyfButton5->setEnabled(e.CanScrollPacks(1));
    GlyfButton2->setEnabled(e.CanScrollStrip(-1));
    GlyfButton3->setEnabled(e.CanScrollStrip(1));
    PaintBox1->update();
}

void TForm_merge::FormActivate() {
    // Copying the saved layout discards edits from an opening that ended without OK.
    m_engine = m_saved;
    m_changed = false;
    auto collect = [this](const core::TDVDItem& task) {
        m_thumbs.insert(task.S_file, task.ico);
        // Thumbnails are always refreshed, but a tile is added only once per source file, so
        // reopening does not duplicate tiles.
        if (!m_engine.HasTile(task.S_file))
            m_engine.AddTile(task.S_file, task.FDuration);
    };
    for (const auto& task : m_tasks) {
        // Only ticked tasks that are not already down and are not merge tasks become free tiles.
        if (task->check && !task->isDown && !task->Merge)
            collect(*task);
        // Parts of merge tasks keep their tiles in their packs.
        for (const auto& part : task->MergeItem)
            m_thumbs.insert(part->S_file, part->ico);
    }
    // Sorting happens after all tiles are added, so new tiles fall into order with the existing
    // ones.
    m_engine.PlaySort();
    Refresh();
}

int TForm_merge::Open() {
    FormActivate();
    CentreOnOwner();
    return exec();
}

void TForm_merge::OK_BUTTONClick() {
    // The single-video notice is shown, but OK still goes on to save the layout and apply the
    // packs.
    const editing::MergeOkResult result = editing::CollectPacks(m_engine);
    if (result.SingleVideo)
        m_prompt.ShowMessage(conversion::kMergeSingleVideo);
    // The layout is saved before ApplyPacks, so the next opening starts from what was accepted.
    m_saved = m_engine;
    const int made = editing::ApplyPacks(m_tasks, m_profiles, result, m_icon);
    // The merge flag is only ever raised here, when at least one merge task was made; it is never
    // cleared by this window.
    if (made > 0)
        m_mergeFlag = true;
    m_changed = false;
    accept();
}

void TForm_merge::cancel_buttonClick() {
    // The question is asked only when something changed; a yes takes the full OK path, including
    // accept.
    if (m_changed && m_prompt.Confirm(kMergeSaveQuestion)) {
        OK_BUTTONClick();
        return;
    }
    m_changed = false;
    reject();
}

void TForm_merge::DelBar(int mergeIndex) {
    // Removals go to the saved layout once it has plays, otherwise to the working engine, so the
    // next FormActivate does not bring back the removed task.
    editing::TPlayEngine& e = m_saved.Plays().empty() ? m_engine : m_saved;
    e.RemovePack(mergeIndex);
}

void TForm_merge::Delplayer(const QString& sourceFile) {
    editing::TPlayEngine& e = m_saved.Plays().empty() ? m_engine : m_saved;
    e.RemoveTile(sourceFile);
}

} // namespace quavix::ui
