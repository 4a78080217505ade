/*
 * Converts between text and byte buffers, repairing invalid UTF-8 on decoding; the overloads share
 * one repair path.
 */
#include "Trackline/support/Bytes.hpp"

#include "Platform/foundation/Text.hpp"

namespace trackline::Bytes {

std::string utf8String(const platform::Data& bytes) {
    return utf8String(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string utf8String(std::string_view text) {
    if (platform::Text::isValidUTF8(text)) return std::string(text);
    // The round trip through UTF-16 does the replacing, and only invalid text pays for it.
    return platform::Text::fromUTF16(platform::Text::toUTF16(text));
}

std::string utf8String(std::string&& bytes) {
    // Valid bytes are moved out without a copy.
    if (platform::Text::isValidUTF8(bytes)) return std::move(bytes);
    return utf8String(std::string_view(bytes));
}

void appendString(platform::Data& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// Always holds a value; empty text gives an empty buffer.
std::optional<platform::Data> make(std::string_view text) { return platform::Data(text.begin(), text.end()); }

}  // namespace trackline::Bytes
