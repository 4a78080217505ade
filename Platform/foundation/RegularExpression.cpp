/*
 * Compiles patterns with ICU and runs them over UTF-8 text, with positions in bytes. make() builds
 * a Compiled that is not changed afterwards, and matcher() clones its expression into a State of
 * its own for each search. next() walks through the matches from left to right, matchAt() tests
 * one position, and firstMatch() and allMatches() are built on next(). Texts are not copied, so
 * the searched text must outlive the Matcher and the Match values taken from it.
 */
#include "Platform/foundation/RegularExpression.hpp"

#include <unicode/uregex.h>
#include <unicode/utext.h>

#include <climits>
#include <string>

namespace platform {

namespace {

// Units of ICU's match engine (steps, roughly milliseconds of work each) and bytes of its
// backtrack stack: generous for subtitle files and pages, finite for hostile ones.
constexpr int32_t RegularExpressionTimeLimit = 1000;
// Set on every clone by matcher(). A search that reaches either limit ends with an ICU error,
// which settle() turns into failed.
constexpr int32_t RegularExpressionStackLimit = 8 * 1024 * 1024;

}  // namespace

namespace regex_detail {
struct Closer {
    void operator()(URegularExpression* e) const { uregex_close(e); }
};
}  // namespace regex_detail
using RegularExpressionHandle = std::unique_ptr<URegularExpression, regex_detail::Closer>;

struct RegularExpression::Compiled {
    std::string pattern;
    RegularExpressionHandle expression;
    std::size_t groups = 0;
};

// The expression reads through text, which reads the caller's bytes in source. The State lives on
// the heap, so moving a Matcher does not change the address of the UText.
struct RegularExpression::Matcher::State {
    RegularExpressionHandle expression;
    UText text = UTEXT_INITIALIZER;
    std::string_view source;
    std::size_t groups = 0;
    bool failed = false;
    bool finished = false;
    // Byte offset at which the next search starts; only next() moves it.
    std::size_t resumeAt = 0;

    ~State() {
        // The expression reads through the UText, so it is closed first.
        expression.reset();
        utext_close(&text);
    }

