#pragma once
// A small HLS set as text, served by the in-process back end under /media/stream/: a master with
// subtitle renditions en, de and fr, a variant of three 1 s segments (never fetched by the
// scripted engine) and each rendition's WebVTT segments, stamped as an HLS muxer stamps them.

#include <string>

namespace zova::backend {
class LocalBackend;
}

namespace mediatestsupport {

// Serves the set; the master is "/media/stream/demo.m3u8".
void serveHLSTextSet(zova::backend::LocalBackend& backend);

// The French cues: "Bonjour" 0.2-0.8, "<i>Ça va</i>" 1.2-1.8, "Au revoir" 2.2-2.8 (stream time).
inline constexpr const char* MasterPath = "/media/stream/demo.m3u8";

}  // namespace mediatestsupport
