/*
 * Converts, measures, cuts, folds and compares UTF-8 text. Most offset work runs through one
 * strict decoder and forEachScalar, which replaces each undecodable byte with U+FFFD, so lengths
 * and indexes agree with the converted text. Cluster and line boundaries, case mapping,
 * normalization and collation come from ICU, and several of these have a simpler fallback for when
 * ICU reports a failure. Pure ASCII takes a shorter path where the result is the same. The UTF-16
 * break iterators and the collator are kept per thread and reused from call to call.
 */
#include "Platform/foundation/Text.hpp"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/internal/ICUText.hpp"

namespace platform::Text {
namespace {

using internal::unicode;
using internal::utf8;

constexpr char32_t Replacement = 0xFFFD;

// Decodes one scalar at text[i], strictly (no overlong forms, surrogates or values past
// U+10FFFF); on failure gives nothing and leaves i alone.
std::optional<char32_t> decode(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte gives the length, the first bits of the value and the smallest value that
    // needs this length. E2 82 AC starts with 2, then becomes 0x82 and 0x20AC, above the minimum
    // of 0x800. C0 80 decodes to 0, below 0x80, and is refused as overlong.
    std::size_t length;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it.
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += length;
    return c;
}

// Expects a scalar value, neither a surrogate nor above U+10FFFF, and does not check it. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Scalars of text, each with its byte offset and the offset after it; an invalid byte counts as
// one U+FFFD.
template <class F>
void forEachScalar(std::string_view text, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        auto c = decode(text, i);
        // decode() leaves i alone on failure, so this step keeps the loop moving and resumes at
        // the very next byte. A text ending in the cut sequence E2 82 therefore yields two U+FFFD,
        // one for each byte.
        if (!c) ++i;
        f(c.value_or(Replacement), start, i);
    }
}

std::size_t utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Lets a unique_ptr own the UText that ICU allocates when it is opened with a null first argument.
struct UTextCloser {
    void operator()(UText* t) const { utext_close(t); }
};

// Byte offsets of the grapheme cluster boundaries of text, 0 and text.size() included.
std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    // Empty text has the single boundary 0, so the number of clusters is the number of boundaries
    // less one in every case.
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) return boundaries;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    // Both ICU calls share one status, and ICU functions do nothing once it holds a failure, so
    // one check covers both. The iterator is declared after the UText it reads and is therefore
    // destroyed before it.
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Without ICU's data every scalar is its own cluster.
        forEachScalar(text, [&](char32_t, std::size_t offset, std::size_t) {
            // Offset 0 is already in the list.
            if (offset) boundaries.push_back(offset);
        });
        boundaries.push_back(text.size());
        return boundaries;
    }
    breaks->setText(utext.get(), status);
    for (int32_t b = breaks->next(); b != icu::BreakIterator::DONE; b = breaks->next())
        boundaries.push_back(static_cast<std::size_t>(b));
    if (boundaries.back() != text.size()) boundaries.push_back(text.size());
    return boundaries;
}

// Takes the tab and Unicode's space separators, such as U+00A0 and U+3000, but no line breaks.
bool isSpace(char32_t c) { return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }
bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Finds the first and the last scalar to keep and cuts the source between them, so invalid bytes
// inside come out unchanged. In "  a b " first is 2 and last is 5, which gives "a b".
template <class Predicate>
std::string trimming(std::string_view text, Predicate trimmed) {
    std::size_t first = text.size(), last = 0;
    forEachScalar(text, [&](char32_t c, std::size_t offset, std::size_t next) {
        if (trimmed(c)) return;
        if (first == text.size()) first = offset;
        last = next;
    });
    // When nothing is kept, first is still the text's size and last is still 0.
    if (first >= last) return {};
    return std::string(text.substr(first, last - first));
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size())
        if (!decode(text, i)) return false;
    return true;
}

Data data(std::string_view text) { return Data(text.begin(), text.end()); }

std::optional<std::string> fromData(const Data& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!isValidUTF8(text)) return std::nullopt;
    return text;
}

std::u16string toUTF16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no byte of UTF-8 yields more than one unit, and a four-byte character
    // yields two.
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t c, std::size_t, std::size_t) {
        if (c >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, whose upper
            // bits 0x3D give D83D and whose lower bits 0x200 give DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    });
    return out;
}

std::string fromUTF16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The increment consumes the low surrogate too, so the loop does not meet it again. A
            // surrogate without its partner becomes U+FFFD in the next branch, as UTF-8 has no
            // form for it.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        appendUTF8(out, c);
    }
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    forEachScalar(text, [&](char32_t c, std::size_t, std::size_t) { length += utf16Units(c); });
    return length;
}

