#include "Platform/store/internal/TextMatch.hpp"

#include <sqlite3.h>

#include <string>

#include "Platform/foundation/Text.hpp"

namespace platform::detail {

namespace {

// Diacritic folding in the text helpers also folds case, so a diacritic-insensitive test is
// case-insensitive too.
std::string prepare(std::string_view text, unsigned options) {
    if (options & DiacriticInsensitive) return Text::foldForSearch(text);
    if (options & CaseInsensitive) return Text::lowercased(text);
    return std::string(text);
}

void textFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    auto op = static_cast<Predicate::Op>(sqlite3_value_int(argv[0]));
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    int textBytes = sqlite3_value_bytes(argv[1]);
    auto pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    int patternBytes = sqlite3_value_bytes(argv[2]);
    unsigned options = static_cast<unsigned>(sqlite3_value_int(argv[3]));
    sqlite3_result_int(context, textMatches(op, std::string_view(text, static_cast<std::size_t>(textBytes)),
                                            std::string_view(pattern, static_cast<std::size_t>(patternBytes)), options));
}

int collate(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return localizedCompare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aBytes)),
                            std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bBytes)));
}

}  // namespace

bool textMatches(Predicate::Op op, std::string_view text, std::string_view pattern, unsigned options) {
    std::string t = prepare(text, options);
    std::string p = prepare(pattern, options);
    switch (op) {
        case Predicate::Op::Equal: return t == p;
        case Predicate::Op::NotEqual: return t != p;
        case Predicate::Op::BeginsWith: return t.compare(0, p.size(), p) == 0 && t.size() >= p.size();
        case Predicate::Op::Contains: return t.find(p) != std::string::npos;
        case Predicate::Op::EndsWith:
            return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
        default: return false;
    }
}

int localizedCompare(std::string_view a, std::string_view b) {
    int result = Text::localizedCaseInsensitiveCompare(a, b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool registerTextFunctions(sqlite3* db) {
    return sqlite3_create_function_v2(db, "store_text", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, textFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, LocalizedCollation, SQLITE_UTF8, nullptr, collate, nullptr) == SQLITE_OK;
}

}  // namespace platform::detail
