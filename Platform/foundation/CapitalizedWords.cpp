/*
 * Goes through the text one run of non-space bytes at a time, changes the case of each run and
 * copies the white space between them through.
 */
#include "Platform/foundation/CapitalizedWords.hpp"

#include <cctype>

#include "Platform/foundation/Text.hpp"

namespace platform::Text {

std::string capitalizedWords(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at) {
            const std::string word(text.substr(at, end - at));
            // A whole grapheme keeps a letter together with its combining marks; its byte length
            // tells where the rest begins.
            const std::string first = graphemeSubstring(word, 0, 1);
            out += uppercased(first) + lowercased(std::string_view(word).substr(first.size()));
        }
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) out += text[end++];
        at = end;
    }
    return out;
}

}  // namespace platform::Text
