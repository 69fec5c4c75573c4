// A small stand-in for libFuzzer's driver, for compilers without it (the gcc sanitizer build
// that the ordinary test run uses). It runs every seed file given on the command line, then
// mutates them for a bounded time. It takes the libFuzzer options it needs, with their
// meaning: -max_total_time=S, -runs=N, -seed=N, -timeout=S (one input taking longer is a
// failure), -max_len=N and -dict=FILE (libFuzzer's dictionary format).
// An input that fails (sanitizer report, trap, time-out) is written to
// "slow-unit-<n>" / "crash-unit" in the working folder and named on standard error, so it
// can be replayed by passing the file as the only seed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// The fuzz target supplies LLVMFuzzerTestOneInput. LLVMFuzzerInitialize is weak, so targets
// without it still link and its address is null, which main checks. The death callback hook comes
// from the sanitizer runtime.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));

namespace {

// Points at the input being run, and is null between runs. It points into the caller's string, so
// it is valid only inside RunOne. Every failure handler writes it out.
const std::string* g_current = nullptr;

// Writes nothing when no input is running or the file cannot be opened. An existing file of that
// name is overwritten.
void WriteCurrent(const char* name) {
    if (!g_current)
        return;
    std::FILE* f = std::fopen(name, "wb");
    if (!f)
        return;
    std::fwrite(g_current->data(), 1, g_current->size(), f);
    std::fclose(f);
}

void OnDeath() {
    WriteCurrent("crash-unit");
    std::fprintf(stderr, "fuzz: the failing input was written to crash-unit\n");
}

// After saving the input, the default action is restored and the same signal is raised again. The
// process therefore still ends by that signal, for example SIGILL from FUZZ_CHECK's trap.
void OnSignal(int signal) {
    WriteCurrent("crash-unit");
    const char msg[] = "fuzz: a check failed; the input was written to crash-unit\n";
    (void)!write(2, msg, sizeof msg - 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// _exit(70) ends the process at once, without running exit handlers, so the run stops on the first
// slow input.
void OnAlarm(int) {
    WriteCurrent("slow-unit");
    const char msg[] = "fuzz: an input ran longer than -timeout; written to slow-unit\n";
    (void)!write(2, msg, sizeof msg - 1);
    _exit(70);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Arguments starting with '-' are options. A folder's regular files are read in sorted order, and
// paths that are neither folders nor files are skipped. With no seeds, one empty input is added so
// that main always has a seed to pick from.
std::vector<std::string> ReadSeeds(int argc, char** argv) {
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end()); // the same order on every machine
            for (const auto& file : files)
                seeds.push_back(ReadFile(file));
        } else if (std::filesystem::is_regular_file(argv[i], ec)) {
            seeds.push_back(ReadFile(argv[i]));
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    return seeds;
}

// A match needs the exact name followed by '=', so "-runs" does not match "-runsx=5". The first
// match wins, and the text after '=' is returned.
const char* OptionText(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
            return argv[i] + n + 1;
    }
    return nullptr;
}

// strtol's result is not checked. Text that is not a number, such as "-runs=abc", gives 0, not the
// default.
long Option(int argc, char** argv, const char* name, long def) {
    const char* text = OptionText(argc, argv, name);
    return text ? std::strtol(text, nullptr, 10) : def;
}

// Gives -1 for any character that is not a hexadecimal digit, which DictEntry uses to reject a
// malformed \x escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One dictionary line: [name=]"value" with \\, \" and \xNN escapes; anything else is skipped.
bool DictEntry(const std::string& line, std::string& value) {
    // The value lies between the first and the last quote, so an unescaped quote inside it is
    // kept. For example, kw="a\x41b" gives "aAb": at the backslash, 'x' plus the digits 4 and 1
    // give 0x41, and i skips three characters.
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
        return false;
    value.clear();
    for (size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 >= close) {
            value += line[i];
        } else if (line[i + 1] == 'x' && i + 3 < close && HexDigit(line[i + 2]) >= 0 &&
                   HexDigit(line[i + 3]) >= 0) {
            value += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
            i += 3;
        } else {
            value += line[++i];
        }
    }
    // An empty value such as "" is not a token.
    return !value.empty();
}

std::vector<std::string> ReadDictionary(const char* path) {
    std::vector<std::string> tokens;
    if (path) {
        std::ifstream in(path);
        std::string line, value;
        while (std::getline(in, line)) {
            if (DictEntry(line, value))
                tokens.push_back(value);
        }
    }
    // These tokens are added even without -dict: line ends, boundary numbers, byte order marks, a
    // quote and a blank.
    for (const char* t : {"\n", "\r\n", "0", "-1", "255", "65536", "4294967295",
                          "99999999999999999999", "\xEF\xBB\xBF", "\xFF\xFE", "\"", " "})
        tokens.emplace_back(t);
    // The NUL is added separately because a "\0" literal converted through const char* would
    // become an empty string.
    tokens.emplace_back(1, '\0');
    return tokens;
}

class Mutator {
public:
    // m_seeds is held by reference, so the seeds vector must outlive the Mutator, as main's does.
    Mutator(unsigned seed, std::vector<std::string> tokens, const std::vector<std::string>& seeds)
        : m_rng(seed), m_tokens(std::move(tokens)), m_seeds(seeds) {}

