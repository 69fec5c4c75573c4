// The merge list window: tiles of the ticked tasks, packs built with the mouse and the
// buttons, OK into merge tasks, the layout kept between openings, Cancel restoring it.
#include "common/Fixtures.h"
#include "conversion/MergeTask.h"
#include "core/IUserPrompt.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/editing/MergePaintBox.h"
#include "ui/editing/TForm_merge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QTimer>

using namespace quavix;
using namespace quavix::ui;

namespace {

class ScriptedPrompt : public core::IUserPrompt {
public:
    bool answer = false;
    QStringList messages;
    QStringList questions;
    void ShowMessage(const QString& text) override { messages << text; }
    bool Confirm(const QString& text) override {
        questions << text;
        return answer;
    }
};

struct MergeRig {
    MergeRig() {
        for (int k = 1; k <= 7; ++k) {
            auto t = std::make_unique<core::TDVDItem>();
            t->S_file = QStringLiteral("/clips/holiday_clip_%1.mp4").arg(k);
            t->FDuration = k * 1000000LL * 30;
            t->Size_s = "20 MB";
            t->check = k != 7; // an unticked task gets no tile
            t->ico = QImage(130, 99, QImage::Format_RGB32);
            t->ico.fill(QColor::fromHsv(k * 45, 160, 220));
            tasks.Append(std::move(t));
        }
        form = std::make_unique<TForm_merge>(QStringLiteral(QUAVIX_BIN_DIR) + "/", nullptr, tasks,
                                             profiles, prompt, mergeFlag);
    }
    // Opens the window and runs `act` inside it.
    int Open(const std::function<void()>& act) {
        QTimer::singleShot(0, form.get(), [&, act] {
            (void)QTest::qWaitFor([&] { return form->isVisible(); }, 2000);
            act();
            if (form->isVisible())
                form->reject();
        });
        return form->Open();
    }
    void ClickTile(int k, Qt::KeyboardModifiers mods = {}) {
        const editing::TPlay* tile = nullptr;
        for (const editing::TPlay& p : form->Engine().Plays()) {
            if (p.IsTile() && p.name.endsWith(QStringLiteral("_%1.mp4").arg(k)))
                tile = &p;
        }
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, mods,
                          form->Engine().RectOf(*tile).center());
    }
    core::TaskList tasks;
    profiles::ProfileState profiles;
    ScriptedPrompt prompt;
    bool mergeFlag = false;
    std::unique_ptr<TForm_merge> form;
};

