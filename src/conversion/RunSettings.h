#pragma once
// Settings of the options dialog that decide how a conversion runs, as plain state the
// dialog binds to and the option builder and the runner read.
namespace quavix::conversion {

struct RunSettings {
    // Cores an encoder may use: the core list's index + 1.
    int CoreCount = 1;
};

} // namespace quavix::conversion
