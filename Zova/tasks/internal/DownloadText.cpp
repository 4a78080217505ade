/*
 * Composes the texts recorded for failed downloads and shortens a text to an event's limit without
 * splitting a UTF-8 sequence.
 */
#include "Zova/tasks/internal/DownloadText.hpp"

#include <algorithm>

namespace zova::tasks {

std::string failureText(const std::string& description, std::int64_t code, std::int64_t status, std::int64_t connection) {
    return description + " - errorCode : " + std::to_string(code) + ", statusCode : " + std::to_string(status) +
           ", connectionType : " + std::to_string(connection);
}

std::string customFailureText(const std::string& what, const std::string& description, std::int64_t code,
                              std::int64_t connection) {
    return "Custom message - " + what + ", " + description + " - errorCode : " + std::to_string(code) +
           ", connectionType : " + std::to_string(connection);
}

std::string eventErrorText(const std::string& text) {
    constexpr std::size_t Limit = 250;
    std::size_t characters = 0, at = 0;
    while (at < text.size() && characters < Limit) {
        auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length: 0xc3 gives 2, 0xe2 gives 3. A stray continuation byte
        // (0x80 to 0xbf) counts as one character, so the loop moves on in every case.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        at += length;
        ++characters;
    }
    // A sequence broken off at the end of the text can carry at beyond its size.
    return text.substr(0, std::min(at, text.size()));
}

}  // namespace zova::tasks
