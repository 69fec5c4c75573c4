#include "engine/HandlerFault.h"

#include <exception>

namespace quavix::engine {

namespace {
thread_local HandlerFault::Scope* t_innermost = nullptr;
}

HandlerFault::Scope::Scope() : m_outer(t_innermost) {
    t_innermost = this;
}

HandlerFault::Scope::~Scope() {
    t_innermost = m_outer;
}

void HandlerFault::Report(const std::string& reason) {
    Scope* scope = t_innermost;
    if (scope && scope->m_reason.empty() && !reason.empty()) {
        try {
            scope->m_reason = reason;
        } catch (...) {
            // Out of memory for the text: the failure itself still shows as an I/O error.
        }
    }
}

std::string HandlerFault::CurrentText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what()[0] ? e.what() : "an exception without text";
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

} // namespace quavix::engine
