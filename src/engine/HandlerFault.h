#pragma once
// Program handlers that libav calls from inside its C code (adapter events, log lines) must
// never let an exception unwind through it. The boundary catches the exception and reports
// its text here; the conversion running on that thread holds a Scope and fails with the
// reason once libav has returned.
#include <string>

namespace quavix::engine {

class HandlerFault {
public:
    // Collects the first reason reported on its thread while it lives. Scopes nest; the
    // innermost one collects.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        bool Failed() const { return !m_reason.empty(); }
        const std::string& Reason() const { return m_reason; }

    private:
        friend class HandlerFault;
        Scope* m_outer;
        std::string m_reason;
    };

    // Hands the reason to the calling thread's innermost scope; without one (a thread of
    // libav's own) it is dropped, the failure having been answered as an error already.
    static void Report(const std::string& reason);
    // The text of the exception being handled; only valid inside a catch block.
    static std::string CurrentText();
};

} // namespace quavix::engine