    Match current() {
        UErrorCode status = U_ZERO_ERROR;
        Match match;
        match.text = source;
        match.ranges.reserve(groups + 1);
        // Group 0 is the whole match, hence one more round than there are groups. Each group gets
        // a slot, so a range's index is its group number.
        for (std::size_t n = 0; n <= groups; ++n) {
            auto start = uregex_start64(expression.get(), static_cast<int32_t>(n), &status);
            auto end = uregex_end64(expression.get(), static_cast<int32_t>(n), &status);
            if (U_FAILURE(status) || start < 0 || end < start || static_cast<std::size_t>(end) > source.size()) {
                // A group that took no part has start -1 and gets an empty slot: (a)|(b) on "xb"
                // gives 1..2, nothing, 1..2. The status is cleared because ICU calls do nothing
                // once it holds a failure.
                status = U_ZERO_ERROR;
                match.ranges.emplace_back();
                continue;
            }
            match.ranges.emplace_back(Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
        }
        return match;
    }

    // ICU reports a found match, a plain miss, or a search it gave up.
    bool settle(UBool found, UErrorCode status) {
        if (U_FAILURE(status)) {
            // Never cleared again, so failed() still tells of a search given up earlier.
            failed = true;
            return false;
        }
        return found != 0;
    }
};

std::string_view RegularExpression::Match::view(std::size_t n) const {
    // A group that took no part and one that matched nothing both give an empty view; only
    // hasGroup() tells them apart.
    if (!hasGroup(n)) return {};
    return text.substr(ranges[n]->location, ranges[n]->length);
}

RegularExpression::RegularExpression(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

std::optional<RegularExpression> RegularExpression::make(std::string_view pattern, unsigned options, std::string* error) {
    if (pattern.size() > INT32_MAX) {
        if (error) *error = "the pattern is too long";
        return std::nullopt;
    }
    uint32_t flags = 0;
    if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    // ICU may keep reading the pattern text it was given: give it the copy the expression owns.
    auto compiled = std::make_shared<Compiled>();
    // The copy sits in the shared Compiled object, so its characters keep their address even when
    // the string is short enough to be stored inside itself.
    compiled->pattern = std::string(pattern);
    // ICU refuses an empty pattern; an empty group means the same (it matches everywhere).
    static const char emptyPattern[] = "(?:)";
    const std::string& source = compiled->pattern;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, source.empty() ? emptyPattern : source.data(),
                   source.empty() ? 4 : static_cast<int64_t>(source.size()), &status);
    RegularExpressionHandle expression(U_SUCCESS(status) ? uregex_openUText(&text, flags, &where, &status) : nullptr);
    // Only the local handle is closed, whether or not compiling worked. The pattern's bytes stay
    // in compiled.
    utext_close(&text);
    if (U_FAILURE(status) || !expression) {
        if (error) *error = std::string(u_errorName(status)) + " at offset " + std::to_string(where.offset);
        return std::nullopt;
    }
    compiled->groups = static_cast<std::size_t>(uregex_groupCount(expression.get(), &status));
    compiled->expression = std::move(expression);
    return RegularExpression(std::move(compiled));
}

const std::string& RegularExpression::pattern() const { return compiled_->pattern; }
std::size_t RegularExpression::groupCount() const { return compiled_->groups; }

RegularExpression::Matcher::Matcher(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The move operations and the destructor are defined here because deleting a State needs its full
// definition.
RegularExpression::Matcher::Matcher(Matcher&&) noexcept = default;
RegularExpression::Matcher& RegularExpression::Matcher::operator=(Matcher&&) noexcept = default;
RegularExpression::Matcher::~Matcher() = default;

RegularExpression::Matcher RegularExpression::matcher(std::string_view text) const {
    auto state = std::make_unique<Matcher::State>();
    state->source = text;
    state->groups = compiled_->groups;
    UErrorCode status = U_ZERO_ERROR;
    // The clone shares the compiled pattern; only the matching state is new.
    state->expression.reset(uregex_clone(compiled_->expression.get(), &status));
    // An empty view may have no storage; ICU wants a pointer either way.
    static const char nothing = 0;
    utext_openUTF8(&state->text, text.empty() ? &nothing : text.data(), static_cast<int64_t>(text.size()), &status);
    if (state->expression) {
        uregex_setUText(state->expression.get(), &state->text, &status);
        uregex_setTimeLimit(state->expression.get(), RegularExpressionTimeLimit, &status);
        uregex_setStackLimit(state->expression.get(), RegularExpressionStackLimit, &status);
    }
    // A failed set-up is not reported here: the Matcher comes back with failed() true, and next()
    // finds nothing.
    if (U_FAILURE(status) || !state->expression) state->failed = state->finished = true;
    return Matcher(std::move(state));
}

std::optional<RegularExpression::Match> RegularExpression::Matcher::next() {
    State& s = *state_;
    if (!s.expression || s.finished) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Starting from a given offset resets ICU's own position, so calls to matchAt() in between do
    // not disturb the walk.
    UBool found = uregex_find64(s.expression.get(), static_cast<int64_t>(s.resumeAt), &status);
    if (!s.settle(found, status)) {
        s.finished = true;
        return std::nullopt;
    }
    Match match = s.current();
    Range whole = match.range();
    s.resumeAt = whole.location + whole.length;
    // Without this step an empty match would be found at the same place forever. a* on "baa" gives
    // an empty match at 0, "aa" at 1 and an empty match at 3, where the walk finishes.
    if (whole.length == 0) {
        // An empty match: the next search starts one character on.
        if (s.resumeAt >= s.source.size()) {
            s.finished = true;
        } else {
            // Bytes of the form 10xxxxxx continue a character and are skipped: after an empty
            // match before a two-byte "é" at 0, the search resumes at 2, not inside it.
            ++s.resumeAt;
            while (s.resumeAt < s.source.size() && (static_cast<unsigned char>(s.source[s.resumeAt]) & 0xC0) == 0x80)
                ++s.resumeAt;
        }
    }
    return match;
}

// The match must begin exactly at byte from but need not reach the end of the text. from may equal
// the size, where a pattern that matches nothing can still succeed.
std::optional<RegularExpression::Match> RegularExpression::Matcher::matchAt(std::size_t from) {
    State& s = *state_;
    if (!s.expression || from > s.source.size()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UBool found = uregex_lookingAt64(s.expression.get(), static_cast<int64_t>(from), &status);
    if (!s.settle(found, status)) return std::nullopt;
    return s.current();
}

bool RegularExpression::Matcher::failed() const { return state_->failed; }

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view text) const {
    // The Matcher is gone on return, but the Match holds its own ranges and a view of the caller's
    // text, so it stays usable.
    return matcher(text).next();
}

// If ICU gives up partway, the matches found before that are returned. A caller that must know
// uses a Matcher and asks failed().
std::vector<RegularExpression::Match> RegularExpression::allMatches(std::string_view text) const {
    std::vector<Match> found;
    auto m = matcher(text);
    while (auto match = m.next()) found.push_back(std::move(*match));
    return found;
}

}  // namespace platform
