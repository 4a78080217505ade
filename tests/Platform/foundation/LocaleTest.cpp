#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/Locale.hpp"

namespace foundation_localetest {

using platform::Locale;
using Context = Locale::DisplayContext;

TEST(LocaleTest, ALanguageCodeIsNamedInTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* code;
        Context context;
        const char* name;  // empty: no name
    } cases[] = {
        {"en_US", "de", Context::MiddleOfSentence, "German"},
        // Only the language is named, whatever follows it.
        {"en_US", "de_AT", Context::ListItem, "German"},
        {"en_US", "pt-BR", Context::ListItem, "Portuguese"},
        {"en_US", "zh_Hant_TW", Context::ListItem, "Chinese"},
        {"en_US", "EN", Context::ListItem, "English"},
        {"de_DE", "fr_CA", Context::ListItem, "Französisch"},
        // French writes language names in lower case inside a sentence, capitalised in a menu.
        {"fr_FR", "de", Context::MiddleOfSentence, "allemand"},
        {"fr_FR", "de", Context::ListItem, "Allemand"},
        {"fr_FR", "de", Context::BeginningOfSentence, "Allemand"},
        // Nothing the locale data has no name for, and nothing for what is no language code.
        {"en_US", "qz", Context::ListItem, ""},
        {"en_US", "", Context::ListItem, ""},
        {"en_US", "_US", Context::ListItem, ""},
        {"en_US", "d3", Context::ListItem, ""},
        {"en_US", "en'); alert(1", Context::ListItem, ""},
        {"en_US", "abcdefghij", Context::ListItem, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.code);
        EXPECT_EQ(Locale(c.locale).localizedStringForLanguageCode(c.code, c.context), c.name);
    }
}

}  // namespace foundation_localetest
