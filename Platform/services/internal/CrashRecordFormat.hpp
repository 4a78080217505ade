#pragma once
// The crash record on disk: text lines "key value", written by the signal handler and read by
// CrashReport::parse. The first line names the format, the last is the end line; a crash cut short
// while writing has no end line and reads as damaged.

namespace platform::crashrecord {

inline constexpr const char* Magic = "ZovaCrashRecord 1";
inline constexpr const char* End = "end";

}  // namespace platform::crashrecord
