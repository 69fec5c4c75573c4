#include "engine/TFFLogger.h"

#include "engine/HandlerFault.h"
#include "engine/LibAV.h"

#include <cstdarg>
#include <mutex>

namespace quavix::engine {

namespace {

// The log hook of libav takes no user pointer: the receiving logger has to be reachable from
// a plain function. The lock is recursive because an OnLog handler may itself call libav.
struct LogRoute {
    std::recursive_mutex lock;
    TFFLogger* receiver = nullptr;
};

LogRoute& Route() {
    static LogRoute route;
    return route;
}

void Deliver(void* avcl, int level, const char* format, va_list args) {
    // libav builds one line from several calls: keep the pieces until the line break.
    thread_local int printPrefix = 1;
    thread_local std::string pending;
    char piece[1024];
    av_log_format_line2(avcl, level, format, args, piece, sizeof piece, &printPrefix);
    pending += piece;
    if (pending.empty() || pending.back() != '\n')
        return;
    std::string text;
    text.swap(pending);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty())
        return;
    LogRoute& route = Route();
    std::lock_guard guard(route.lock);
    if (route.receiver && route.receiver->OnLog)
        route.receiver->OnLog(level, text);
}

// libav calls this from inside its C code: nothing may unwind out of it. A handler's exception
// fails the conversion running on this thread (HandlerFault) instead.
void Callback(void* avcl, int level, const char* format, va_list args) {
    if (level > av_log_get_level())
        return;
    try {
        Deliver(avcl, level, format, args);
    } catch (...) {
        try {
            HandlerFault::Report("the log handler failed: " + HandlerFault::CurrentText());
        } catch (...) {
        }
    }
}

} // namespace

TFFLogger::TFFLogger() {
    LogRoute& route = Route();
    std::lock_guard guard(route.lock);
    route.receiver = this;
    av_log_set_callback(&Callback);
}

TFFLogger::~TFFLogger() {
    LogRoute& route = Route();
    std::lock_guard guard(route.lock);
    if (route.receiver == this)
        route.receiver = nullptr;
}

void TFFLogger::SetLevel(int level) {
    av_log_set_level(level);
}

} // namespace quavix::engine
