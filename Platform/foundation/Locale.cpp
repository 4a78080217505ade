/*
 * Keeps the process's current locale and answers questions about a locale's identifier. current()
 * returns the override left by setCurrent(); while there is none, it works the system's locale out
 * of the environment afresh on each call. Both functions and resetCurrent() reach the override
 * under one mutex. Language and region codes are cut from the identifier by text search, while
 * display names come from ICU, with an empty string for no answer.
 */
#include "Platform/foundation/Locale.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/udisplaycontext.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

std::mutex currentMutex;
std::optional<Locale> currentLocale;

// The first variable that is set and not empty decides. "de_DE.UTF-8" is cut at the "." to
// "de_DE", and "C.UTF-8" to "C". A deciding "C" ends the search with the fallback; later variables
// are not tried.
Locale systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string id(value);
        id = id.substr(0, id.find_first_of(".@"));
        if (id.empty() || id == "C" || id == "POSIX") break;
        return Locale(id);
    }
    return Locale("en_US_POSIX");
}

}  // namespace

Locale Locale::current() {
    std::lock_guard lock(currentMutex);
    if (currentLocale) return *currentLocale;
    return systemLocale();
}

void Locale::setCurrent(const Locale& locale) {
    std::lock_guard lock(currentMutex);
    currentLocale = locale;
}

void Locale::resetCurrent() {
    std::lock_guard lock(currentMutex);
    currentLocale.reset();
}

std::string Locale::languageCode() const {
    return identifier_.substr(0, identifier_.find_first_of("_-"));
}

std::string Locale::regionCode() const {
    // "en_US", "en-US", "zh_Hant_TW", "es_419": the first two-letter or three-digit part after
    // the language, before any "@" keywords.
    std::string_view rest(identifier_);
    rest = rest.substr(0, rest.find('@'));
    // In "zh_Hant_TW" start is first 2, where "Hant" has the wrong length, then 7, where "TW" fits
    // and is returned. After the last part end is npos, which ends the loop.
    for (std::size_t start = rest.find_first_of("_-"); start != std::string_view::npos;) {
        std::size_t end = rest.find_first_of("_-", start + 1);
        std::string_view part = rest.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        bool letters = part.size() == 2 && std::isalpha(static_cast<unsigned char>(part[0])) &&
                       std::isalpha(static_cast<unsigned char>(part[1]));
        bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (letters || digits) return std::string(part);
        start = end;
    }
    return {};
}

std::string Locale::localizedStringForRegionCode(std::string_view regionCode) const {
    if (regionCode.empty()) return {};
    // The code is pasted into an ICU identifier below, where a "_" or "@" would add further parts
    // or keywords.
    for (char c : regionCode) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    }
    // "und" is the tag for an undetermined language, so this locale carries nothing but the
    // region.
    const icu::Locale region(("und_" + std::string(regionCode)).c_str());
    const icu::Locale display(identifier_.c_str());
    icu::UnicodeString name;
    region.getDisplayCountry(display, name);
    std::string text;
    name.toUTF8String(text);
    // ICU echoes a code it has no name for.
    if (text == regionCode) return {};
    return text;
}

std::string Locale::localizedStringForLanguageCode(std::string_view languageCode, DisplayContext context) const {
    // Only the language part is named ("de_AT" is German): ICU is given a plain subtag.
    std::string language(languageCode.substr(0, languageCode.find_first_of("_-@")));
    if (language.empty() || language.size() > 8) return {};
    for (char& c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        // Lower case is the usual form of a language subtag, so "DE" and "de" ask for the same
        // name.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    UDisplayContext capitalization = UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE;
    switch (context) {
    case DisplayContext::MiddleOfSentence: break;
    case DisplayContext::BeginningOfSentence: capitalization = UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE; break;
    case DisplayContext::ListItem: capitalization = UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU; break;
    case DisplayContext::Standalone: capitalization = UDISPCTX_CAPITALIZATION_FOR_STANDALONE; break;
    }
    // No substitution: a code the data has no name for gives no name rather than the code.
    UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, capitalization, UDISPCTX_NO_SUBSTITUTE};
    // The 3 is the number of entries in contexts and has to change along with that array.
    std::unique_ptr<icu::LocaleDisplayNames> names(
        icu::LocaleDisplayNames::createInstance(icu::Locale(identifier_.c_str()), contexts, 3));
    if (!names) return {};
    icu::UnicodeString name;
    names->languageDisplayName(language.c_str(), name);
    // ICU marks the name bogus when it has none, but only because of UDISPCTX_NO_SUBSTITUTE;
    // without that setting the code itself would come back as the name.
    if (name.isBogus()) return {};
    std::string text;
    name.toUTF8String(text);
    return text;
}

}  // namespace platform