// Walks the text counting units until the index is met. With "a", U+1F600 and "b", index 3 is byte
// 5 and index 4 is the end, byte 6; index 2 falls inside the surrogate pair and gives nothing, as
// does an index past the end.
std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t utf16Index) {
    std::size_t units = 0;
    std::optional<std::size_t> found;
    forEachScalar(text, [&](char32_t c, std::size_t offset, std::size_t) {
        if (units == utf16Index && !found) found = offset;
        units += utf16Units(c);
    });
    if (!found && units == utf16Index) found = text.size();
    return found;
}

// The reverse of utf8Offset: a byte offset inside a character, or past the end, gives nothing.
std::optional<std::size_t> utf16Index(std::string_view text, std::size_t utf8Offset) {
    std::size_t units = 0;
    std::optional<std::size_t> found;
    forEachScalar(text, [&](char32_t c, std::size_t offset, std::size_t) {
        if (offset == utf8Offset) found = units;
        units += utf16Units(c);
    });
    // The walk visits only the starts of scalars, so the end of the text is handled here.
    if (utf8Offset == text.size()) found = units;
    return found;
}

// Both ends must fall between characters. In "a", U+1F600 and "b", location 1 with length 2 gives
// the middle character, while length 1 would split its surrogate pair and gives nothing.
std::optional<std::string> utf16Substring(std::string_view text, std::size_t location, std::size_t length) {
    auto start = utf8Offset(text, location);
    auto end = start ? utf8Offset(text, location + length) : std::nullopt;
    if (!start || !end) return std::nullopt;
    return std::string(text.substr(*start, *end - *start));
}

std::size_t graphemeCount(std::string_view text) { return graphemeBoundaries(text).size() - 1; }

