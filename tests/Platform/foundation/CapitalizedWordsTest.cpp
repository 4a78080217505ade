/*
 * Checks title-casing by words. Whitespace separates words and is kept as it is, a hyphen does not
 * ("opt-in" gives "Opt-in"), and accented letters change case too.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/CapitalizedWords.hpp"

namespace capitalizedwordstest {

TEST(CapitalizedWordsTest, EachWordStartsUpperAndTheRestIsLowerWithTheSpacesKept) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"PROGRAMS", "Programs"}, Case{"opt-in PROGRAMS list", "Opt-in Programs List"},
                          Case{"  two  spaces\tand tab ", "  Two  Spaces\tAnd Tab "}, Case{"élan ÉCOLE", "Élan École"},
                          Case{"", ""}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(platform::Text::capitalizedWords(c.in), c.out);
    }
}

}  // namespace capitalizedwordstest
