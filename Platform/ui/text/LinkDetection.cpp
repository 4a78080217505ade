/*
 * Finds web addresses and phone numbers in UTF-16 text and returns their ranges with the address
 * each opens. detectLinks runs the web pass first and hands its result to the phone pass, which
 * steps over those ranges, so the two lists never overlap and can be merged by position. Each pass
 * moves left to right, takes a candidate only at a suitable boundary, then checks how it ends. The
 * functions after detectLinks build on it to look up one number, check a whole string or add link
 * attributes.
 */
#include "Platform/ui/text/LinkDetection.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/foundation/Text.hpp"

namespace platform {

namespace {

// Besides visible spacing this takes in control characters, the zero-width space and the byte
// order mark, so an invisible character ends an address too.
bool linkDetectionIsSpace(char16_t c) {
    return c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Characters that never stand in an address as people write them in running text.
bool linkDetectionEndsRun(char16_t c) {
    if (linkDetectionIsSpace(c)) return true;
    switch (c) {
        case u'<': case u'>': case u'"': case u'`': case u'{': case u'}': case u'|': case u'\\': case u'^':
        // Curly quotes, and the object replacement character that stands for an attachment in
        // text.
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

// ASCII only, which is enough for the prefixes compared.
char16_t linkDetectionLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// The prefix must be in lower case, as only the text is folded. The position must not lie past the
// end, or the unsigned subtraction wraps round.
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
        // Anything from 0x80 up counts, so an address written wholly in another script is
        // accepted.
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c >= 0x80) return true;
    }
    return false;
}

bool linkDetectionIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool linkDetectionIsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80; }

bool phoneNumberSeparator(char16_t c) { return c == u' ' || c == 0xA0 || c == u'-' || c == u'.' || c == u'(' || c == u')'; }

// What may not stand right before a number: it would be part of a word, a version, an address.
bool phoneNumberGluedBefore(char16_t c) {
    return linkDetectionIsDigit(c) || linkDetectionIsLetter(c) || c == u'+' || c == u'-' || c == u'.' || c == u'/' ||
           c == u'_' || c == u'@' || c == u':' || c == u'#' || c == u'=' || c == u'&' || c == u'?' || c == u'%';
}

// A full stop or hyphen is absent here because either may simply follow the number in a sentence.
bool phoneNumberGluedAfter(char16_t c) {
    return linkDetectionIsDigit(c) || linkDetectionIsLetter(c) || c == u'_' || c == u'@' || c == u'/' || c == u'%';
}

// Groups of digits that read as something else: a date (4-2-2 or 2-2-4, a day or month of one
// digit too) or a version (a later group of one digit: 1.2.3456789).
bool phoneNumberGroupsReadOtherwise(const std::u16string& text, std::size_t start, std::size_t end) {
    std::vector<std::size_t> groups;
    std::size_t run = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (linkDetectionIsDigit(text[i])) {
            ++run;
        } else if (run > 0) {
            groups.push_back(run);
            run = 0;
        }
    }
    if (run > 0) groups.push_back(run);
    // The first group is exempt, since a country code or trunk digit may stand alone, as in "1 800
    // ...".
    for (std::size_t g = 1; g < groups.size(); ++g)
        if (groups[g] < 2) return true;
    if (groups.size() != 3) return false;
    auto dayOrMonth = [](std::size_t n) { return n == 1 || n == 2; };
    // 2024-05-12 has eight digits and would pass the length check; its groups 4, 2, 2 rule it out.
    return (groups[0] == 4 && dayOrMonth(groups[1]) && dayOrMonth(groups[2])) ||
           (dayOrMonth(groups[0]) && dayOrMonth(groups[1]) && groups[2] == 4);
}

// Both limits are inclusive and count digits only, with any country code included.
constexpr std::size_t PhoneNumberMinimumDigits = 7;
constexpr std::size_t PhoneNumberMaximumDigits = 15;

