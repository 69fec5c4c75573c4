#pragma once
// The adapters a program has made available under numbers, so that an input name such as
// "memory:3:title" can find its adapter. The program owns one registry and hands it to the
// decoder, the encoder and the player; the registry only points at adapters it does not own.
#include <map>

namespace quavix::engine {

class TMemoryAccessAdapter;
class WaveInput;

class AdapterRegistry {
public:
    // Answer the number to put in the input name. Numbers start at 1 and are never reused.
    int Register(TMemoryAccessAdapter* adapter);
    int Register(WaveInput* input);
    void Unregister(int number);

    // Null when no adapter of that kind has the number.
    TMemoryAccessAdapter* Memory(int number) const;
    WaveInput* Wave(int number) const;

private:
    std::map<int, TMemoryAccessAdapter*> m_memory;
    std::map<int, WaveInput*> m_wave;
    int m_next = 1;
};

} // namespace quavix::engine
