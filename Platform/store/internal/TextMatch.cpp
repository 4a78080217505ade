#include "Platform/store/internal/TextMatch.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/Text.hpp"

namespace platform::detail {

namespace {

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Diacritic folding in the text helpers also folds case, so a diacritic-insensitive test is
// case-insensitive too.
std::string prepare(std::string_view text, unsigned options) {
    if (options & DiacriticInsensitive) return Text::foldForSearch(text);
    if (options & CaseInsensitive) return Text::lowercased(text);
    return std::string(text);
}

bool foldedMatches(Predicate::Op op, const std::string& t, const std::string& p) {
    switch (op) {
        case Predicate::Op::Equal: return t == p;
        case Predicate::Op::NotEqual: return t != p;
        // The first letters first: most rows of a look-up by many prefixes differ there.
        case Predicate::Op::BeginsWith:
            return p.empty() || (t.size() >= p.size() && t[0] == p[0] && t.compare(0, p.size(), p) == 0);
        case Predicate::Op::Contains: return t.find(p) != std::string::npos;
        case Predicate::Op::EndsWith:
            return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
        default: return false;
    }
}

// Both folds of ASCII are its ASCII lower case: prefix, suffix and equality tests compare the
// letters in place, with no copy for every row a fetch scans.
bool asciiMatches(Predicate::Op op, std::string_view t, std::string_view p, unsigned options) {
    if (options == NoCompareOptions) return foldedMatches(op, std::string(t), std::string(p));
    switch (op) {
        case Predicate::Op::Equal: return ASCIIText::equalsIgnoringCase(t, p);
        case Predicate::Op::NotEqual: return !ASCIIText::equalsIgnoringCase(t, p);
        case Predicate::Op::BeginsWith: return t.size() >= p.size() && ASCIIText::equalsIgnoringCase(t.substr(0, p.size()), p);
        case Predicate::Op::EndsWith:
            return t.size() >= p.size() && ASCIIText::equalsIgnoringCase(t.substr(t.size() - p.size()), p);
        default: return foldedMatches(op, prepare(t, options), prepare(p, options));
    }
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

// store_text_any(op, options, text, pattern...): whether any pattern matches. The patterns are
// the statement's bound values: folded once and kept with the statement; each row's text is
// folded once for all of them.
struct FoldedPatterns {
    std::vector<std::string> folded;
};

void anyTextFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 4 || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    auto op = static_cast<Predicate::Op>(sqlite3_value_int(argv[0]));
    unsigned options = static_cast<unsigned>(sqlite3_value_int(argv[1]));
    auto* patterns = static_cast<FoldedPatterns*>(sqlite3_get_auxdata(context, 3));
    std::unique_ptr<FoldedPatterns> made;
    if (!patterns) {
        made = std::make_unique<FoldedPatterns>();
        for (int i = 3; i < argc; ++i)
            if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
                made->folded.push_back(prepare(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                                                                static_cast<std::size_t>(sqlite3_value_bytes(argv[i]))),
                                               options));
        patterns = made.get();
    }
    std::string_view row(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])),
                         static_cast<std::size_t>(sqlite3_value_bytes(argv[2])));
    // Both folds of ASCII are its ASCII lower case: a prefix of an ASCII row is compared in place.
    const bool inPlace = op == Predicate::Op::BeginsWith && options != NoCompareOptions && isASCII(row);
    const std::string folded = inPlace ? std::string() : prepare(row, options);
    bool found = std::any_of(patterns->folded.begin(), patterns->folded.end(), [&](const std::string& pattern) {
        if (!inPlace) return foldedMatches(op, folded, pattern);
        if (row.size() < pattern.size()) return false;
        for (std::size_t i = 0; i < pattern.size(); ++i)
            if (ASCIIText::lowered(row[i]) != pattern[i]) return false;
        return true;
    });
    sqlite3_result_int(context, found);
    // Kept for the statement's next rows; SQLite may also free it at once.
    if (made) sqlite3_set_auxdata(context, 3, made.release(), [](void* kept) { delete static_cast<FoldedPatterns*>(kept); });
}

int collate(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return localizedCompare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aBytes)),
                            std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bBytes)));
}

}  // namespace

bool textMatches(Predicate::Op op, std::string_view text, std::string_view pattern, unsigned options) {
    if (isASCII(text) && isASCII(pattern)) return asciiMatches(op, text, pattern, options);
    return foldedMatches(op, prepare(text, options), prepare(pattern, options));
}

int localizedCompare(std::string_view a, std::string_view b) {
    int result = Text::localizedCaseInsensitiveCompare(a, b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool registerTextFunctions(sqlite3* db) {
    return sqlite3_create_function_v2(db, "store_text", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, textFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "store_text_any", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      anyTextFunction, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, LocalizedCollation, SQLITE_UTF8, nullptr, collate, nullptr) == SQLITE_OK;
}

}  // namespace platform::detail
