#pragma once
// Byte-buffer helpers.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace trackline::Bytes {

// Decoded as UTF-8; each invalid sequence becomes U+FFFD, so decoding never fails.
std::string utf8String(const platform::Data& bytes);
std::string utf8String(std::string_view bytes);
std::string utf8String(std::string&& bytes);
void appendString(platform::Data& bytes, std::string_view text);
// The UTF-8 bytes of the text.
[[nodiscard]] std::optional<platform::Data> make(std::string_view text);

}  // namespace trackline::Bytes
