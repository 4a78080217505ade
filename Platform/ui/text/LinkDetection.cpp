#include "Platform/ui/text/LinkDetection.hpp"

#include <array>
#include <string_view>

#include "Platform/foundation/Text.hpp"

namespace platform {

namespace {

bool linkDetectionIsSpace(char16_t c) {
    return c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Characters that never stand in an address as people write them in running text.
bool linkDetectionEndsRun(char16_t c) {
    if (linkDetectionIsSpace(c)) return true;
    switch (c) {
        case u'<': case u'>': case u'"': case u'`': case u'{': case u'}': case u'|': case u'\\': case u'^':
        case 0x201C: case 0x201D: case 0x2018: case 0x2019: case 0xFFFC:
            return true;
        default:
            return false;
    }
}

bool linkDetectionIsWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.' || c == u'/' || c == u'@' || c == u':';
}

char16_t linkDetectionLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool linkDetectionStartsWith(const std::u16string& text, std::size_t at, std::u16string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (linkDetectionLower(text[at + i]) != prefix[i]) return false;
    return true;
}

// Sentence punctuation after an address, and closing brackets it did not open, are not its own.
// One count of the brackets, then the end trimmed: linear however many brackets the run holds.
std::size_t linkDetectionTrimmedEnd(const std::u16string& text, std::size_t start, std::size_t end) {
    long parentheses = 0, squares = 0;
    for (std::size_t i = start; i < end; ++i) {
        char16_t c = text[i];
        parentheses += c == u'(' ? 1 : c == u')' ? -1 : 0;
        squares += c == u'[' ? 1 : c == u']' ? -1 : 0;
    }
    while (end > start) {
        char16_t last = text[end - 1];
        if (last == u'.' || last == u',' || last == u';' || last == u':' || last == u'!' || last == u'?' ||
            last == u'\'' || last == u'*') {
            --end;
            continue;
        }
        if (last == u')' && parentheses < 0) {
            ++parentheses;
            --end;
            continue;
        }
        if (last == u']' && squares < 0) {
            ++squares;
            --end;
            continue;
        }
        break;
    }
    return end;
}

bool linkDetectionHasAlphanumeric(const std::u16string& text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        char16_t c = text[i];
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c >= 0x80) return true;
    }
    return false;
}

}  // namespace

std::vector<DetectedLink> detectLinks(const std::u16string& text) {
    static constexpr std::array<std::u16string_view, 3> prefixes{u"https://", u"http://", u"www."};
    std::vector<DetectedLink> links;
    std::size_t i = 0;
    while (i < text.size()) {
        bool boundary = i == 0 || !linkDetectionIsWordCharacter(text[i - 1]);
        std::u16string_view matched;
        if (boundary)
            for (auto prefix : prefixes)
                if (linkDetectionStartsWith(text, i, prefix)) {
                    matched = prefix;
                    break;
                }
        if (matched.empty()) {
            ++i;
            continue;
        }
        std::size_t end = i + matched.size();
        while (end < text.size() && !linkDetectionEndsRun(text[end])) ++end;
        end = linkDetectionTrimmedEnd(text, i + matched.size(), end);
        if (!linkDetectionHasAlphanumeric(text, i + matched.size(), end)) {
            i += matched.size();
            continue;
        }
        std::string shown = Text::fromUTF16(std::u16string_view(text).substr(i, end - i));
        links.push_back({{i, end - i}, matched == u"www." ? "http://" + shown : shown});
        i = end;
    }
    return links;
}

AttributedString withDetectedLinks(const AttributedString& text) {
    AttributedString linked = text;
    for (auto& found : detectLinks(text.utf16())) {
        bool hasOwn = false;
        text.enumerate(TextAttribute::Link, found.range, false, [&](const TextAttributes& attributes, TextRange, bool& stop) {
            if (attributes.link) hasOwn = true, stop = true;
        });
        if (hasOwn) continue;
        TextAttributes link;
        link.link = found.url;
        linked.addAttributes(link, found.range);
    }
    return linked;
}

}  // namespace platform
