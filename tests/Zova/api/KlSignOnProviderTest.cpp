/*
 * Checks the order in which the shared KlSignOnProvider answers: scripted answers first, one for
 * each call, then the configured demo account, and after a reset an error that there is no
 * account. The signIn helper turns the callback into a returned Answer.
 */
#include <gtest/gtest.h>

#include "ApiTestSupport.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/maker/KlTrelbyIDSession.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace apitest {
namespace {

using platform::KlSignOnProvider;

KlSignOnProvider::Answer signIn(const std::optional<std::string>& userName) {
    std::optional<KlSignOnProvider::Answer> answer;
    KlSignOnProvider::shared().signIn(userName, [&](const KlSignOnProvider::Answer& given) {
        EXPECT_TRUE(platform::isMainThread());
        answer = given;
    });
    EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
    // Without an answer the wait has already failed the test, and the empty Answer lets the caller
    // go on.
    return answer.value_or(KlSignOnProvider::Answer{});
}

TEST(KlSignOnProviderTest, ScriptsAnswerInTurnThenTheDemoAccount) {
    auto& provider = KlSignOnProvider::shared();
    // The provider is shared, so scripts left over from another test would be answered before
    // these.
    provider.reset();
    platform::KlTrelbyIDSession::setSignedInAccountToken(std::nullopt);
    provider.scriptToken("tok-1");
    provider.scriptError(-7010);
    provider.scriptCancel();
    provider.configureDemoAccount("demo@zova.example", "demo-token");

    auto first = signIn("asked@zova.example");
    EXPECT_EQ(first.token, "tok-1");
    EXPECT_EQ(first.userName, "asked@zova.example");
    EXPECT_FALSE(first.errorCode);
    EXPECT_EQ(platform::KlTrelbyIDSession::signedInAccountToken(), "tok-1");
    EXPECT_EQ(signIn(std::nullopt).errorCode, -7010);
    EXPECT_EQ(signIn(std::nullopt).errorCode, KlSignOnProvider::CancelledErrorCode);
    // The three scripts are used up now, so the fourth call reaches the demo account.
    auto demo = signIn(std::nullopt);
    EXPECT_EQ(demo.token, "demo-token");
    EXPECT_EQ(demo.userName, "demo@zova.example");

    provider.reset();
    auto none = signIn(std::nullopt);
    EXPECT_FALSE(none.token);
    EXPECT_EQ(none.errorCode, KlSignOnProvider::NoAccountErrorCode);
    platform::KlTrelbyIDSession::setSignedInAccountToken(std::nullopt);
}

}  // namespace
}  // namespace apitest
