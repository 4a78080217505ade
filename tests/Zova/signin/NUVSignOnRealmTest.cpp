/*
 * Checks which sign-on realm an environment name leads to: four exact names give the production
 * realm, and any other name or none gives the test realm.
 */
#include "Zova/signin/NUVSignOnRealm.hpp"

#include <gtest/gtest.h>

#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Zova/foundation/NUVCommon.hpp"

namespace {

using zova::NUVSignOnRealm;

TEST(NUVSignOnRealmTest, OnlyTheProductionLikeEnvironmentsSignOnInProduction) {
    auto production = opmobile::kOPKProductionRealm();
    auto test = opmobile::kOPKUATRealm();
    ASSERT_TRUE(production && test);
    // If the two realms were equal, the table below would pass whatever the mapping did.
    ASSERT_NE(*production, *test);
    struct Case {
        std::optional<std::string> environment;
        bool inProduction;
    };
    // Names match exactly: "prod" in lower case and "PROD " with a trailing blank both end in the
    // test realm.
    for (const Case& c : {Case{"PROD", true}, Case{"PROD-ETE", true}, Case{"PROD-KVB", true}, Case{"STAGING", true},
                          Case{"LOCAL", false}, Case{"UAT", false}, Case{"prod", false}, Case{"PROD ", false},
                          Case{"", false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.environment.value_or("(none)"));
        EXPECT_EQ(NUVSignOnRealm::realmForEnvironment(c.environment), c.inProduction ? production : test);
    }
    // The bundled environment is the local back end's: the test realm, which the wrapper takes
    // for its test environment.
    ASSERT_EQ(zova::NUVCommon::environment(), "LOCAL");
    EXPECT_EQ(NUVSignOnRealm::currentRealm(), test);
}

}  // namespace
