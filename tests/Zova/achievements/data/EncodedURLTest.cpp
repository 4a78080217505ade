/*
 * Checks that isUnchangedByURLEncoding, which lets a URL skip the encoder, says yes only where
 * urlEncodedString would return the same text. The first test pins the answer for chosen URLs, and
 * the second looks for disagreement over random ones.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Zova/achievements/data/internal/AchievementFields.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"

namespace {

// The import keeps a URL as it came only where the encoder would have given it back unchanged.
TEST(AchievementEncodedURLTest, TheShortcutAgreesWithTheEncoder) {
    struct Case {
        const char* url;
        bool shortcut;
    };
    const Case cases[] = {
        {"https://img.example/badges/7.png", true},
        {"https://img.example/badges/7@3x.png", true},
        {"https://img.example/a;v=1/b:c/(x)+y,z!$'*.png?q=a:b@c/d?e", true},
        {"http://img.example", true},
        {"https://img.example/", true},
        {"https://img.example/a//b.png", true},
        {"https://img.example/a/./b/../c.png", true},
        {"https://img.example/a.png?w=10&h=20&fmt=png", true},
        {"HTTPS://IMG.EXAMPLE/A.PNG", true},
        {"https://img.example/folder/", false},
        {"https://img.example/gold badge.png", false},
        {"https://img.example/gold%20badge.png", false},
        {"https://img.example:8443/a.png", false},
        {"https://user@img.example/a.png", false},
        {"https://img.example/a.png#top", false},
        {"https://img.example/a.png?x=%41", false},
        {"https://img.example/a.png?x=[1]", false},
        {"https://img.example:/a.png", false},
        {"https://[::1]/a.png", false},
        {"img.example/a.png", false},
        {"/relative/a.png", false},
        {"", false},
        {"https://", false},
        {"https:///a.png", false},
        {"https://img.example/caf\xC3\xA9.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(zova::achievements_detail::isUnchangedByURLEncoding(c.url), c.shortcut);
        // The encoder is compared only for a yes. A no merely sends the URL through the encoder,
        // so it is harmless even where the encoder would change nothing.
        if (c.shortcut) {
            EXPECT_EQ(zova::NUVStringAdditions::urlEncodedString(c.url), c.url);
        }
    }
}

// Generated URLs over the characters where the rules differ: wherever the shortcut keeps one,
// the encoder gives it back unchanged.
TEST(AchievementEncodedURLTest, GeneratedURLsNeverDisagree) {
    const std::string pieces[] = {"a", "Z", "9", "-", ".", "_", "~", "/", "//", ":", "@", "?", "=", "&", "#", "%",
                                  "%20", " ", "!", "$", "'", "(", ")", "*", "+", ",", ";", "[", "]", "..", "\xC3\xA9"};
    // The seed is fixed and the standard defines this generator's output, so a failing URL comes
    // up again on the next run.
    std::mt19937 random(20260101);
    int kept = 0;
    for (int n = 0; n < 5000; ++n) {
        std::string url = n % 2 ? "https://img.example" : "http://h";
        int length = static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) url += pieces[random() % std::size(pieces)];
        if (!zova::achievements_detail::isUnchangedByURLEncoding(url)) continue;
        ++kept;
        ASSERT_EQ(zova::NUVStringAdditions::urlEncodedString(url), url);
    }
    // Without this bound, a shortcut that refused everything would pass, since the loop would then
    // compare nothing.
    EXPECT_GT(kept, 500);
}

}  // namespace
