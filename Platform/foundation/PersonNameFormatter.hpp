#pragma once
// Names of people: reading a full name into its parts and the abbreviated form (initials).
//
// parse() reads one to four words separated by single spaces, with no space before the first or
// after the last. A word starts with a letter (combining marks may follow any letter); an
// apostrophe (' or U+2019), a hyphen (- or U+2010) or a period may stand after a letter, and a
// word may end with a period but not with an apostrophe or a hyphen. The first word is the given
// name, the last the family name (a single word is a given name only) and those between are the
// middle names. Anything else (digits, symbols, emoji, empty text, two spaces in a row) does not
// parse.
//
// The abbreviated form is the first character (grapheme cluster) of every space-separated word of
// the given name and then of the family name, upper-cased; middle names are left out. For the
// languages that write the family name first (Chinese, Japanese, Korean, Hungarian, Vietnamese)
// the family name's letters come first. Usable on any thread.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PersonNameFormatter {
public:
    struct Components {
        std::string givenName;
        std::string middleName;
        std::string familyName;
        bool operator==(const Components&) const = default;
    };

    // The current locale's order.
    PersonNameFormatter();
    // The order of a locale identifier's language ("ja_JP", "hu").
    explicit PersonNameFormatter(std::string_view localeIdentifier);

    [[nodiscard]] static std::optional<Components> parse(std::string_view text);
    std::string abbreviated(const Components& components) const;
    bool familyNameFirst() const { return familyFirst_; }

private:
    bool familyFirst_ = false;
};

}  // namespace platform
