/*
 * Makes the sample media shared by the engine tests, each through fixtures::Make from lavfi
 * sources: the same 2 s, 160×120 test picture and 440 Hz tone in several containers and codecs, a
 * still picture, a raw H.264 stream and a clip whose frames carry their own number. CounterValue
 * reads that number back from a decoded BGRA frame of the counter clip, so a test can tell which
 * source frame it was given.
 */
#include "engine/EngineFixtures.h"

#include <cmath>

namespace enginefixtures {

namespace {
// Both sources last 2 s, so every clip built from them has the same content and length.
const std::string kVideo = "testsrc2=s=160x120:r=25:d=2";
const std::string kTone = "sine=f=440:r=44100:d=2";
} // namespace

std::string Mp4() {
    return fixtures::Make("engine_clip.mp4",
                          {"-f", "lavfi", "-i", kVideo, "-f", "lavfi", "-i", kTone, "-c:v",
                           "libx264", "-preset", "veryfast", "-c:a", "aac", "-ac", "2", "-b:a",
                           "96k", "-shortest"});
}

// The subtitle file holds two one-second cues written next to the other fixtures, and it becomes
// the fourth input.
std::string Mkv() {
    std::string srt = fixtures::WriteFile(fixtures::Dir() + "/engine_subs.srt",
                                          "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n"
                                          "2\n00:00:01,000 --> 00:00:02,000\nWorld\n\n");
    // Four streams are mapped: video, the 440 Hz AAC track (English, "Main", not default), an 880
    // Hz 48 kHz AC-3 track (Japanese, "Commentary", default) and French SRT subtitles.
    return fixtures::Make("engine_tracks.mkv", {"-f",
                                                "lavfi",
                                                "-i",
                                                kVideo,
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                kTone,
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "sine=f=880:r=48000:d=2",
                                                "-i",
                                                srt,
                                                "-map",
                                                "0",
                                                "-map",
                                                "1",
                                                "-map",
                                                "2",
                                                "-map",
                                                "3",
                                                "-c:v",
                                                "libx264",
                                                "-preset",
                                                "veryfast",
                                                "-c:a:0",
                                                "aac",
                                                "-c:a:1",
                                                "ac3",
                                                "-ac:a:1",
                                                "2",
                                                "-c:s",
                                                "srt",
                                                "-metadata:s:a:0",
                                                "language=eng",
                                                "-metadata:s:a:0",
                                                "title=Main",
                                                "-metadata:s:a:1",
                                                "language=jpn",
                                                "-metadata:s:a:1",
                                                "title=Commentary",
                                                "-metadata:s:s:0",
                                                "language=fre",
                                                "-disposition:a:0",
                                                "0",
                                                "-disposition:a:1",
                                                "default"});
}

// The vob muxer writes an MPEG program stream holding MPEG-2 video and MP2 audio.
std::string Mpg() {
    return fixtures::Make("engine_program.mpg",
                          {"-f", "lavfi", "-i", kVideo, "-f", "lavfi", "-i", kTone, "-c:v",
                           "mpeg2video", "-b:v", "800k", "-c:a", "mp2", "-f", "vob"});
}

// The realtime deadline with cpu-used 8 keeps the VP9 encode quick.
std::string Webm() {
    return fixtures::Make("engine_clip.webm", {"-f", "lavfi", "-i", kVideo, "-f", "lavfi", "-i",
                                               kTone, "-c:v", "libvpx-vp9", "-deadline", "realtime",
                                               "-cpu-used", "8", "-c:a", "libvorbis", "-ac", "2"});
}

std::string Avi() {
    return fixtures::Make("engine_clip.avi",
                          {"-f", "lavfi", "-i", kVideo, "-f", "lavfi", "-i", kTone, "-c:v",
                           "libxvid", "-c:a", "libmp3lame", "-ac", "2", "-ar", "44100"});
}

std::string Mp3() {
    return fixtures::Make("engine_tone.mp3",
                          {"-f", "lavfi", "-i", kTone, "-c:a", "libmp3lame", "-b:a", "128k"});
}

std::string Flac() {
    return fixtures::Make("engine_tone.flac", {"-f", "lavfi", "-i", "sine=f=440:r=48000:d=2", "-ac",
                                               "2", "-c:a", "flac"});
}

// With no duration set, -frames:v 1 stops the source after a single frame.
std::string Picture() {
    return fixtures::Make("engine_picture.png",
                          {"-f", "lavfi", "-i", "testsrc2=s=160x120", "-frames:v", "1"});
}

// -f h264 writes the bare H.264 elementary stream, with no container around it.
std::string RawH264() {
    return fixtures::Make("engine_raw.h264", {"-f", "lavfi", "-i", kVideo, "-c:v", "libx264",
                                              "-preset", "veryfast", "-f", "h264"});
}

// Frame N is grey, with left-half luma 16 + 13 × (N mod 16) and right-half luma 16 + 13 × floor(N
// / 16), so the two halves are the low and high base-16 digits of N; CRF 10 keeps the levels close
// to exact.
std::string Counter() {
    return fixtures::Make(
        "engine_counter.mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=64x48:r=25:d=4,format=yuv420p,"
         "geq=lum='if(lt(X,W/2),16+13*mod(N,16),16+13*floor(N/16))':cb=128:cr=128",
         "-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-crf", "10", "-pix_fmt",
         "yuv420p"});
}

// The frame is taken as tightly packed BGRA, width × 4 bytes per row, sampled on the middle row at
// one quarter and three quarters of the width.
int CounterValue(const unsigned char* bgra, int width, int height) {
    auto digit = [&](int x) {
        // Byte 1 of a BGRA pixel is green, which on a grey pixel carries the level.
        const unsigned char* px = bgra + (static_cast<size_t>(height / 2) * width + x) * 4;
        // Grey RGB back to studio-range luma, then to the step of 13.
        double luma = px[1] * 219.0 / 255.0 + 16.0;
        return static_cast<int>(std::lround((luma - 16.0) / 13.0));
    };
    // For frame 37 the levels are 81 and 42; if the decoded greens come out as 76 and 30, they map
    // back to about 81.3 and 41.8, which give digits 5 and 2, and 5 + 16 × 2 = 37.
    return digit(width / 4) + 16 * digit(3 * width / 4);
}

} // namespace enginefixtures
