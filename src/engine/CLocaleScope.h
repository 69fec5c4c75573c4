#pragma once
// Puts the calling thread under the "C" locale while it lives. libav reads the numbers of
// filter and option texts with the C library, which would take "0.5" for 0 under a
// decimal-comma locale that a GUI program has switched on.
#include <clocale>
#include <locale.h>

namespace quavix::engine {

class CLocaleScope {
public:
    CLocaleScope() : m_c(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CLocaleScope() {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

} // namespace quavix::engine
