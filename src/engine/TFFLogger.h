#pragma once
// Receives the FFmpeg libraries' own log lines through OnLog instead of the terminal.
// libav has one process-wide log hook without a user pointer, so the logger made last is the
// one that receives; when it is destroyed the lines are dropped rather than printed.
#include <functional>
#include <string>

namespace quavix::engine {

class TFFLogger {
public:
    TFFLogger();
    ~TFFLogger();
    TFFLogger(const TFFLogger&) = delete;
    TFFLogger& operator=(const TFFLogger&) = delete;

    // level is libav's (AV_LOG_ERROR, AV_LOG_WARNING, ...); line is one formatted line with
    // its "[component @ address]" prefix and no trailing line break. Called on whichever
    // thread logged, one call at a time. An exception it throws is caught before libav sees
    // it and fails the conversion that logged, with the exception's text.
    std::function<void(int level, const std::string& line)> OnLog;

    // Lines above this libav level are not formatted at all (default AV_LOG_INFO).
    void SetLevel(int level);
};

} // namespace quavix::engine
