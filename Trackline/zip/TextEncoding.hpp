#pragma once
// The encodings of ZIP entry names: UTF-8 (flag bit 11) and IBM code page 437 (DOS Latin US).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace trackline {

enum class TextEncoding { utf8, codePage437 };

// The bytes decoded to UTF-8 text, or none when they are not valid in that encoding (every byte
// sequence is valid code page 437).
[[nodiscard]] std::optional<std::string> decodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding);

bool isValidUTF8(std::span<const std::uint8_t> bytes);

}  // namespace trackline
