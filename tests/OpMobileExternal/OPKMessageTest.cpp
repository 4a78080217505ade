/*
 * Checks the request and response messages and the value boxes that carry their settings. A box
 * can be unset or set to none, and the tests keep these two apart by counting how often get calls
 * its block. The table tests trace each row by name and build their own objects, so they share no
 * changing state and need no order.
 */
#include "OpMobileExternal/OPKMessage.hpp"

#include <gtest/gtest.h>

#include "OpMobileExternal/OPKValue.hpp"
#include "Platform/maker/KlTrelbyIDAuthentication.hpp"

namespace {

using opmobile::OPKObject;

TEST(OPKMessageTest, AFreshRequestHasItsDefaults) {
    auto request = opmobile::OPKRequest::authenticationRequest();
    ASSERT_TRUE(request);
    // The inline sign-in tests replace this default with 0 before they authenticate.
    EXPECT_EQ(request->authenticationType(), 2);
    EXPECT_EQ(request->keyloomInteractivity(), 1);
    EXPECT_EQ(request->accessLevel(), 1u);
    EXPECT_FALSE(request->userNameFieldEditable());
    EXPECT_FALSE(request->serviceIdentifiers());
    EXPECT_FALSE(request->canUsePollex());
    EXPECT_EQ(request->serviceType(), 0u);
    EXPECT_EQ(request->authenticationResultType(), 0);
    EXPECT_FALSE(request->error());
    EXPECT_FALSE(request->keyloomResponse());
    // Each call makes its own message.
    request->setRealm("r");
    EXPECT_FALSE(opmobile::OPKRequest::authenticationRequest()->realm());
}

TEST(OPKMessageTest, ButtonTargetsKeepTheTargetAndTheSelectorsName) {
    auto request = opmobile::OPKRequest::authenticationRequest();
    auto target = std::make_shared<int>(7);
    request->setSecondaryButtonTarget(target, "cancel:");
    request->setTertiaryButtonTarget(OPKObject(), std::nullopt);
    EXPECT_EQ(request->secondaryAction(), "cancel:");
    // The pointer form of any_cast answers null instead of throwing when the held type differs, so
    // the next check proves the target kept its exact type. The comparison after it is between
    // pointers: it must be the same object, not an equal copy.
    auto* kept = std::any_cast<std::shared_ptr<int>>(&request->secondaryTarget());
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, target);
    EXPECT_FALSE(request->tertiaryTarget().has_value());
    EXPECT_FALSE(request->tertiaryAction());
}

TEST(OPKMessageTest, AccountResultsAnswerOnlyWhatTheyHold) {
    using platform::Dictionary;
    const Dictionary tokens{{"com.zova.app", "service-token"}};
    // The last two fields are the expected answers, where nullopt means the response must answer
    // none. Results of nullopt stand for no dictionary at all, as opposed to an empty one.
    struct Case {
        const char* name;
        std::optional<Dictionary> results;
        std::optional<std::string> altPDID;
        std::optional<std::string> token;
    };
    // The two answers are independent: the "no token dictionary" row still gives its "001". The
    // "wrong type" row puts a text where a dictionary belongs, and the lookup has to answer none
    // rather than fail.
    for (const Case& c :
         {Case{"no results", std::nullopt, std::nullopt, std::nullopt},
          Case{"empty results", Dictionary{}, std::nullopt, std::nullopt},
          Case{"no token dictionary", Dictionary{{platform::KlAuthenticationAlternatePDIDKey, "001"}}, "001", std::nullopt},
          Case{"other service only",
               Dictionary{{platform::KlAuthenticationKramTokenKey, Dictionary{{"com.other", "x"}}}}, std::nullopt,
               std::nullopt},
          Case{"token dictionary of the wrong type", Dictionary{{platform::KlAuthenticationKramTokenKey, "flat"}},
               std::nullopt, std::nullopt},
          Case{"both", Dictionary{{platform::KlAuthenticationAlternatePDIDKey, "001"}, {platform::KlAuthenticationKramTokenKey, tokens}},
               "001", "service-token"}}) {
        SCOPED_TRACE(c.name);
        opmobile::OPKKeyloomResponseObject response(c.results);
        EXPECT_EQ(response.altPDID(), c.altPDID);
        EXPECT_EQ(response.serviceTokenForIdentifier("com.zova.app"), c.token);
    }
}

// What get hands its block, per box: not called at all, called with none, or with a value.
TEST(OPKValueTest, GetCallsTheBlockOnlyForSetBoxes) {
    // The none field says whether the block was handed an empty value, so it means something only
    // when calls is 1. Rows that expect no call keep it false.
    struct Case {
        const char* name;
        std::shared_ptr<const opmobile::OPKValue> box;
        bool set;
        int calls;
        bool none;
    };
    // False and 0 count as set values and reach the block, while a string or object made from
    // nothing is also set but hands over none.
    const Case cases[] = {
        {"plain", std::make_shared<opmobile::OPKValue>(), false, 0, false},
        {"empty", opmobile::OPKEmptyValue::emptyValue(), false, 0, false},
        {"string", std::make_shared<opmobile::OPKStringValue>("text"), true, 1, false},
        {"string from none", std::make_shared<opmobile::OPKStringValue>(std::nullopt), true, 1, true},
        {"bool", std::make_shared<opmobile::OPKBoolValue>(false), true, 1, false},
        {"integer", std::make_shared<opmobile::OPKIntegerValue>(0), true, 1, false},
        {"object", std::make_shared<opmobile::OPKObjectValue>(std::make_shared<int>(1)), true, 1, false},
        {"null object", std::make_shared<opmobile::OPKObjectValue>(platform::Value()), true, 1, true},
        {"selector", std::make_shared<opmobile::OPKSelectorValue>("cancel:"), true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->isSet(), c.set);
        // Counting, rather than setting a flag, also catches a box that calls its block twice.
        int calls = 0;
        bool none = false;
        c.box->get([&](const OPKObject& value) {
            ++calls;
            none = !value.has_value();
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(none, c.none);
    }
    // Compares the pointers: both calls must answer one shared instance.
    EXPECT_EQ(opmobile::OPKEmptyValue::emptyValue(), opmobile::OPKEmptyValue::emptyValue());
}

TEST(OPKValueTest, TypedBoxesHoldNumbersAndNames) {
    std::optional<bool> flag;
    // The box is a temporary that dies at the end of this statement, so the block has to run
    // inside get. The optional starts empty, which tells a block that never ran from one that was
    // handed false.
    opmobile::OPKBoolValue(true).get([&](const OPKObject& v) { flag = opmobile::opkBool(v); });
    EXPECT_EQ(flag, true);
    std::optional<std::int64_t> number;
    opmobile::OPKIntegerValue(-3).get([&](const OPKObject& v) { number = opmobile::opkInteger(v); });
    EXPECT_EQ(number, -3);
    std::optional<std::string> name;
    opmobile::OPKSelectorValue("cancel:").get([&](const OPKObject& v) { name = opmobile::opkText(v); });
    EXPECT_EQ(name, "cancel:");
    // A number is not a text.
    opmobile::OPKIntegerValue(5).get([&](const OPKObject& v) { name = opmobile::opkText(v); });
    EXPECT_FALSE(name);
}

}  // namespace
