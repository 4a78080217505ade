/*
 * Maps between the spellings of a language code through one constant table: a three-letter code in
 * either form, or the two-letter locale, leads to the same row. The three public functions differ
 * only in the column they return, and they share no changing state. A code outside the table comes
 * back as it was given, so callers get no signal that it was unknown.
 */
#include "Platform/media/internal/LanguageCodes.hpp"

#include <string_view>

namespace platform::media_detail {

namespace {

struct LanguageRow {
    std::string_view terminology;  // ISO 639-2/T
    std::string_view bibliographic;  // ISO 639-2/B where it differs
    std::string_view locale;
    std::string_view name;
};

// The second column repeats the first where the two agree, so no cell is empty and an empty code
// matches no row.
constexpr LanguageRow LanguageRows[] = {
    {"eng", "eng", "en", "English"},   {"deu", "ger", "de", "German"},    {"fra", "fre", "fr", "French"},
    {"spa", "spa", "es", "Spanish"},   {"ita", "ita", "it", "Italian"},   {"por", "por", "pt", "Portuguese"},
    {"nld", "dut", "nl", "Dutch"},     {"jpn", "jpn", "ja", "Japanese"},  {"zho", "chi", "zh", "Chinese"},
    {"kor", "kor", "ko", "Korean"},    {"rus", "rus", "ru", "Russian"},   {"pol", "pol", "pl", "Polish"},
    {"swe", "swe", "sv", "Swedish"},   {"dan", "dan", "da", "Danish"},    {"nor", "nor", "no", "Norwegian"},
    {"fin", "fin", "fi", "Finnish"},   {"tur", "tur", "tr", "Turkish"},   {"ara", "ara", "ar", "Arabic"},
    {"ces", "cze", "cs", "Czech"},     {"ell", "gre", "el", "Greek"},     {"heb", "heb", "he", "Hebrew"},
    {"hun", "hun", "hu", "Hungarian"}, {"ukr", "ukr", "uk", "Ukrainian"}, {"tha", "tha", "th", "Thai"},
};

// Matching is exact and case-sensitive: "ger", "deu" and "de" all find German, "DE" finds nothing.
const LanguageRow* rowOf(const std::string& code) {
    for (const auto& row : LanguageRows)
        if (code == row.terminology || code == row.bibliographic || code == row.locale) return &row;
    return nullptr;
}

}  // namespace

std::string terminologyCodeForLanguage(const std::string& code) {
    const auto* row = rowOf(code);
    return row ? std::string(row->terminology) : code;
}

std::string localeForLanguageCode(const std::string& code) {
    const auto* row = rowOf(code);
    return row ? std::string(row->locale) : code;
}

std::string languageDisplayName(const std::string& code) {
    const auto* row = rowOf(code);
    return row ? std::string(row->name) : code;
}

}  // namespace platform::media_detail
