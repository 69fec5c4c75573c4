#pragma once
// The console encoder's command line, read the way the ffmpeg tool reads it: options before
// "-i file" belong to that input, options after the last input belong to the output, and the
// last free argument is the output file. Every option is checked against OptionTable.
#include <string>
#include <vector>

namespace quavix::engine {

struct ConsoleInput {
    std::string file;
    std::vector<std::string> options; // tokens, dashes included
};

struct ConsoleJob {
    std::vector<ConsoleInput> inputs;
    std::vector<std::string> outputOptions;
    std::string outputFile;
    bool overwrite = false;
    bool noOverwrite = false;
};

class ConsoleCommandLine {
public:
    static bool Parse(const std::vector<std::string>& args, ConsoleJob& job, std::string& error);
    // Tokens back into an option text, quoting those with blanks.
    static std::string Join(const std::vector<std::string>& tokens);
};

} // namespace quavix::engine
