// Fuzz target for the profile catalogue reader: any bytes must decode, parse, sort and
// renumber without a crash, a hang, a leak or undefined behaviour.
//
// With libFuzzer (clang -fsanitize=fuzzer) this file is the whole target. Built with
// QUAVIX_FUZZ_STANDALONE it carries its own driver for compilers without libFuzzer: it
// runs every seed file given on the command line, then mutates them for a bounded time
// (-max_total_time=S, -runs=N, -seed=N, like libFuzzer's options).
#include "profiles/CatalogueReader.h"
#include "profiles/ProfileState.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quavix::profiles;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeCatalogueBytes(bytes);
    CatalogueParse parse = ParseCatalogue(text);
    if (parse.Complete) {
        SortCatalogue(parse.Formats);
        // Behind the run that keeps its file id, page numbers never go down.
        const qsizetype n = parse.Formats.size();
        qsizetype i = 1;
        while (i < n && parse.Formats[i].categoryid == parse.Formats[0].categoryid)
            ++i;
        for (; i + 1 < n; ++i) {
            if (parse.Formats[i + 1].categoryid < parse.Formats[i].categoryid)
                __builtin_trap();
        }
    }
    ProfileState state;
    const CatalogueLoad load = state.LoadCatalogueText(text);
    if ((load == CatalogueLoad::Loaded) != parse.Complete)
        __builtin_trap();
    for (int page = 0; page < 14; ++page)
        (void)state.PageProfiles(page);
    return 0;
}

#ifdef QUAVIX_FUZZ_STANDALONE
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadSeeds(int argc, char** argv) {
    std::vector<std::string> seeds;
    auto add = [&](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
                if (entry.is_regular_file())
                    add(entry.path());
            }
        } else if (std::filesystem::is_regular_file(argv[i], ec)) {
            add(argv[i]);
        }
    }
    if (seeds.empty())
        seeds.emplace_back("<Product>\n</Product>\n");
    return seeds;
}

long Option(int argc, char** argv, const char* name, long def) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
            return std::strtol(argv[i] + n + 1, nullptr, 10);
    }
    return def;
}

// Tokens that steer the reader into its branches.
const char* const kTokens[] = {"</Product>",
                               "<AudioEnclist>",
                               "<AudioEnclist/>",
                               "<VideoEnclist/>",
                               "<AudioEncoder/>",
                               "<Norm>",
                               "<Formate>",
                               "\"",
                               "<",
                               ">",
                               "\n",
                               "\r\n",
                               "\r",
                               "-",
                               "+",
                               "99999999999",
                               "2147483648",
                               "\xEF\xBB\xBF",
                               "\xFF\xFE",
                               "\xFE\xFF",
                               "\0"};

void Mutate(std::string& s, std::mt19937& rng) {
    auto pick = [&](size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
    };
    const int count = 1 + static_cast<int>(pick(6));
    for (int m = 0; m < count; ++m) {
        switch (pick(6)) {
        case 0: // flip a byte
            if (!s.empty())
                s[pick(s.size())] ^= static_cast<char>(1u << pick(8));
            break;
        case 1: { // insert a token
            const char* t = kTokens[pick(std::size(kTokens))];
            s.insert(pick(s.size() + 1), t, std::max<size_t>(1, std::strlen(t)));
            break;
        }
        case 2: { // delete a range
            if (s.empty())
                break;
            const size_t at = pick(s.size());
            s.erase(at, 1 + pick(std::min<size_t>(64, s.size() - at)));
            break;
        }
        case 3: { // duplicate a range (whole lines shift everything after them)
            if (s.empty())
                break;
            const size_t at = pick(s.size());
            const size_t len = 1 + pick(std::min<size_t>(200, s.size() - at));
            s.insert(pick(s.size() + 1), s.substr(at, len));
            break;
        }
        case 4: // truncate
            s.resize(pick(s.size() + 1));
            break;
        default: // replace a digit by something else
            for (size_t tries = 0; tries < 16 && !s.empty(); ++tries) {
                const size_t at = pick(s.size());
                if (s[at] >= '0' && s[at] <= '9') {
                    s[at] = "x-9 .\""[pick(6)];
                    break;
                }
            }
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> seeds = ReadSeeds(argc, argv);
    const long maxSeconds = Option(argc, argv, "-max_total_time", 10);
    const long maxRuns = Option(argc, argv, "-runs", -1);
    std::mt19937 rng(static_cast<unsigned>(Option(argc, argv, "-seed", 1)));
    for (const std::string& seed : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    long runs = 0;
    while ((maxRuns < 0 || runs < maxRuns) && std::chrono::steady_clock::now() < end) {
        std::string input = seeds[std::uniform_int_distribution<size_t>(0, seeds.size() - 1)(rng)];
        Mutate(input, rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
    }
    std::printf("catalogue_fuzz: %ld runs over %zu seeds, no failure\n", runs, seeds.size());
    return 0;
}
#endif
