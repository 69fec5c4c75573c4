#pragma once
// Concatenates a task's inputs, in order, into one output without re-encoding: one output
// stream per kind (the first picture and the first sound stream of every input), time stamps
// made continuous across the parts. Inputs whose streams differ (codec, picture size, sample
// rate, channels) are refused with a text naming the difference.
#include "engine/Transcode.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace quavix::engine {

class AdapterRegistry;

class JoinInputs {
public:
    JoinInputs(std::vector<TranscodeInput> inputs, std::string outputPath, OutputSettings settings,
               const AdapterRegistry* registry, const std::atomic<bool>* cancel);

    std::function<void(const TranscodeProgress&)> OnProgress;
    int ProgressIntervalMs = 1000;

    bool Run(std::string& error);

private:
    std::vector<TranscodeInput> m_inputs;
    std::string m_outputPath;
    OutputSettings m_settings;
    const AdapterRegistry* m_registry;
    const std::atomic<bool>* m_cancel;
};

} // namespace quavix::engine
