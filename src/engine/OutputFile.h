#pragma once
// One output container: chooses the muxer from -f or the file name, creates the file (with
// the cancel flag as libav's interrupt callback), writes header, interleaved packets and
// trailer. An output that is not finished is closed and removed, so no half-written file is
// left looking complete.
#include "engine/LibAV.h"

#include <map>
#include <string>

namespace quavix::engine {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Finds the muxer (format may be empty) without touching the disk.
    static const AVOutputFormat* GuessFormat(const std::string& path, const std::string& format,
                                             std::string& error);

    // Creates the file. interrupt may have a null callback.
    bool Create(const std::string& path, const std::string& format, AVIOInterruptCB interrupt,
                std::string& error);
    AVFormatContext* Context() const { return m_ctx; }
    const AVOutputFormat* Format() const { return m_ctx ? m_ctx->oformat : nullptr; }
    AVStream* NewStream(std::string& error);

    bool WriteHeader(const std::map<std::string, std::string>& muxerOptions, std::string& error);
    bool HeaderWritten() const { return m_headerWritten; }
    // Takes the packet's reference; its time stamps must be in the stream's time base.
    bool Write(AVPacket* packet, std::string& error);
    // Trailer and close; a failure removes the file.
    bool Finish(std::string& error);
    // Closes and removes the file.
    void Abandon();
    int64_t BytesWritten() const;
    const std::string& Path() const { return m_path; }

private:
    bool CheckIo(const char* what, int rc, std::string& error);
    void Close();

    AVFormatContext* m_ctx = nullptr;
    std::string m_path;
    bool m_headerWritten = false;
    bool m_finished = false;
};

} // namespace quavix::engine