// A click on a skinned button, as the user gives it (a disabled one takes none).
void Press(TGlyfButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QStringList PartNames(const core::TDVDItem& merge) {
    QStringList names;
    for (const auto& part : merge.MergeItem)
        names << QFileInfo(part->S_file).fileName();
    return names;
}

TEST(MergeWindow, TwoPacksWithTheMouseAndButtonsBecomeTwoMergeTasks) {
    MergeRig rig;
    rig.Open([&] {
        EXPECT_EQ(rig.form->Engine().FreeTileCount(), 6);
        EXPECT_FALSE(rig.form->split_button->isEnabled());
        rig.ClickTile(2);
        rig.ClickTile(5, Qt::ControlModifier);
        Press(rig.form->merge_button);
        rig.ClickTile(1);
        rig.ClickTile(4, Qt::ShiftModifier); // v1, v3, v4: v2 is in the first pack
        Press(rig.form->merge_button);
        rig.ClickTile(6);
        Press(rig.form->add_button); // into the selected (second) pack
        rig.ClickTile(3);
        EXPECT_TRUE(rig.form->prev_button->isEnabled());
        EXPECT_TRUE(rig.form->remove_button->isEnabled());
        rig.ClickTile(1);
        EXPECT_FALSE(rig.form->prev_button->isEnabled()); // the pack's first tile
        const QString shots = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
        QDir().mkpath(shots);
        rig.form->grab().save(shots + "merge_window.png");
        Press(rig.form->OK_BUTTON);
    });
    ASSERT_EQ(rig.tasks.Count(), 3); // task 7 (unticked) and the two merge tasks
    EXPECT_TRUE(rig.mergeFlag);
    EXPECT_TRUE(rig.prompt.messages.isEmpty());
    const core::TDVDItem& first = *rig.tasks[1];
    const core::TDVDItem& second = *rig.tasks[2];
    EXPECT_EQ(first.S_file, "Pack 1");
    EXPECT_EQ(PartNames(first), (QStringList{"holiday_clip_2.mp4", "holiday_clip_5.mp4"}));
    EXPECT_EQ(first.FDuration, 7 * 30 * 1000000LL);
    EXPECT_EQ(second.S_file, "Pack 2");
    EXPECT_EQ(PartNames(second), (QStringList{"holiday_clip_1.mp4", "holiday_clip_3.mp4",
                                              "holiday_clip_4.mp4", "holiday_clip_6.mp4"}));
    EXPECT_EQ(second.Size_s, "80 MB");
    EXPECT_FALSE(first.ico.isNull());
    EXPECT_EQ(rig.tasks.SelectedIndex, 2);

    // Reopened: the same packs; changes dropped by Cancel without saving.
    rig.Open([&] {
        EXPECT_EQ(rig.form->Engine().PackCount(), 2);
        EXPECT_EQ(rig.form->Engine().FreeTileCount(), 0);
        rig.form->Engine().select_bar(0);
        Press(rig.form->split_button);
        EXPECT_EQ(rig.form->Engine().PackCount(), 1);
        Press(rig.form->cancel_button);
    });
    EXPECT_EQ(rig.prompt.questions, QStringList{kMergeSaveQuestion});
    EXPECT_EQ(rig.form->Saved().PackCount(), 2);
    rig.Open([&] { EXPECT_EQ(rig.form->Engine().PackCount(), 2); });
}

TEST(MergeWindow, PackOfOneVideoGetsTheSingleVideoMessage) {
    MergeRig rig;
    rig.Open([&] {
        rig.ClickTile(1);
        rig.ClickTile(2, Qt::ControlModifier);
        Press(rig.form->merge_button);
        rig.ClickTile(3);
        Press(rig.form->merge_button);
        Press(rig.form->OK_BUTTON);
    });
    EXPECT_EQ(rig.prompt.messages, QStringList{conversion::kMergeSingleVideo});
    int merges = 0;
    for (const auto& t : rig.tasks)
        merges += t->Merge ? 1 : 0;
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(rig.tasks.Count(), 6); // 7 tasks, two of them in the merge task
}

// Every button shows its whole caption (drawn in bold 13-pixel Arial, as the skinned
// dialogs make them), lies inside the window and overlaps neither another button nor the
// paint box; the scroll buttons sit beside the areas they scroll.
TEST(MergeWindow, ButtonsShowTheirWholeCaptionsWithoutOverlapping) {
    MergeRig rig;
    TForm_merge& form = *rig.form;
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(13);
    const QFontMetrics fm(font);
    const QList<TGlyfButton*> buttons = form.findChildren<TGlyfButton*>();
    ASSERT_GE(buttons.size(), 14);
    const QRect paint = form.PaintBox1->geometry();
    EXPECT_EQ(paint.size(), QSize(809, 516));
    EXPECT_TRUE(form.rect().contains(paint));
    for (int i = 0; i < buttons.size(); ++i) {
        const TGlyfButton* b = buttons[i];
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_LE(fm.horizontalAdvance(b->Text()) + 8, b->width());
        EXPECT_TRUE(form.rect().contains(b->geometry()));
        EXPECT_FALSE(b->geometry().intersects(paint));
        for (int k = i + 1; k < buttons.size(); ++k) {
            EXPECT_FALSE(b->geometry().intersects(buttons[k]->geometry()))
                << buttons[k]->objectName().toStdString();
        }
    }
    // The free area is the paint box's top 320 rows, the packs the rest.
    const int packsTop = paint.y() + editing::kPackTop;
    for (const TGlyfButton* b : {form.list_up_button, form.list_down_button}) {
        EXPECT_GE(b->y(), paint.y());
        EXPECT_LE(b->geometry().bottom(), packsTop);
    }
    for (const TGlyfButton* b :
         {form.GlyfButton4, form.GlyfButton5, form.GlyfButton2, form.GlyfButton3}) {
        EXPECT_GE(b->y(), packsTop);
        EXPECT_LE(b->geometry().bottom(), paint.bottom());
    }
}

} // namespace
