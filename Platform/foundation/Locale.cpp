#include "Platform/foundation/Locale.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

std::mutex currentMutex;
std::optional<Locale> currentLocale;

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
    for (char c : regionCode) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    }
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

}  // namespace platform