// The number starting at `start` (a "+", "(" or digit at a word's start): where it ends, its
// start (a "(" it never closes left out) and its "tel:" address; none when it is not one.
std::optional<DetectedLink> phoneNumberAt(const std::u16string& text, std::size_t start) {
    std::size_t i = start;
    std::string address = "tel:";
    if (text[i] == u'+') {
        address += '+';
        ++i;
        // A lone plus, or one before a space, starts no number.
        if (i >= text.size() || (!linkDetectionIsDigit(text[i]) && text[i] != u'(')) return std::nullopt;
    }
    std::size_t digits = 0, end = i, separators = 0;
    long open = 0, pairs = 0;
    bool balancedAtEnd = true;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (linkDetectionIsDigit(c)) {
            // Too long a run is refused outright instead of being cut to its first 15 digits.
            if (++digits > PhoneNumberMaximumDigits) return std::nullopt;
            address += static_cast<char>(c);
            separators = 0;
            end = i + 1;
            // Recorded at each digit, because a parenthesis opened after the last digit belongs to
            // the text that follows.
            balancedAtEnd = open == 0;
            continue;
        }
        // Two separators in a row are allowed, as in ") " between an area code and the rest; a
        // third ends the scan.
        if (!phoneNumberSeparator(c) || ++separators > 2) break;
        if (c == u'(') {
            // One pair at most, and no nesting.
            if (open > 0 || ++pairs > 1) break;
            ++open;
        } else if (c == u')') {
            if (open == 0) break;
            --open;
            // A closing parenthesis right after the digits belongs to them.
            if (separators == 1) end = i + 1, balancedAtEnd = true;
        } else if (c != u' ' && c != 0xA0 && separators > 1 && text[i - 1] != u')') {
            break;  // "--", ". -": not a grouping
        }
    }
    std::size_t first = start;
    // An opening parenthesis before the whole number is the sentence's, not the number's.
    if (!balancedAtEnd) {
        // Still open at the last digit: if the number began with that parenthesis it is dropped
        // from the range, while one opened further in spoils the number.
        if (text[start] != u'(') return std::nullopt;
        ++first;
    }
    if (text[first] == u'(' && end <= first) return std::nullopt;
    if (digits < PhoneNumberMinimumDigits) return std::nullopt;
    // "5550134th" is part of a word, not a number.
    if (end < text.size() && phoneNumberGluedAfter(text[end])) return std::nullopt;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'.') && end + 1 < text.size() &&
        linkDetectionIsDigit(text[end + 1]))
        return std::nullopt;
    if (phoneNumberGroupsReadOtherwise(text, first, end)) return std::nullopt;
    return DetectedLink{{first, end - first}, address, LinkKind::PhoneNumber};
}

std::vector<DetectedLink> detectWebLinks(const std::u16string& text) {
    // No prefix begins another, so their order does not affect the match.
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
        // The range covers the text as written; only the address gains a scheme when the text had
        // none.
        links.push_back({{i, end - i}, matched == u"www." ? "http://" + shown : shown});
        i = end;
    }
    return links;
}

// Needs webLinks in ascending order: the web iterator only moves forward, staying at the first
// link that ends after the current position.
std::vector<DetectedLink> detectPhoneNumbers(const std::u16string& text, const std::vector<DetectedLink>& webLinks) {
    std::vector<DetectedLink> numbers;
    auto web = webLinks.begin();
    std::size_t i = 0;
    while (i < text.size()) {
        while (web != webLinks.end() && web->range.end() <= i) ++web;
        if (web != webLinks.end() && i >= web->range.location) {
            i = web->range.end();
            continue;
        }
        char16_t c = text[i];
        bool starts = (linkDetectionIsDigit(c) || c == u'+' || c == u'(') && (i == 0 || !phoneNumberGluedBefore(text[i - 1]));
        auto found = starts ? phoneNumberAt(text, i) : std::nullopt;
        // A number that starts before a web address but runs into it is dropped, which keeps the
        // ranges apart.
        if (found && web != webLinks.end() && found->range.end() > web->range.location) found.reset();
        if (!found) {
            // Past the rest of a run of digits: a number cannot start inside it.
            ++i;
            if (linkDetectionIsDigit(c))
                while (i < text.size() && linkDetectionIsDigit(text[i])) ++i;
            continue;
        }
        i = found->range.end();
        numbers.push_back(std::move(*found));
    }
    return numbers;
}

}  // namespace

std::vector<DetectedLink> detectLinks(const std::u16string& text, LinkKinds kinds) {
    // Runs even when only phone numbers are wanted, so digits inside a web address are not
    // reported as one.
    auto web = detectWebLinks(text);
    if (!(kinds & PhoneNumberLinks)) return (kinds & WebLinks) ? web : std::vector<DetectedLink>{};
    auto numbers = detectPhoneNumbers(text, web);
    if (!(kinds & WebLinks)) return numbers;
    std::vector<DetectedLink> all;
    all.reserve(web.size() + numbers.size());
    // Merging needs both lists sorted by position, which the left-to-right passes ensure.
    std::merge(web.begin(), web.end(), numbers.begin(), numbers.end(), std::back_inserter(all),
               [](const DetectedLink& a, const DetectedLink& b) { return a.range.location < b.range.location; });
    return all;
}

// Searches the whole text again, because the characters around a number decide whether it counts.
// The range must match exactly, and the result is the number as written, not its "tel:" address.
std::optional<std::string> detectedPhoneNumberAt(const AttributedString& text, TextRange range) {
    for (auto& found : detectLinks(text.utf16(), PhoneNumberLinks))
        if (found.range == range) return text.substring(range).string();
    return std::nullopt;
}

std::optional<std::string> phoneNumberAddress(std::string_view written) {
    const std::u16string text = Text::toUTF16(written);
    auto found = detectLinks(text, PhoneNumberLinks);
    // The single number must cover the entire string, so surrounding spaces, an unclosed opening
    // parenthesis or empty input give none.
    if (found.size() != 1 || found.front().range.location != 0 || found.front().range.length != text.size()) return std::nullopt;
    return found.front().url;
}

AttributedString withDetectedLinks(const AttributedString& text, LinkKinds kinds) {
    AttributedString linked = text;
    // Ranges found in the original fit the copy, since adding attributes leaves the characters
    // alone.
    for (auto& found : detectLinks(text.utf16(), kinds)) {
        bool hasOwn = false;
        // Asks the original text, not the copy being built. One link of its own anywhere in the
        // found range is enough to leave that whole range as it was.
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
