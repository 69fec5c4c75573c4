/*
 * Both kinds of adapter draw from one counter, so a number belongs to at most one adapter of
 * either kind. Unregister therefore erases from both maps without needing to know the kind. An
 * unknown number is ignored.
 */
#include "engine/AdapterRegistry.h"

namespace quavix::engine {

int AdapterRegistry::Register(TMemoryAccessAdapter* adapter) {
    m_memory[m_next] = adapter;
    return m_next++;
}

int AdapterRegistry::Register(WaveInput* input) {
    m_wave[m_next] = input;
    return m_next++;
}

void AdapterRegistry::Unregister(int number) {
    m_memory.erase(number);
    m_wave.erase(number);
}

TMemoryAccessAdapter* AdapterRegistry::Memory(int number) const {
    auto it = m_memory.find(number);
    return it == m_memory.end() ? nullptr : it->second;
}

WaveInput* AdapterRegistry::Wave(int number) const {
    auto it = m_wave.find(number);
    return it == m_wave.end() ? nullptr : it->second;
}

} // namespace quavix::engine
