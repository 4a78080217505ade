/*
 * Checks how suggestedFilename() turns a reply's Content-Disposition header, or failing that its
 * URL, into one plain file name. Rows of a table pair a URL and an optional header with the
 * expected name; responseFor builds a response from a row without a network, and the test compares
 * the two.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/net/HTTPURLResponse.hpp"

namespace {

struct SuggestedNameCase {
    const char* url;
    const char* disposition;  // nullptr: no header
    std::optional<std::string> expected;
};

platform::HTTPURLResponse responseFor(const SuggestedNameCase& c) {
    platform::HTTPURLResponse response;
    // The parse result is dereferenced unchecked, so a url in the table has to be one that parses.
    response.url = *platform::URL::parse(c.url);
    response.statusCode = 200;
    if (c.disposition) response.allHeaderFields.emplace_back("Content-Disposition", c.disposition);
    return response;
}

TEST(PlatformHTTPURLResponse, SuggestedFilenameIsOnePlainName) {
    // A name in the header that proves unusable gives nullopt, with no fallback to index.zip from
    // the URL. Percent escapes are decoded before the path is cut off: ..%2F..%2Fx.zip becomes
    // ../../x.zip and then x.zip.
    const SuggestedNameCase cases[] = {
        {"http://h/p/index.zip", "attachment; filename=\"help.zip\"", "help.zip"},
        {"http://h/p/index.zip", "attachment; filename=help.zip", "help.zip"},
        {"http://h/p/index.zip", "attachment;filename = \"a;b.zip\" ; size=3", "a;b.zip"},
        {"http://h/p/index.zip", "ATTACHMENT; FILENAME=\"Up.zip\"", "Up.zip"},
        {"http://h/p/index.zip", "attachment; filename=\"plain.zip\"; filename*=UTF-8''caf%C3%A9.zip", "caf\xC3\xA9.zip"},
        {"http://h/p/index.zip", "attachment; filename=\"in \\\"quotes\\\".zip\"", "in \"quotes\".zip"},
        // Only the last component of a name that carries a path, and never a climb.
        {"http://h/p/index.zip", "attachment; filename=\"../../evil.zip\"", "evil.zip"},
        {"http://h/p/index.zip", "attachment; filename=\"..\\\\..\\\\evil.zip\"", "evil.zip"},
        {"http://h/p/index.zip", "attachment; filename*=UTF-8''..%2F..%2Fx.zip", "x.zip"},
        {"http://h/p/index.zip", "attachment; filename=\"../\"", std::nullopt},
        {"http://h/p/index.zip", "attachment; filename=\"..\"", std::nullopt},
        {"http://h/p/index.zip", "attachment; filename=\".\"", std::nullopt},
        {"http://h/p/index.zip", "attachment; filename=\"\"", std::nullopt},
        {"http://h/p/index.zip", "attachment; filename*=UTF-8''a%0Ab.zip", std::nullopt},
        // Without a name in the header, the URL's last component.
        {"http://h/p/TOS.zip", nullptr, "TOS.zip"},
        {"http://h/p/TOS.zip?x=1", "inline", "TOS.zip"},
        {"http://h/p/my%20file.zip", nullptr, "my file.zip"},
        {"http://h/p/..%2Fx.zip", nullptr, "x.zip"},
        {"http://h/", nullptr, std::nullopt},
        {"http://h", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        // A null disposition is shown as "(none)", because appending a null pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string(c.url) + " | " + (c.disposition ? c.disposition : "(none)"));
        EXPECT_EQ(responseFor(c).suggestedFilename(), c.expected);
    }
}

}  // namespace
