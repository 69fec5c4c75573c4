/*
 * Loads the task list's skin pictures from PNG files in the Skin folder below the given directory.
 * Each is converted to RGB32 so the list's blend routines can read its scan lines directly.
 */
#include "ui/list/ListPictures.h"

namespace quavix::ui {

bool ListPictures::Load(const QString& appDir) {
    const QString skin = appDir + QStringLiteral("Skin/");
    bool ok = true;
    // A failed load leaves a null image in its field and clears ok, but the remaining pictures are
    // still loaded. The result only tells whether all of them succeeded.
    auto load = [&](QImage& img, const char* name) {
        img = QImage(skin + QLatin1String(name) + QStringLiteral(".png"))
                  .convertToFormat(QImage::Format_RGB32);
        ok = ok && !img.isNull();
    };
    load(list_1, "list_1");
    load(list_2, "list_2");
    load(list_3, "list_3");
    load(list_4, "list_4");
    load(check_true, "check_true");
    load(check_false, "check_false");
    load(rename_pic, "rename_pic");
    load(Image_done, "Image_done");
    load(Image_music, "Image_music");
    load(Image_DVD, "Image_DVD");
    load(Image_audio, "Image_audio");
    load(Image_sub, "Image_sub");
    load(Image_edit_no, "Image_edit_no");
    load(Image_ffmpeg, "Image_ffmpeg");
    load(Image_merge_help, "Image_merge_help");
    load(Progress_image, "Progress_image");
    load(task_progress, "task_progress");
    load(play_image, "play_image");
    load(play_mask_image, "play_mask_image");
    load(Image_close, "Image_close");
    load(Image_clip, "Image_clip");
    load(Image_crop, "Image_crop");
    load(Image_effect, "Image_effect");
    return ok;
}

} // namespace quavix::ui
