// Mail links leave the app through the same handler program as web pages: with a recipient they
// can be opened, and the address reaches the program as one argument, whatever it holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace externalurlopenermailtest {

using platform::ExternalURLOpener;

TEST(ExternalURLOpenerMailTest, AMailLinkWithARecipientCanBeOpened) {
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"mailto:team@example.com", true},
        {"MAILTO:team@example.com?subject=Hello%20there", true},
        {"mailto:a@example.com,b@example.com", true},
        {"mailto:team@example.com?subject=Hello%20there&body=a;b", true},
        {"mailto:", false},
        {"mailto:?subject=nobody", false},
        {"mailtox:team@example.com", false},
        {"sms:+15550100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ExternalURLOpener::canOpen(c.address), c.opens);
    }
}

TEST(ExternalURLOpenerMailTest, TheAddressReachesTheHandlerAsOneArgumentNeverThroughAShell) {
    platform::TemporaryContainer container;
    std::string record = container.path() + "/opened.txt";
    std::string handler = container.path() + "/handler.sh";
    std::string script = "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + record + "'\n";
    ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
    ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
    // A shell would end the command at "&" and again at ";", leaving the handler a piece.
    const std::string address = "mailto:team@example.com?subject=Hello%20there&body=a;b";
    EXPECT_TRUE(ExternalURLOpener::open(address));
    auto opened = [&] {
        auto bytes = platform::readFile(record);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !opened().empty(); }, 10));
    unsetenv("ZOVA_URL_HANDLER");
    EXPECT_EQ(opened(), "1|" + address + "\n");
}

}  // namespace externalurlopenermailtest
