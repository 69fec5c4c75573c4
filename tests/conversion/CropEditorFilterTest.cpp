// The crop editor's rectangle as the option builder turns it into the crop filter.
#include "BuilderTestSupport.h"
#include "editing/CropEditorModel.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::conversion;
using namespace quavix::testing;

// The crop editor runs against a shown view, its rectangle is stored in the task, and the built
// options are checked for the crop filter.
TEST(CropEditorFilter, RectangleFromTheEditorReachesTheCropFilter) {
    struct Case {
        const char* name;
        editing::EdgeRectF selection;
        // Selection edges are left, top, right and bottom in view coordinates.
        const char* filter; // nullptr: no crop filter
    } cases[] = {
        // Half-size view: 640x360 at (100, 50) of the 1280x720 source.
        {"640x360 at (100, 50)", {50, 85, 370, 265}, "crop=640:360:100:50"},
        {"the whole picture", {0, 0, 640, 480}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh rig and task, so one case's crop cannot reach the next.
        BuilderRig rig;
        core::TDVDItem task = SourceTask();
        rig.Apply(task, 6);
        editing::CropEditorModel m;
        // Load, Shown, MoveSelection, then Store: the model reads the task, learns the view and
        // the picture's frame inside it, takes the selection, and writes the crop back.
        m.Load(task);
        // The picture fills y 60 to 420 at half scale, so the selection {50, 85, 370, 265} maps to
        // (100, 50) and 640x360 in the source.
        m.Shown(task, {0, 0, 640, 480}, {0, 60, 640, 420}, task.S_WIDTH, task.S_HEIGHT);
        m.MoveSelection(c.selection);
        m.Store(task);
        const OutputBuild out = rig.Build(task);
        if (c.filter) {
            EXPECT_TRUE(out.Options.contains(QStringLiteral("-vf \"%1\"").arg(c.filter)))
                << out.Options.toStdString();
            // The output size follows the cropped rectangle.
            EXPECT_TRUE(out.Options.contains(QStringLiteral("-s 640x360")))
                << out.Options.toStdString();
        } else {
            EXPECT_FALSE(out.Options.contains(QStringLiteral("crop="))) << out.Options.toStdString();
        }
    }
}
