#pragma once
// Concatenates a task's inputs, in order, into one output without re-encoding: one output
// stream per kind (the first picture and the first sound stream of every input), time stamps
// made continuous across the parts. The output holds one codec set-up per stream, so inputs
// whose streams differ in anything it carries (codec, profile, set-up data, picture size,
// pixel format, frame rate, sample rate, channels, time base) are refused with a text naming
// the part, the property and both values.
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
    ~JoinInputs();

    std::function<void(const TranscodeProgress&)> OnProgress;
    int ProgressIntervalMs = 1000;

    bool Run(std::string& error);

    // Options a join can honour: -f, -vn, -an, -sn, muxer options, -c/-c:v/-c:a copy and the
    // program's switches. Anything else (a size, a rate, an encoder, a time range, a map)
    // would be ignored, so it is refused naming the option.
    static bool CheckOptions(const std::string& outputOptions, std::string& error);
    static bool CheckInputSettings(const InputSettings& settings, std::string& error);

private:
    struct Part;
    struct State;
    bool Cancelled() const;
    bool OpenParts(State& state, std::string& error);
    bool CheckParts(State& state, std::string& error);
    bool CreateOutput(State& state, std::string& error);
    bool CopyPart(State& state, Part& part, std::string& error);
    void Shift(State& state, const Part& part, int kind, AVPacket* packet,
               int64_t& partEnd);
    void ReportProgress(State& state, int64_t partEnd);

    std::vector<TranscodeInput> m_inputs;
    std::string m_outputPath;
    OutputSettings m_settings;
    const AdapterRegistry* m_registry;
    const std::atomic<bool>* m_cancel;
};

} // namespace quavix::engine