namespace {

enum class BreakKind { Character, Line };

// Runs `each(index, status)` for each boundary an ICU break iterator of that kind finds in text
// after 0; false when ICU has no data for it. Each thread keeps one iterator of each kind: making
// one costs far more than a short text's breaks.
template <class Each>
bool forEachBreak16(std::u16string_view text, BreakKind kind, Each each) {
    // The iterator is shared by all calls of one kind on this thread, so `each` must not start
    // another walk of the same kind. Every return of false comes before the first call of `each`.
    thread_local std::unique_ptr<icu::BreakIterator> iterators[2];
    auto& breaks = iterators[static_cast<int>(kind)];
    UErrorCode status = U_ZERO_ERROR;
    if (!breaks) {
        breaks.reset(kind == BreakKind::Line ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
                                             : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // Leaves the slot empty after a failure, so the next call tries to create the iterator
        // again.
        if (U_FAILURE(status)) breaks.reset();
        if (!breaks) return false;
    }
    std::unique_ptr<UText, UTextCloser> utext(
        utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    breaks->setText(utext.get(), status);
    if (U_FAILURE(status)) return false;
    // The rule status belongs to the boundary just returned, so it is read before the next step.
    for (int32_t b = breaks->next(); b != icu::BreakIterator::DONE; b = breaks->next())
        each(static_cast<std::size_t>(b), breaks->getRuleStatus());
    // Let go of the text before the UText goes.
    breaks->setText(icu::UnicodeString());
    return true;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::vector<std::size_t> graphemeBoundaries16(std::u16string_view text) {
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) return boundaries;
    bool ok = forEachBreak16(text, BreakKind::Character, [&](std::size_t b, int32_t) { boundaries.push_back(b); });
    if (!ok) {
        boundaries.assign({0});
        // Without ICU a boundary follows every unit except a high surrogate with more text after
        // it, which keeps pairs together: D83D DE00 0061 gives 0, 2 and 3.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(isHighSurrogate(text[i]) && i + 1 < text.size())) boundaries.push_back(i + 1);
    }
    if (boundaries.back() != text.size()) boundaries.push_back(text.size());
    return boundaries;
}

// Gives the places where a line may end and marks those where it must. The last entry is the end
// of the text and is not marked hard, even after a final line break, because no text follows it.
std::vector<LineBreak> lineBreaks(std::u16string_view text) {
    std::vector<LineBreak> breaks;
    if (text.empty()) return breaks;
    bool ok = forEachBreak16(text, BreakKind::Line, [&](std::size_t b, int32_t rule) {
            bool hard = rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT;
            breaks.push_back({b, hard && b < text.size()});
        });
    if (!ok) {
        // Without ICU's data: after spaces and after hard breaks.
        breaks.clear();
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            // A carriage return directly before a line feed does not count, so the pair makes one
            // break, after the line feed: "a\r\nb" gives 3 as hard and 4 as soft.
            bool hard = c == u'\n' || c == 0x2028 || c == 0x2029 || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'));
            if (hard || c == u' ') breaks.push_back({i + 1, hard && i + 1 < text.size()});
        }
    }
    if (breaks.empty() || breaks.back().index != text.size()) breaks.push_back({text.size(), false});
    return breaks;
}

std::string graphemeSubstring(std::string_view text, std::size_t start, std::size_t length) {
    auto boundaries = graphemeBoundaries(text);
    std::size_t clusters = boundaries.size() - 1;
    if (start >= clusters) return {};
    // Comparing with what remains avoids overflow in start + length, so a huge length simply means
    // "to the end". The return above ensures that the subtraction cannot wrap.
    std::size_t end = length > clusters - start ? clusters : start + length;
    return std::string(text.substr(boundaries[start], boundaries[end] - boundaries[start]));
}

std::string trimmingWhitespace(std::string_view text) { return trimming(text, isSpace); }

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    return trimming(text, [](char32_t c) { return isSpace(c) || isNewline(c); });
}

namespace {
bool textIsASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

// ASCII lowers letter by letter and is already composed: lists fold every row's title, mostly ASCII.
std::string lowercased(std::string_view text) {
    if (textIsASCII(text)) return ASCIIText::lowercased(text);
    // The root locale makes the result independent of the user's language: "I" becomes "i" under a
    // Turkish locale too.
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

// The result can be longer than the source, as "ß" becomes "SS".
std::string uppercased(std::string_view text) { return utf8(unicode(text).toUpper(icu::Locale::getRoot())); }

std::string precomposed(std::string_view text) {
    if (textIsASCII(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return utf8(unicode(text));
    const icu::UnicodeString source = unicode(text);
    // Text that is already composed skips the normalizing pass.
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) return utf8(source);
    // Cleared because a failure left by the check would make normalize() do nothing. If
    // normalizing itself fails, the source is returned as it is.
    status = U_ZERO_ERROR;
    icu::UnicodeString composed = nfc->normalize(source, status);
    return utf8(U_SUCCESS(status) ? composed : source);
}

// Equal bytes count as equal even when they are not UTF-8; otherwise invalid text equals nothing.
// C3 A9 and 65 CC 81, two spellings of é, match, but case still matters.
bool isCanonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (!isValidUTF8(a) || !isValidUTF8(b)) return false;
    return precomposed(a) == precomposed(b);
}

std::string foldForSearch(std::string_view text) {
    // ASCII has no marks and nothing to decompose, and folds letter by letter: the store's text
    // tests fold every row's text, mostly part numbers and titles in ASCII.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return ASCIIText::lowercased(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(unicode(text), status) : unicode(text);
    // Without decomposition the text is folded as it stands, so a composed é keeps its accent.
    if (U_FAILURE(status)) decomposed = unicode(text);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        // Decomposing first turns É into E and a combining accent; the accent has a mark category
        // and is dropped here, and case folding then gives "e". The folded text can differ in
        // length from the source, so offsets found in it do not apply to the original.
        if (!(U_GET_GC_MASK(c) & U_GC_M_MASK)) bare.append(c);
        i += U16_LENGTH(c);
    }
    return utf8(bare.foldCase(U_FOLD_CASE_DEFAULT));
}

bool equalsInsensitive(std::string_view a, std::string_view b) { return foldForSearch(a) == foldForSearch(b); }

// A needle that folds to nothing, whether empty or made of combining marks alone, is found in
// every text.
bool containsInsensitive(std::string_view text, std::string_view needle) {
    return foldForSearch(text).find(foldForSearch(needle)) != std::string::npos;
}

bool hasPrefixInsensitive(std::string_view text, std::string_view prefix) {
    return foldForSearch(text).starts_with(foldForSearch(prefix));
}

bool hasSuffixInsensitive(std::string_view text, std::string_view suffix) {
    return foldForSearch(text).ends_with(foldForSearch(suffix));
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    return localizedCaseInsensitiveCompare(a, b, Locale::current());
}

// Gives -1, 0 or 1 in the locale's order.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, const Locale& locale) {
    // One collator per thread, rebuilt when the locale changes: collators are not thread-safe.
    thread_local std::string collatorLocale;
    thread_local std::unique_ptr<icu::Collator> collator;
    if (!collator || collatorLocale != locale.identifier()) {
        UErrorCode status = U_ZERO_ERROR;
        // The POSIX locale's collation orders every capital before every small letter, which no
        // case-insensitive comparison can undo: compare as its language does.
        std::string id = locale.identifier() == "en_US_POSIX" ? "en_US" : locale.identifier();
        collator.reset(icu::Collator::createInstance(icu::Locale(id.c_str()), status));
        if (U_FAILURE(status) || !collator) {
            collator.reset();
            // Compares folded bytes instead, which also ignores accents. The collator stays empty,
            // so the next call tries to create it again.
            auto fa = foldForSearch(a), fb = foldForSearch(b);
            return fa < fb ? -1 : fa > fb ? 1 : 0;
        }
        // Secondary strength ignores case but still tells accents apart: "a" equals "A" and
        // differs from "á".
        collator->setStrength(icu::Collator::SECONDARY);
        // The cache is keyed by the identifier as given, not by the substituted one; otherwise
        // en_US_POSIX would rebuild the collator on every call.
        collatorLocale = locale.identifier();
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                               icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace platform::Text
