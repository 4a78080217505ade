#pragma once
// Text operations applied to what the back end sends and to content. Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVStringAdditions {
    // HTML character references replaced: the named references of HTML 4.01 (with "apos"), and
    // numeric ones written in decimal or hexadecimal under six characters.
    static std::string stringByReplacingHTMLEntities(std::string_view text);
    // The URL with each component percent-encoded; text that is no absolute URL comes back with
    // only its spaces encoded.
    static std::string urlEncodedString(std::string_view text);
    // The integer a text starts with (after white space and a sign), as a text-to-integer reader
    // takes it: "12b" is 12, " +12" is 12, a text without digits is 0, an overflow saturates.
    static std::int64_t leadingInteger(std::string_view text);

    // The characters that break the JSON parser of response texts: U+2028 alone.
    static const std::u32string& badResponseCharacterSet();
    // Byte offset and length of the first such character; nothing when there is none.
    [[nodiscard]] static std::optional<std::pair<std::size_t, std::size_t>> badUnicodeCharacterRangeInResponse(
        std::string_view text);
    static std::string replaceBadCharactersInResponse(std::string_view text);
    static std::string stringByReplacingBadUnicodeInJSON(std::string_view text);

    // Upper-case hex, two digits per byte, in byte order.
    static std::string pushDeviceTokenString(const platform::Data& token);

    [[nodiscard]] static std::optional<std::string> encrypt(std::string_view text);
    [[nodiscard]] static std::optional<std::string> decrypt(std::string_view text);
};

}  // namespace zova
