#pragma once
// Locales by identifier ("en_US", "de_DE") and the process's current locale.

#include <string>
#include <string_view>

namespace platform {

class Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    // The one last set, else the system's ($LC_ALL / $LANG, "en_US_POSIX" when unset or "C").
    static Locale current();
    static void setCurrent(const Locale& locale);
    static void setCurrent(std::string_view identifier) { setCurrent(Locale(std::string(identifier))); }
    // Back to the system's locale.
    static void resetCurrent();

    const std::string& identifier() const { return identifier_; }
    std::string languageCode() const;  // "en" for "en_US"
    std::string regionCode() const;    // "US" for "en_US", "" when none
    // The display name of a region code in this locale ("New Zealand" for "NZ" in "en_US"); empty
    // for a code the locale data does not know.
    std::string localizedStringForRegionCode(std::string_view regionCode) const;
    // How a display name is capitalised where it is shown.
    enum class DisplayContext { MiddleOfSentence, BeginningOfSentence, ListItem, Standalone };
    // The display name of a language code's language in this locale ("German" for "de" or
    // "de_AT" in "en_US"); empty for a code the locale data does not know.
    std::string localizedStringForLanguageCode(std::string_view languageCode,
                                               DisplayContext context = DisplayContext::MiddleOfSentence) const;

    bool operator==(const Locale&) const = default;

private:
    std::string identifier_;
};

}  // namespace platform
