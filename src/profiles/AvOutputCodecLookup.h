#pragma once
// Default container and encoders as libavformat reports them for an output name.
#include "profiles/IOutputCodecLookup.h"

namespace quavix::profiles {

class AvOutputCodecLookup final : public IOutputCodecLookup {
public:
    bool FindOutputFormatCodec(const QString& name, CodecKind kind,
                               CodecAnswer& answer) const override;
};

} // namespace quavix::profiles
