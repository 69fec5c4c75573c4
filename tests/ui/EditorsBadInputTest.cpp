// The effects and crop editors given bad input: a source deleted while the window is open,
// sources of no length, the selection dragged far outside the view, and Cancel after edits
// leaving every field the editors write exactly as it was.
#include "core/IUserPrompt.h"
#include "common/Fixtures.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/editing/TForm_crop.h"
#include "ui/editing/TForm_edit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include "MouseDrag.h"
#include "ScriptedPrompt.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::ui;

namespace {

using quavix::uitest::ScriptedPrompt;

// The binary folder with a trailing slash, passed to each editor window.
QString AppDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// Three seconds of a moving 480x270 pattern.
QString Clip() {
    // Three seconds at 25 fps of a 480x270 picture, the frame size the bounds checks below rely
    // on.
    return QString::fromStdString(fixtures::Make(
        "ui_editor_bad_input.mp4", {"-f", "lavfi", "-i", "testsrc=size=480x270:rate=25:duration=3",
                                    "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset",
                                    "ultrafast"}));
}

using uitest::Drag;

// Every field the effects and crop editors can write, as text.
QStringList EditorFields(const core::TDVDItem& t) {
    // Every integer field is widened to int64_t and written out as text, so any change to any
    // field makes the lists differ.
    QStringList f;
    for (int64_t v : {int64_t(t.light), int64_t(t.Contrast), int64_t(t.Saturation),
                      int64_t(t.MSC), int64_t(t.BLUR), int64_t(t.RH), int64_t(t.FD),
                      int64_t(t.NOISE), int64_t(t.OLD), int64_t(t.RED), int64_t(t.GREEN),
                      int64_t(t.BLUE), int64_t(t.pen), int64_t(t.x1), int64_t(t.y1),
                      int64_t(t.x2), int64_t(t.y2), int64_t(t.sx1), int64_t(t.sy1),
                      int64_t(t.sx2), int64_t(t.sy2), int64_t(t.hflip), int64_t(t.vflip),
                      int64_t(t.cw90), int64_t(t.Crop), int64_t(t.cx1), int64_t(t.cy1),
                      int64_t(t.cx2), int64_t(t.cy2), int64_t(t.left), int64_t(t.right),
                      int64_t(t.top), int64_t(t.bottom), int64_t(t.csx1), int64_t(t.csy1),
                      int64_t(t.csx2), int64_t(t.csy2), t.StartTime, t.EndTime, t.FDuration})
        f << QString::number(v);
    // 17 significant digits write a double exactly, so even a change in the last bit of a scale
    // shows.
    for (double v : {t.sx, t.sy, t.csx, t.csy})
        f << QString::number(v, 'g', 17);
    f << t.S_file << t.Size_t << t.State;
    return f;
}

// A task edited before: an effect in a region, a crop with a turn.
core::TDVDItem EditedTask(const QString& clip) {
    // Effect, region, crop, flip and turn fields all differ from a default task, so a Cancel that
    // reset them would show in the compared lists.
    core::TDVDItem t;
    t.S_file = clip;
    t.FDuration = 3000000;
    t.BLUR = 2;
    t.x1 = 10, t.y1 = 20, t.x2 = 200, t.y2 = 150;
    t.sx1 = 7, t.sy1 = 50, t.sx2 = 183, t.sy2 = 144;
    // 480.0 / 440 is about 1.0909.
    t.sx = t.sy = 480.0 / 440;
    t.Crop = true, t.hflip = true, t.cw90 = -90;
    t.cx1 = t.left = 40, t.cy1 = t.top = 30, t.cx2 = t.right = 400, t.cy2 = t.bottom = 250;
    t.csx1 = 37, t.csy1 = 68, t.csx2 = 367, t.csy2 = 270;
    t.csx = t.csy = 480.0 / 440;
    return t;
}

} // namespace

TEST(EditorsBadInput, CancelAfterEditsLeavesEveryFieldAsItWas) {
    const QString clip = Clip();
    ASSERT_FALSE(clip.isEmpty());
    conversion::effects::FrameEffects fx(1);
    // Constructed with false, the prompt answers every question with no, so each Cancel declines
    // saving.
    ScriptedPrompt prompt(false);
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    TForm_crop crop(AppDir(), prompt, fx, nullptr);
    core::TDVDItem task = EditedTask(clip);
    const QStringList before = EditorFields(task);

    edit.Open(task, task.FDuration, clip);
    ASSERT_TRUE(edit.Loaded());
    edit.PresetClick(3);
    edit.PresetClick(10);
    Drag(edit.Image32, QPointF(100, 100), QPointF(160, 120));
    edit.cancel_buttonClick(); // the save question declined
    EXPECT_EQ(EditorFields(task), before);

    crop.Open(task, task.FDuration, clip);
    ASSERT_TRUE(crop.Loaded());
    emit crop.GlyfButton3->clicked();
    emit crop.GlyfButton4->clicked();
    Drag(crop.Image32, QPointF(200, 160), QPointF(260, 200));
    crop.cancel_buttonClick();
    EXPECT_EQ(EditorFields(task), before);
    // Each editor's Cancel asked the save question once.
    EXPECT_EQ(prompt.questions.size(), 2);

    // The title-bar close acts as Cancel.
    edit.Open(task, task.FDuration, clip);
    edit.PresetClick(1);
    ASSERT_NE(edit.zvxsys_max, nullptr);
    emit edit.zvxsys_max->clicked();
    EXPECT_EQ(EditorFields(task), before);
    // The close button asked the same question, making a third one.
    EXPECT_EQ(prompt.questions.size(), 3);
}

