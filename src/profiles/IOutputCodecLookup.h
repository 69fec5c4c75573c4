#pragma once
// The engine's answer to "which container and which default encoders go with this output
// name". Estimates and settings depend on it; tests substitute a table.
#include <QString>

namespace quavix::profiles {

enum class CodecKind { Format, Video, Audio };

struct CodecAnswer {
    QString ShortName;
    QString LongName;
    QString Error; // set when the lookup fails
};

class IOutputCodecLookup {
public:
    virtual ~IOutputCodecLookup() = default;

    // name: a file name or a bare extension (".mp4", "aaa.h264"). False leaves the names
    // empty and tells why in answer.Error.
    virtual bool FindOutputFormatCodec(const QString& name, CodecKind kind,
                                       CodecAnswer& answer) const = 0;

    // Short name of the default encoder, empty when there is none.
    QString DefaultCodec(const QString& name, CodecKind kind) const {
        CodecAnswer answer;
        return FindOutputFormatCodec(name, kind, answer) ? answer.ShortName : QString();
    }
};

} // namespace quavix::profiles
