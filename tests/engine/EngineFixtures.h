#pragma once
// The media clips the engine tests read, made once by the ffmpeg tool and cached.
#include "common/Fixtures.h"

#include <string>

namespace enginefixtures {

// 2 s, 160×120 at 25 fps H.264 + AAC stereo 44.1 kHz.
std::string Mp4();
// H.264 video, AAC "eng" "Main" and AC-3 "jpn" "Commentary" (default), SRT "fre".
std::string Mkv();
// MPEG-2 video + MP2 audio in an MPEG program stream.
std::string Mpg();
// VP9 + Vorbis.
std::string Webm();
// Xvid (MPEG-4 part 2) + MP3.
std::string Avi();
std::string Mp3();
std::string Flac();
// One 160×120 PNG picture.
std::string Picture();
// Raw H.264 elementary stream: no duration in any header.
std::string RawH264();
// 4 s at 25 fps, 64×48, key frame every 25 frames with B-frames: frame n has the luma
// 16 + 13 × (n mod 16) in its left half and 16 + 13 × (n div 16) in its right half.
std::string Counter();
// Reads the frame number back from a BGRA picture of the counter clip.
int CounterValue(const unsigned char* bgra, int width, int height);

} // namespace enginefixtures
