// Reading full names into their parts, and their initials in the locale's order.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/foundation/PersonNameFormatter.hpp"

namespace {

using platform::PersonNameFormatter;
using Components = PersonNameFormatter::Components;

// Each row pairs a text with the parts it must give, or nothing where the whole text is refused.
// The first word is the given name, the last the family name and what lies between the middle
// name, so "John Ronald Reuel Tolkien" gives the middle name "Ronald Reuel". A fifth word, a
// doubled or outer space, a digit, or a mark that doesn't stand right after a letter refuses the
// text.
TEST(PersonNameFormatter, ParsesOneToFourWordsOfLetters) {
    struct Case {
        const char* text;
        std::optional<Components> parsed;
    };
    const Case cases[] = {
        {"Jane", Components{"Jane", "", ""}},
        {"Jane Doe", Components{"Jane", "", "Doe"}},
        {"Mary Ann Lee", Components{"Mary", "Ann", "Lee"}},
        {"John Ronald Reuel Tolkien", Components{"John", "Ronald Reuel", "Tolkien"}},
        {"Seán O'Brien", Components{"Seán", "", "O'Brien"}},
        {"Anne-Marie Smith-Jones", Components{"Anne-Marie", "", "Smith-Jones"}},
        {"J.R. Hartley", Components{"J.R.", "", "Hartley"}},
        {"Jose\xCC\x81 Ruiz", Components{"Jose\xCC\x81", "", "Ruiz"}},
        {"Zoë O\xE2\x80\x99Neil", Components{"Zoë", "", "O\xE2\x80\x99Neil"}},
        {"\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E", Components{"\xE5\xB1\xB1\xE7\x94\xB0", "", "\xE5\xA4\xAA\xE9\x83\x8E"}},
        {"A B C D E", std::nullopt},
        {"R2-D2", std::nullopt},
        {"Jane  Doe", std::nullopt},
        {" Jane", std::nullopt},
        {"Jane ", std::nullopt},
        {"", std::nullopt},
        {"Jane \xF0\x9F\x98\x80", std::nullopt},
        {"Jane@Doe", std::nullopt},
        {"-Jane", std::nullopt},
        {"Jane-", std::nullopt},
        {"O''Brien", std::nullopt},
        {"\xCC\x81Jane", std::nullopt},
        {"Jane\tDoe", std::nullopt},
        {"\xFF\xFE", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PersonNameFormatter::parse(c.text), c.parsed) << c.text;
}

// The middle name never counts: "jane Quinn doe" gives "JD". Each word of the given name does, so
// "Mary Ann" and "Lee" give "MAL". A combining accent stays with its letter when that is raised to
// a capital, and an empty part adds nothing.
TEST(PersonNameFormatter, AbbreviatesGivenAndFamilyNamesInTheLocalesOrder) {
    struct Case {
        const char* locale;
        Components components;
        const char* initials;
    };
    // "Lan Nguyen" stands here twice, so that only the locale can turn "NL" into "LN".
    const Case cases[] = {
        {"en_US", {"Jane", "", "Doe"}, "JD"},
        {"en_US", {"jane", "Quinn", "doe"}, "JD"},
        {"en_US", {"Mary Ann", "", "Lee"}, "MAL"},
        {"en_US", {"Jane", "", ""}, "J"},
        {"en_US", {"", "", ""}, ""},
        {"de_DE", {"Élodie", "", "Ørsted"}, "ÉØ"},
        {"en_US", {"e\xCC\x81mile", "", "zola"}, "E\xCC\x81Z"},
        {"ja_JP", {"Taro", "", "Yamada"}, "YT"},
        {"zh", {"Wei", "", "Zhang"}, "ZW"},
        {"ko_KR", {"Min", "", "Kim"}, "KM"},
        {"hu_HU", {"Ferenc", "", "Puskas"}, "PF"},
        {"vi_VN", {"Lan", "", "Nguyen"}, "NL"},
        {"fr_FR", {"Lan", "", "Nguyen"}, "LN"},
    };
    // The order comes from the constructor's locale, hence a new formatter for each row.
    for (const auto& c : cases)
        EXPECT_EQ(PersonNameFormatter(c.locale).abbreviated(c.components), c.initials)
            << c.locale << " " << c.components.givenName << " " << c.components.familyName;
}

}  // namespace
