#pragma once
// Base64 (standard alphabet, "=" padding), hex and digests.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform::Base64 {
std::string encode(const Data& bytes);
std::string encode(std::string_view bytes);
// Nothing for characters outside the alphabet, missing padding or a bad length.
[[nodiscard]] std::optional<Data> decode(std::string_view text);
}  // namespace platform::Base64

namespace platform::Hex {
std::string encode(const Data& bytes);  // lower case
std::string encode(std::string_view bytes);
// Either case; nothing for an odd length or a non-hex character.
[[nodiscard]] std::optional<Data> decode(std::string_view text);
}  // namespace platform::Hex

namespace platform::Digest {
Data sha1(const Data& bytes);
Data sha1(std::string_view bytes);
Data sha256(const Data& bytes);
Data sha256(std::string_view bytes);
}  // namespace platform::Digest
