/*
 * Checks compiling patterns, single and repeated searches, and what happens when a search cannot
 * finish. RegularExpression::make compiles a pattern or gives an error text; the result can search
 * directly, or hand out a matcher that keeps its own place in one text. Groups are checked both as
 * texts and as ranges, which count bytes of UTF-8, not characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/RegularExpression.hpp"

namespace regularexpressiontest {
namespace {

using platform::RegularExpression;

// An ASSERT cannot be used in a function that returns a value, so a pattern that doesn't compile
// is recorded as a failure. The test then goes on with "(?!)", which matches nowhere, instead of
// dereferencing an empty result.
RegularExpression compiled(const char* pattern, unsigned options = RegularExpression::None) {
    std::string error;
    auto made = RegularExpression::make(pattern, options, &error);
    if (!made) ADD_FAILURE() << pattern << ": " << error;
    return made ? *made : *RegularExpression::make("(?!)");
}

TEST(RegularExpressionTest, FirstMatchGivesEveryGroupWithByteRanges) {
    struct Case {
        const char* pattern;
        const char* text;
        bool found;
        // Group texts; "<none>" for a group that took no part.
        std::vector<std::string> groups;
    };
    // In "aééz" each é takes two bytes, so the match starts at byte 1 and is 5 bytes long, with
    // its first group covering 4 of them.
    const Case cases[] = {
        {"language: (.*)", "x\nlanguage: de\nlanguage: fr", true, {"language: de", "de"}},
        // The dot stops at a line end; an empty group still takes part.
        {"a: (.*)", "a: \nb", true, {"a: ", ""}},
        {"(x)?(y)", "zy", true, {"y", "<none>", "y"}},
        {"(é+)(.)", "aééz", true, {"ééz", "éé", "z"}},
        {"(\\d+)-(\\d+)", "no digits", false, {}},
        {"", "", true, {""}},
    };
    for (const Case& c : cases) {
        auto pattern = compiled(c.pattern);
        auto match = pattern.firstMatch(c.text);
        ASSERT_EQ(match.has_value(), c.found) << c.pattern;
        if (!match) continue;
        // groupCount leaves out group 0, the whole match, while the expected list starts with it;
        // hence the + 1.
        ASSERT_EQ(match->groupCount() + 1, c.groups.size()) << c.pattern;
        EXPECT_EQ(pattern.groupCount() + 1, c.groups.size()) << c.pattern;
        std::string text = c.text;
        for (std::size_t n = 0; n < c.groups.size(); ++n) {
            if (c.groups[n] == "<none>") {
                EXPECT_FALSE(match->hasGroup(n)) << c.pattern << " group " << n;
                // A group that took no part gives the same empty text as one that matched nothing,
                // so only hasGroup tells them apart.
                EXPECT_EQ(match->group(n), "");
                continue;
            }
            ASSERT_TRUE(match->hasGroup(n)) << c.pattern << " group " << n;
            EXPECT_EQ(match->group(n), c.groups[n]) << c.pattern << " group " << n;
            auto range = *match->ranges[n];
            EXPECT_EQ(text.substr(range.location, range.length), c.groups[n]) << c.pattern << " group " << n;
        }
    }
}

TEST(RegularExpressionTest, AllMatchesGoLeftToRightWithoutOverlapAndPastEmptyMatches) {
    struct Case {
        const char* pattern;
        const char* text;
        std::vector<std::string> matches;
        std::vector<std::size_t> starts;
    };
    // "01:02" ends before byte 5, and the colon there cannot start another match, so the next one
    // begins at 6. In "aéx" the é covers bytes 1 and 2: after the empty match at 1 the search goes
    // on at 3, because byte 2 is inside the character.
    const Case cases[] = {
        {"(..):(..)", "01:02:03:04", {"01:02", "03:04"}, {0, 6}},
        {"aa", "aaaaa", {"aa", "aa"}, {0, 2}},
        // Empty matches move on by one character, a two-byte one too.
        {"x*", "aéx", {"", "", "x", ""}, {0, 1, 3, 4}},
        {"b", "abcabc", {"b", "b"}, {1, 4}},
        {"q", "abc", {}, {}},
    };
    for (const Case& c : cases) {
        auto found = compiled(c.pattern).allMatches(c.text);
        ASSERT_EQ(found.size(), c.matches.size()) << c.pattern << " in " << c.text;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].group(0), c.matches[i]) << c.pattern << " #" << i;
            EXPECT_EQ(found[i].range().location, c.starts[i]) << c.pattern << " #" << i;
        }
    }
}

TEST(RegularExpressionTest, CaseInsensitiveOptionAndPatternErrors) {
    auto sdh = compiled("characteristics:.*(SDH)", RegularExpression::CaseInsensitive);
    auto match = sdh.firstMatch("Characteristics: public (sdh)");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->group(1), "sdh");
    EXPECT_FALSE(compiled("characteristics:.*(SDH)").matches("Characteristics: public (sdh)"));

    // An open group, an open set, a repeat with nothing before it and a range whose lower bound
    // exceeds the upper one. Each must leave a message as well as an empty result.
    for (const char* bad : {"(unclosed", "[a-", "*x", "a{2,1}"}) {
        std::string error;
        EXPECT_FALSE(RegularExpression::make(bad, RegularExpression::None, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Byte 5 is the space after "12:34", and the second time starts at byte 9. matchAt finds it there,
// yet next returns it again afterwards, so the matcher's place did not move. A position beyond the
// end gives no match, and running out of matches doesn't count as a failure.
TEST(RegularExpressionTest, MatchAtIsAnchoredAndLeavesTheSearchWhereItWas) {
    const std::string text = "12:34 xx 56:78";
    auto pattern = compiled("(\\d\\d):(\\d\\d)");
    auto matcher = pattern.matcher(text);
    auto first = matcher.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->group(0), "12:34");

    // Anchored: a match further on does not count, one exactly there does.
    EXPECT_FALSE(matcher.matchAt(5));
    auto at = matcher.matchAt(9);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->group(2), "78");
    EXPECT_EQ(at->range().location, 9u);
    EXPECT_FALSE(matcher.matchAt(text.size() + 1));

    auto second = matcher.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->group(0), "56:78");
    EXPECT_FALSE(matcher.next());
    EXPECT_FALSE(matcher.failed());
}

TEST(RegularExpressionTest, ARunawayBacktrackEndsAsAFailedSearch) {
    // Exponential backtracking: without a limit this would not end in any reasonable time.
    std::string text(64, 'a');
    // The text has no b, and 64 letters can be split among the repeats of the group in 2^63 ways,
    // all of which would have to be tried.
    auto pattern = compiled("(a+)+b");
    auto matcher = pattern.matcher(text);
    EXPECT_FALSE(matcher.next());
    // Only the matcher can tell a search that was given up from one that found nothing; firstMatch
    // returns an empty result for both.
    EXPECT_TRUE(matcher.failed());
    EXPECT_FALSE(pattern.firstMatch(text));
}

// The searches are interleaved on purpose: ma goes on to "two" although mb has searched in
// between, so the place belongs to each matcher and not to the compiled pattern that the copies
// may share.
TEST(RegularExpressionTest, OneExpressionServesManyMatchersAndCopies) {
    auto pattern = compiled("(\\w+)@");
    auto copy = pattern;
    const std::string a = "one@ two@", b = "three@";
    auto ma = pattern.matcher(a);
    auto mb = copy.matcher(b);
    EXPECT_EQ(ma.next()->group(1), "one");
    EXPECT_EQ(mb.next()->group(1), "three");
    EXPECT_EQ(ma.next()->group(1), "two");
    EXPECT_FALSE(mb.next());
    EXPECT_EQ(copy.pattern(), "(\\w+)@");
}

}  // namespace
}  // namespace regularexpressiontest
