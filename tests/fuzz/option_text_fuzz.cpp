// Fuzz target for the engine's option texts: the tokenizer, the input and output option
// readers with their value readers, and the "-target" expansion. The first byte picks the
// input's frame rate that a "-target" without a norm goes by; the rest is the option text.
#include "FuzzCheck.h"
#include "engine/OptionTable.h"
#include "engine/OptionText.h"
#include "engine/Targets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using quavix::engine::OptionText;

// Tokens quoted one by one and joined with blanks give the same tokens back.
void CheckTokenRoundTrip(const std::vector<std::string>& tokens) {
    std::string joined;
    for (const std::string& t : tokens) {
        FUZZ_CHECK(t.find('"') == std::string::npos);
        joined += '"' + t + "\" ";
    }
    std::vector<std::string> again;
    std::string error;
    FUZZ_CHECK(OptionText::Tokenize(joined, again, error));
    FUZZ_CHECK(again == tokens);
}

void CheckValueReaders(const std::string& v) {
    int64_t n64 = 0;
    (void)OptionText::ParseTime(v, n64);
    if (OptionText::ParseBitrate(v, n64))
        FUZZ_CHECK(n64 > 0);
    int a = 0, b = 0;
    if (OptionText::ParseRate(v, a, b))
        FUZZ_CHECK(a > 0 && b > 0);
    if (OptionText::ParseSize(v, a, b))
        FUZZ_CHECK(a > 0 && b > 0);
    if (OptionText::ParseAspect(v, a, b))
        FUZZ_CHECK(a >= 0 && b >= 0);
    if (OptionText::ParseStrict(v, a))
        FUZZ_CHECK(a >= -2 && a <= 2);
    uint32_t tag = 0;
    (void)OptionText::ParseTag(v, tag);
    quavix::engine::StreamMapSpec map;
    (void)OptionText::ParseMap(v, map);
}

// Every option a target expands to is one the table knows.
void CheckTarget(const std::string& target, double rate) {
    std::vector<std::pair<std::string, std::string>> options;
    int64_t preload = 0;
    std::string error;
    if (!quavix::engine::Targets::Expand(target, rate, options, preload, error)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    FUZZ_CHECK(!options.empty() && preload >= 0);
    for (const auto& [name, value] : options)
        FUZZ_CHECK(quavix::engine::OptionTable::Find(name) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const double kRates[] = {0, 25, 29.97, 23.976, 24, 50, 59.94, 12.5};
    const double rate = size ? kRates[data[0] % 8] : 0;
    const std::string text =
        size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    std::vector<std::string> tokens;
    std::string error;
    if (!OptionText::Tokenize(text, tokens, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    CheckTokenRoundTrip(tokens);
    for (size_t i = 0; i < tokens.size() && i < 64; ++i)
        CheckValueReaders(tokens[i]);

    quavix::engine::InputSettings input;
    error.clear();
    if (!OptionText::ParseInput(text, input, error))
        FUZZ_CHECK(!error.empty());
    quavix::engine::OutputSettings output;
    error.clear();
    const bool outputOk = OptionText::ParseOutput(text, output, error, rate);
    FUZZ_CHECK(outputOk || !error.empty());
    if (outputOk) {
        FUZZ_CHECK(output.width >= 0 && output.height >= 0);
        FUZZ_CHECK((output.frameRateNum == 0) == (output.frameRateDen == 0));
    }
    if (outputOk && !output.target.empty())
        CheckTarget(output.target, rate);
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == "-target")
            CheckTarget(tokens[i + 1], rate);
    }
    return 0;
}
