#pragma once
// ISO 639-2 codes as containers write them, to the locale identifiers and names options carry.

#include <string>

namespace platform::media_detail {

// "eng" -> "en", "ger" and "deu" -> "de", a two-letter code as it is; an unknown code as written.
std::string localeForLanguageCode(const std::string& code);
// "English", "German" ...; the code itself when unknown.
std::string languageDisplayName(const std::string& code);
// What a media header holds: "de" and "ger" -> "deu"; a code not in the table as written.
std::string terminologyCodeForLanguage(const std::string& code);

}  // namespace platform::media_detail
