#pragma once
// What the two HLS readers share: the lines of a playlist and the attribute lists of its tags.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::hls {

// The lines without their terminators (LF, CRLF or a lone CR); nothing when the first line is
// not "#EXTM3U" (after an optional UTF-8 byte-order mark).
std::optional<std::vector<std::string_view>> playlistLines(std::string_view text);

// "NAME=value,NAME2="quoted, value"" into pairs, quotes removed. A malformed piece ends the list
// (what came before it stays).
std::vector<std::pair<std::string, std::string>> attributeList(std::string_view text);
std::optional<std::string> attribute(const std::vector<std::pair<std::string, std::string>>& list,
                                     std::string_view name);

// A decimal integer or float of the whole text; nothing otherwise.
std::optional<long long> decimalInteger(std::string_view text);
std::optional<double> decimalFloat(std::string_view text);

}  // namespace platform::hls
