#pragma once
// Case rules of protocol text (header and cookie names, media types, tokens): ASCII letters
// only, no locale. Inline because header lookups run many times per request.

#include <string>
#include <string_view>

namespace platform::ASCIIText {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
    return true;
}

inline std::string lowercased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lowered(c);
    return lower;
}

}  // namespace platform::ASCIIText
