#pragma once
// Regular expressions over UTF-8 text, ICU's syntax and matcher (not std::regex: its grammar and
// its speed differ by standard library). A compiled expression is immutable and can be shared
// between threads; each search or matcher has a matching state of its own. Offsets are byte
// offsets into the searched text. A search that takes too much work (a pathological backtrack
// over a long line) or too much backtracking memory ends as "no match" (a matcher's failed()
// tells the two apart).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RegularExpression {
public:
    enum Option : unsigned {
        None = 0,
        CaseInsensitive = 1,
    };

    struct Range {
        std::size_t location = 0, length = 0;
        bool operator==(const Range&) const = default;
    };
    // One match: the whole match is group 0, then the pattern's groups in order. Its views look
    // into the searched text, which must outlive them.
    struct Match {
        std::string_view text;
        std::vector<std::optional<Range>> ranges;

        Range range() const { return ranges.empty() || !ranges[0] ? Range{} : *ranges[0]; }
        // Group n; empty when the group took no part or does not exist.
        std::string_view view(std::size_t n) const;
        std::string group(std::size_t n) const { return std::string(view(n)); }
        // Whether group n took part in the match (an empty group can).
        bool hasGroup(std::size_t n) const { return n < ranges.size() && ranges[n].has_value(); }
        std::size_t groupCount() const { return ranges.empty() ? 0 : ranges.size() - 1; }
    };

    // Nothing, and ICU's message with the offset, when the pattern does not compile.
    [[nodiscard]] static std::optional<RegularExpression> make(std::string_view pattern, unsigned options = None,
                                                               std::string* error = nullptr);

    const std::string& pattern() const;
    std::size_t groupCount() const;

    [[nodiscard]] std::optional<Match> firstMatch(std::string_view text) const;
    // Every match, left to right, none overlapping; an empty match moves the search on by one
    // character.
    std::vector<Match> allMatches(std::string_view text) const;
    bool matches(std::string_view text) const { return firstMatch(text).has_value(); }

    // A matching state over one text, for callers that search the same text many times. The text
    // must outlive the matcher.
    class Matcher {
    public:
        Matcher(Matcher&&) noexcept;
        Matcher& operator=(Matcher&&) noexcept;
        ~Matcher();
        // The next match after the previous one (the first from the start).
        [[nodiscard]] std::optional<Match> next();
        // A match that begins exactly at the byte offset `from` and may run to the end of the
        // text; nothing past the end. Does not move next().
        [[nodiscard]] std::optional<Match> matchAt(std::size_t from);
        // Whether a search ended for too much work rather than because nothing matched.
        bool failed() const;

    private:
        friend class RegularExpression;
        struct State;
        explicit Matcher(std::unique_ptr<State> state);
        std::unique_ptr<State> state_;
    };
    Matcher matcher(std::string_view text) const;

private:
    struct Compiled;
    explicit RegularExpression(std::shared_ptr<const Compiled> compiled);
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace platform
