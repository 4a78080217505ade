#pragma once
// The media fixtures tests and the demo back end play, made with libavformat and libavcodec's own
// encoders (never committed, never the ffmpeg program):
// - clip.mp4: 3 s, 320x240 at 30 frames per second, four colour bars (libavcodec's mpeg4), a
//   440 Hz tone (aac), and an English timed-text track (tx3g, ISO language codes) of three cues;
// - hls/: the same picture and tone as 1 s MPEG-TS segments (the hls muxer), WebVTT renditions
//   en, de and fr (three 1 s segments each, stamped with the stream's first timestamp), and a
//   master we write: hls/master.m3u8.

#include <string>

namespace zova::mediafixtures {

// The bars, left to right, 80 points wide each, as the encoder was given them (RGB).
struct Bar {
    unsigned char r, g, b;
};
inline constexpr Bar Bars[4] = {{235, 235, 235}, {220, 40, 40}, {40, 200, 60}, {40, 60, 220}};
inline constexpr int Width = 320;
inline constexpr int Height = 240;
inline constexpr int FramesPerSecond = 30;
inline constexpr double Seconds = 3.0;

// The clip's English cues and each rendition's, in order: 0.2-0.8, 1.2-1.8, 2.2-2.8 s.
inline constexpr const char* ClipCues[3] = {"One", "Two", "Three"};
inline constexpr const char* EnglishCues[3] = {"Hello", "Fine", "Bye"};
inline constexpr const char* GermanCues[3] = {"Hallo", "Gut", "Tschüss"};
inline constexpr const char* FrenchCues[3] = {"Bonjour", "Ça va", "Au revoir"};

// Writes both into `folder` (made when missing); false and a message on standard error when
// libav fails.
bool writeMediaFixtures(const std::string& folder);
// moovFirst: the index before the media data, as a file served for progressive download is.
bool writeClip(const std::string& path, double seconds = Seconds, bool moovFirst = false);
bool writeHLSSet(const std::string& folder);

}  // namespace zova::mediafixtures