    // Returns 0 for n of 0, so callers working on empty strings never build an invalid range.
    size_t Pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(m_rng) : 0; }

    void Mutate(std::string& s) {
        // Applies between 1 and 6 mutations, each chosen at random.
        const int count = 1 + static_cast<int>(Pick(6));
        for (int m = 0; m < count; ++m)
            MutateOnce(s);
    }

private:
    void MutateOnce(std::string& s) {
        switch (Pick(8)) {
        case 0: // flip a bit
            if (!s.empty())
                s[Pick(s.size())] ^= static_cast<char>(1u << Pick(8));
            break;
        case 1: { // insert a token
            const std::string& t = m_tokens[Pick(m_tokens.size())];
            s.insert(Pick(s.size() + 1), t);
            break;
        }
        case 2: // delete a range
            if (!s.empty()) {
                const size_t at = Pick(s.size());
                // Pick gives 0 to min-1, so 1 to min characters are erased and the range never
                // runs past the end. For size 10 and at 7, the length is 1 to 3.
                s.erase(at, 1 + Pick(std::min<size_t>(64, s.size() - at)));
            }
            break;
        case 3: // duplicate a range (repeated lines, nested blocks)
            if (!s.empty()) {
                const size_t at = Pick(s.size());
                s.insert(Pick(s.size() + 1),
                         s.substr(at, 1 + Pick(std::min<size_t>(200, s.size() - at))));
            }
            break;
        case 4: // truncate
            // The new length is drawn from 0 to the current size, so the string may stay whole or
            // become empty.
            s.resize(Pick(s.size() + 1));
            break;
        case 5: // a random byte
            if (!s.empty())
                s[Pick(s.size())] = static_cast<char>(Pick(256));
            break;
        case 6: { // splice in a piece of another seed
            const std::string& other = m_seeds[Pick(m_seeds.size())];
            if (!other.empty()) {
                const size_t at = Pick(other.size());
                // other.size() - at is at least 1, so the spliced piece is never empty.
                s.insert(Pick(s.size() + 1), other.substr(at, 1 + Pick(other.size() - at)));
            }
            break;
        }
        default: // replace a digit by something else
            // Up to 16 random positions are tried. If none of them holds a digit, the string is
            // left unchanged.
            for (size_t tries = 0; tries < 16 && !s.empty(); ++tries) {
                const size_t at = Pick(s.size());
                if (s[at] >= '0' && s[at] <= '9') {
                    // The literal has seven characters, so Pick(7) indexes all of them and never
                    // reaches the terminating NUL.
                    s[at] = "x-9 .\"0"[Pick(7)];
                    break;
                }
            }
            break;
        }
    }

    std::mt19937 m_rng;
    std::vector<std::string> m_tokens;
    const std::vector<std::string>& m_seeds;
};

// g_current is set only for the duration of the call, so the handlers name this input. The alarm
// is armed only for a non-zero timeout and is cancelled once the input returns.
void RunOne(const std::string& input, unsigned timeout) {
    g_current = &input;
    if (timeout)
        alarm(timeout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    if (timeout)
        alarm(0);
    g_current = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // The death callback is set first, so a sanitizer report from any input, seeds included,
    // writes crash-unit.
    __sanitizer_set_death_callback(OnDeath);
    // Initialize runs before the options and seeds are read, and may change argc and argv.
    // Everything below reads what it leaves.
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::signal(SIGALRM, OnAlarm);
    std::signal(SIGILL, OnSignal); // a broken invariant traps
    std::signal(SIGABRT, OnSignal);
    const std::vector<std::string> seeds = ReadSeeds(argc, argv);
    const long maxSeconds = Option(argc, argv, "-max_total_time", 10);
    const long maxRuns = Option(argc, argv, "-runs", -1);
    const long maxLen = Option(argc, argv, "-max_len", 1 << 16);
    // alarm() counts whole seconds: a limit of one second waits at most two.
    const unsigned timeout = static_cast<unsigned>(std::max(0L, Option(argc, argv, "-timeout", 1)));
    Mutator mutator(static_cast<unsigned>(Option(argc, argv, "-seed", 1)),
                    ReadDictionary(OptionText(argc, argv, "-dict")), seeds);
    for (const std::string& seed : seeds)
        RunOne(seed, timeout ? timeout + 1 : 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    long runs = 0;
    // A negative -runs, the default, means no count limit. The time limit always applies, and
    // -runs=0 runs only the seeds.
    while ((maxRuns < 0 || runs < maxRuns) && std::chrono::steady_clock::now() < end) {
        // Each input starts from a copy of a random seed, not from an earlier mutant, so mutations
        // do not pile up from run to run.
        std::string input = seeds[mutator.Pick(seeds.size())];
        mutator.Mutate(input);
        // The cut is applied after mutation, since token inserts and splices can make an input
        // longer than -max_len.
        if (input.size() > static_cast<size_t>(maxLen))
            input.resize(static_cast<size_t>(maxLen));
        RunOne(input, timeout ? timeout + 1 : 0);
        ++runs;
    }
    // Reached only when no input failed, because every failure ends the process inside a handler.
    std::printf("%s: %ld runs over %zu seeds, no failure\n",
                std::filesystem::path(argv[0]).filename().c_str(), runs, seeds.size());
    return 0;
}
