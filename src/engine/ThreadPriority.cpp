/*
 * Maps the encoder's priority levels to nice values from 19 (idle) down to -15 (time critical) and
 * sets the calling thread's own nice value through its kernel thread id.
 */
#include "engine/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quavix::engine {

int ThreadPriority::NiceValue(TThreadPriority priority) {
    switch (priority) {
    case TThreadPriority::Idle:
        return 19;
    case TThreadPriority::Lowest:
        return 10;
    case TThreadPriority::Lower:
        return 5;
    case TThreadPriority::Normal:
        return 0;
    case TThreadPriority::Higher:
        return -5;
    case TThreadPriority::Highest:
        return -10;
    case TThreadPriority::TimeCritical:
        return -15;
    }
    return 0;
}

bool ThreadPriority::ApplyToCurrentThread(TThreadPriority priority) {
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, tid, NiceValue(priority)) == 0)
        return true;
    // When the kernel refuses, the thread is put back to nice 0, so it runs at normal priority
    // instead of a level it was not given.
    setpriority(PRIO_PROCESS, tid, 0);
    return false;
}

} // namespace quavix::engine
