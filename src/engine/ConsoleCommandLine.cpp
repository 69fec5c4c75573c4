/*
 * Turns the console encoder's argument list into a ConsoleJob in one pass. A pending list collects
 * option tokens until the next "-i" hands them to that input or the output file takes them for
 * itself. Overwrite switches and global-scope options are used up without being queued, and every
 * other option is checked against OptionTable first. Join does the reverse for a token list,
 * quoting tokens that are empty or hold a blank or tab.
 */
#include "engine/ConsoleCommandLine.h"

#include "engine/OptionTable.h"

namespace quavix::engine {

bool ConsoleCommandLine::Parse(const std::vector<std::string>& args, ConsoleJob& job,
                               std::string& error) {
    // The job is reset first, so a failed parse never leaves fields from an earlier call behind.
    job = ConsoleJob{};
    std::vector<std::string> pending;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The output file must be the last argument: once it is set, any further token is an
        // error, e.g. "-i a.mp4 out.mkv -y" fails on "-y".
        if (!job.outputFile.empty()) {
            error = "unexpected \"" + arg + "\" after the output file " + job.outputFile;
            return false;
        }
        if (arg == "-i") {
            if (i + 1 >= args.size()) {
                error = "option -i needs a file name";
                return false;
            }
            // Options gathered since the previous input (or since the start) belong to this input,
            // e.g. "-ss 5 -i a.mp4" gives a.mp4 the tokens {"-ss", "5"}.
            job.inputs.push_back({args[++i], pending});
            pending.clear();
            continue;
        }
        // A lone "-" has size 1, so it falls through and is taken as the output file name.
        if (arg.size() > 1 && arg[0] == '-') {
            const OptionDef* def = OptionTable::Find(arg.substr(1));
            if (!def) {
                error = "unknown option " + arg;
                return false;
            }
            if (def->takesValue && i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            if (def->key == OptionKey::Overwrite) {
                job.overwrite = true;
                continue;
            }
            if (def->key == OptionKey::NoOverwrite) {
                job.noOverwrite = true;
                continue;
            }
            // Global options are checked and their value skipped, but nothing of them is kept in
            // the job.
            if (def->scope == OptionScope::Global) {
                i += def->takesValue ? 1 : 0;
                continue;
            }
            pending.push_back(arg);
            if (def->takesValue)
                pending.push_back(args[++i]);
            continue;
        }
        if (arg.empty()) {
            error = "empty argument";
            return false;
        }
        // Options still pending become the output's; later tokens never get this far because of
        // the check at the top of the loop.
        job.outputFile = arg;
        job.outputOptions = pending;
        pending.clear();
    }
    if (job.inputs.empty()) {
        error = "no input file given (-i)";
        return false;
    }
    if (job.outputFile.empty()) {
        error = "no output file given";
        return false;
    }
    return true;
}

std::string ConsoleCommandLine::Join(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens) {
        if (!text.empty())
            text += ' ';
        // An empty token is written as "" so it still counts as an argument when the text is split
        // again.
        if (token.empty() || token.find_first_of(" \t") != std::string::npos)
            text += '"' + token + '"';
        else
            text += token;
    }
    return text;
}

} // namespace quavix::engine
