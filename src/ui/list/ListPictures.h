#pragma once
// The pictures the task list is painted from, loaded once from the program's Skin folder.
#include <QImage>
#include <QString>

namespace quavix::ui {

struct ListPictures {
    QImage list_1, list_2, list_3, list_4; // normal, current, downloading, current downloading
    QImage check_true, check_false;
    QImage rename_pic;
    QImage Image_done;
    QImage Image_music;
    QImage Image_DVD; // unprobed DVD titles
    QImage Image_audio, Image_sub;
    QImage Image_edit_no;
    QImage Image_ffmpeg;
    QImage Image_merge_help;
    QImage Progress_image;
    QImage task_progress;
    QImage play_image, play_mask_image;
    QImage Image_close;
    QImage Image_clip, Image_crop, Image_effect; // 4 frames of 26 x 21

    // Loads every picture from appDir + "Skin/"; false when one is missing.
    bool Load(const QString& appDir);
};

} // namespace quavix::ui
