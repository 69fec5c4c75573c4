#pragma once
// The live controls the runner reads, as plain state: the main window's output folder box
// and merge switch, and the options dialog's completion action, maximum batch number,
// thread priority and completion sound. The windows bind to these.
#include "core/SetupKeys.h"

#include <QString>

namespace quavix::conversion {

struct RunnerControls {
    QString Edit1;           // the output folder text
    bool Join_check = false; // merge into one file
    int ComboBox1 = 2;       // completion action (CompletionAction), not stored
    int ComboBox2 = 0;       // maximum batch: 0 "オート", else 1 to 10
    int grpPriority = 3;     // encoder thread priority, 0 idle to 5 highest
    bool Sound_complete = true;
    QString Edit3; // the wave file played after each finished task
};

// "OutputDIR", "BatchCount", "ThreadMode", "Sound" and "SoundFile" of section "Setup".
RunnerControls LoadRunnerControls(const core::SetupSettings& setup);

} // namespace quavix::conversion