TEST(EditorsBadInput, SourceDeletedWhileTheEditorIsOpen) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("editor_vanishing_source"));
    const QString copy = dir + "/vanishing.mp4";
    // Any copy left from an earlier run is removed first, because QFile::copy does not overwrite
    // an existing file.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Clip(), copy));
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt(false);
    // Round 0 runs the effects editor and round 1 the crop editor, both through the shared
    // EditorWindow interface.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        // The first round deletes the copy, so the second round makes it again.
        ASSERT_TRUE(QFile::exists(copy) || QFile::copy(Clip(), copy));
        std::unique_ptr<EditorWindow> w;
        if (which == 0)
            w = std::make_unique<TForm_edit>(AppDir(), prompt, fx, nullptr);
        else
            w = std::make_unique<TForm_crop>(AppDir(), prompt, fx, nullptr);
        core::TDVDItem task;
        task.S_file = copy;
        task.FDuration = 3000000;
        w->Open(task, task.FDuration, copy);
        ASSERT_TRUE(w->Loaded());
        const QImage shown = w->Image->Picture();
        // Deleted after loading, so every step below runs on a source that is gone.
        ASSERT_TRUE(QFile::remove(copy));
        // Play to the end and past it, drag the knob, stop (which reopens the source).
        w->Play_ButtonClick();
        // The edit timer is driven by hand, at most 60 steps, until playback stops.
        for (int i = 0; i < 60 && w->Playing(); ++i)
            w->Timer_editTimer();
        // The knob is dragged past the end (400) and below zero (-100) to reach both limits.
        w->DragKnob(400);
        w->stop_buttonClick();
        EXPECT_FALSE(w->Playing());
        w->Play_ButtonClick();
        w->Timer_editTimer();
        w->DragKnob(-100);
        // The last picture stays on show and OK still stores the edit.
        EXPECT_TRUE(w->Loaded());
        EXPECT_EQ(w->Image->Picture().size(), shown.size());
        w->OK_buttonClick();
        EXPECT_EQ(task.S_file, copy);
        // Effects OK writes a region with x2 above 0. Crop OK without a drag keeps the whole
        // 480-pixel width in cx2.
        if (which == 0)
            EXPECT_GT(task.x2, 0);
        else
            EXPECT_EQ(task.cx2, 480);
    }
}

TEST(EditorsBadInput, SourcesOfNoLength) {
    const QString clip = Clip();
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt(false);
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    TForm_crop crop(AppDir(), prompt, fx, nullptr);
    // Each length is refused: zero, a negative one, and 499999.
    for (int64_t duration : {int64_t(0), int64_t(-5000000), int64_t(499999)}) {
        SCOPED_TRACE(duration);
        core::TDVDItem task;
        const QStringList before = EditorFields(task);
        // The same task and checks go through both editors in turn.
        for (EditorWindow* w : std::initializer_list<EditorWindow*>{&edit, &crop}) {
            prompt.messages.clear();
            w->Open(task, duration, clip);
            EXPECT_FALSE(w->Loaded());
            ASSERT_EQ(prompt.messages.size(), 1);
            // Nothing loaded: the controls do nothing, OK stores nothing.
            w->Play_ButtonClick();
            EXPECT_FALSE(w->Playing());
            w->DragKnob(300);
            w->OK_buttonClick();
            EXPECT_EQ(EditorFields(task), before);
        }
        // A preset click with nothing loaded changes no field either.
        edit.PresetClick(2);
        EXPECT_EQ(EditorFields(task), before);
    }
}

TEST(EditorsBadInput, SelectionDraggedOutsideTheView) {
    const QString clip = Clip();
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt(false);
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    core::TDVDItem task;
    edit.Open(task, 3000000, clip);
    ASSERT_TRUE(edit.Loaded());
    EditorPictureView* v = edit.Image32;
    // Shrink the selection, then throw it far past each side and past each corner.
    Drag(v, QPointF(v->width() - 1, 165), QPointF(200, 165));
    Drag(v, QPointF(1, 165), QPointF(60, 165));
    const double width = v->Selection().Right - v->Selection().Left;
    // Each drag starts at the selection's centre, so it moves the whole selection rather than one
    // edge.
    for (QPointF to : {QPointF(-5000, 165), QPointF(5000, 165), QPointF(120, -5000),
                       QPointF(120, 5000), QPointF(-9000, -9000)}) {
        const auto s = v->Selection();
        const QPointF inside((s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2);
        Drag(v, inside, to);
        const auto a = v->Selection();
        EXPECT_GE(a.Left, 0);
        EXPECT_GE(a.Top, 0);
        EXPECT_LE(a.Right, v->width());
        EXPECT_LE(a.Bottom, v->height());
        // The 1e-9 tolerance means a move clamped at a side must leave the width exactly as it
        // was.
        EXPECT_NEAR(a.Right - a.Left, width, 1e-9); // moving keeps the size
    }
    // An edge dragged across the opposite one stops short of it.
    Drag(v, QPointF(v->Selection().Right, 100), QPointF(-3000, 100));
    EXPECT_GT(v->Selection().Right, v->Selection().Left);
    // The stored region stays inside the 480x270 frame, with each start no greater than its end.
    edit.OK_buttonClick();
    EXPECT_GE(task.x1, 0);
    EXPECT_GE(task.y1, 0);
    EXPECT_LE(task.x2, 480);
    EXPECT_LE(task.y2, 270);
    EXPECT_LE(task.x1, task.x2);
    EXPECT_LE(task.y1, task.y2);
}
