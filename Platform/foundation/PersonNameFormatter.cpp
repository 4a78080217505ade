/*
 * Splits a written name into given, middle and family parts, and makes initials from such parts.
 * parse() is strict: one to four words with single spaces between them, each passing isNameWord(),
 * or no result at all. abbreviated() accepts Components from elsewhere too. It orders the initials
 * by a flag set at construction, so a later change of the current locale does not affect an
 * existing formatter.
 */
#include "Platform/foundation/PersonNameFormatter.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/Text.hpp"

namespace platform {

namespace {

bool writesFamilyNameFirst(std::string_view identifier) {
    std::string language = Locale(std::string(identifier)).languageCode();
    return language == "zh" || language == "ja" || language == "ko" || language == "hu" || language == "vi";
}

bool isJoiner(UChar32 c) { return c == '\'' || c == 0x2019 || c == '-' || c == 0x2010; }

// Tracks the last character that counts. A joiner or period must follow a letter, and the word may
// end in a period but not in a joiner: "Anne-Marie" and "J.R." pass, "-Ann", "Ann-" and "A.-B"
// fail.
bool isNameWord(std::string_view word) {
    enum class Last { Nothing, Letter, Joiner, Period } last = Last::Nothing;
    std::int32_t i = 0, length = std::int32_t(word.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(word.data(), i, length, c);
        if (c < 0) return false;
        if (u_isalpha(c)) {
            last = Last::Letter;
        } else if (u_getCombiningClass(c) > 0 || (U_GET_GC_MASK(c) & U_GC_M_MASK)) {
            // A mark belongs to the letter before it, so last stays Letter and a joiner may still
            // follow.
            if (last != Last::Letter) return false;
        } else if (isJoiner(c) || c == '.') {
            if (last != Last::Letter) return false;
            last = c == '.' ? Last::Period : Last::Joiner;
        } else {
            return false;
        }
    }
    return last == Last::Letter || last == Last::Period;
}

// Empty pieces are kept: "A", two spaces and "B" give "A", "" and "B". parse() relies on this to
// refuse leading, doubled and trailing spaces. The views point into text, which must outlive them.
std::vector<std::string_view> splitAtSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto space = text.find(' ', start);
        parts.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return parts;
}

void appendInitials(std::string_view name, std::string& out) {
    // A whole grapheme is taken, so an initial keeps its combining marks.
    for (auto word : splitAtSpaces(name))
        if (!word.empty()) out += Text::uppercased(Text::graphemeSubstring(word, 0, 1));
}

}  // namespace

PersonNameFormatter::PersonNameFormatter() : familyFirst_(writesFamilyNameFirst(Locale::current().identifier())) {}

PersonNameFormatter::PersonNameFormatter(std::string_view localeIdentifier)
    : familyFirst_(writesFamilyNameFirst(localeIdentifier)) {}

std::optional<PersonNameFormatter::Components> PersonNameFormatter::parse(std::string_view text) {
    if (text.empty() || !Text::isValidUTF8(text)) return std::nullopt;
    auto words = splitAtSpaces(text);
    if (words.size() > 4) return std::nullopt;
    for (auto word : words)
        if (word.empty() || !isNameWord(word)) return std::nullopt;
    Components components;
    components.givenName = std::string(words.front());
    if (words.size() > 1) components.familyName = std::string(words.back());
    // Takes the words strictly between first and last: "A B C D" gives the middle name "B C", and
    // with one or two words the loop does not run.
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (!components.middleName.empty()) components.middleName += ' ';
        components.middleName += words[i];
    }
    return components;
}

// Middle names add nothing to the result, and an empty part is skipped.
std::string PersonNameFormatter::abbreviated(const Components& components) const {
    std::string out;
    if (familyFirst_) {
        appendInitials(components.familyName, out);
        appendInitials(components.givenName, out);
    } else {
        appendInitials(components.givenName, out);
        appendInitials(components.familyName, out);
    }
    return out;
}

}  // namespace platform
