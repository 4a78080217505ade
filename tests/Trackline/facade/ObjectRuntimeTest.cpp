/*
 * Drives the library by class and message names, with arguments and answers held in std::any. send
 * addresses a class and sendTo an object. An answer has two layers: an empty optional means that
 * the message was not answered, while an empty std::any inside it means that it was answered with
 * no value. The settings test changes static state of Trackline, so its steps depend on their
 * order.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/KeyedArchive.hpp"
#include "TestSupport.hpp"
#include "Trackline/facade/ObjectRuntime.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/UploadConfiguration.hpp"

namespace trackline {
namespace {

using ObjectRuntime::send;
using ObjectRuntime::sendTo;

// Unwraps an answer that must hold a value. std::any_cast needs the exact stored type and throws
// otherwise, so an answer stored as std::int64_t can't be read as int. A missing answer is
// reported first and then throws as well, because the empty std::any holds no T.
template <class T>
T result(const std::optional<std::any>& answer) {
    EXPECT_TRUE(answer);
    return std::any_cast<T>(answer.value_or(std::any{}));
}

TEST(ObjectRuntimeTest, LoggingByName) {
    test::ConsoleCapture console;
    const TextAttributes attributes{{"evtLabel", "l"}};
    // The {} at the end of the list is an empty std::any, the way to pass an absent argument.
    EXPECT_TRUE(send("Trackline", "logEventWithType:attributes:customAttributes:", {std::string("tap"), attributes, {}}));
    EXPECT_TRUE(send("Trackline", "logEvent:attributes:customAttributes:",
                     {std::int64_t{1}, attributes, platform::Dictionary{{"k", 1}}}));
    EXPECT_TRUE(send("Trackline", "logJSONEventWithType:attributes:customJSONAttributes:",
                     {std::string("tap"), attributes, std::string("{}")}));
    // Event numbers are accepted as a plain int as well as std::int64_t. 8 is still an event type,
    // while 9 below is not.
    EXPECT_TRUE(send("Trackline", "logJSONEvent:attributes:customJSONAttributes:", {8, attributes, {}}));
    EXPECT_EQ(console.lines().size(), 4u);

    // A number outside the event types drops the event; a wrong argument type is not answered.
    console.clear();
    EXPECT_TRUE(send("Trackline", "logEvent:attributes:customAttributes:", {std::int64_t{9}, attributes, {}}));
    EXPECT_TRUE(send("Trackline", "logJSONEvent:attributes:customJSONAttributes:", {-1, attributes, {}}));
    EXPECT_FALSE(send("Trackline", "logEvent:attributes:customAttributes:", {std::string("1"), attributes, {}}));
    EXPECT_FALSE(send("Trackline", "logEventWithType:attributes:customAttributes:", {std::string("t"), 5, {}}));
    EXPECT_FALSE(send("Trackline", "noSuchMessage"));
    EXPECT_FALSE(send("NoSuchClass", "shared"));
    // The two events with numbers out of range left no line although their messages were answered,
    // so an answer alone doesn't show that an event was logged.
    EXPECT_TRUE(console.lines().empty());
}

TEST(ObjectRuntimeTest, SettingsByName) {
    EXPECT_TRUE(send("Trackline", "setIsEnabled:", {false}));
    EXPECT_FALSE(Trackline::isEnabled());
    EXPECT_FALSE(result<bool>(send("Trackline", "isEnabled")));
    send("Trackline", "setIsEnabled:", {true});
    // consoleOutput and showOutput name the same setting: what is set through one is read through
    // the other, in both directions.
    send("Trackline", "setConsoleOutput:", {false});
    EXPECT_FALSE(result<bool>(send("Trackline", "showOutput")));
    send("Trackline", "setShowOutput:", {true});
    EXPECT_TRUE(result<bool>(send("Trackline", "consoleOutput")));

    EXPECT_TRUE(send("Trackline", "setPageParent:", {std::string("Parent")}));
    EXPECT_EQ(result<std::string>(send("Trackline", "pageParent")), "Parent");
    send("Trackline", "setPageParent:", {std::any{}});
    // The arrow looks at the std::any inside the optional: the message is answered, but the page
    // parent is gone. Without has_value the line would test for an unanswered message instead.
    EXPECT_FALSE(send("Trackline", "pageParent")->has_value());

    auto info = result<std::shared_ptr<ApplicationInfo>>(
        send("ApplicationInfo", "initWithAppName:appId:bizArea:bizAreaId:", {{}, std::string("a"), std::string("b"), std::string("c")}));
    EXPECT_TRUE(send("Trackline", "setAppInfo:", {info}));
    // Compares pointers, not fields: the setting keeps the very object that was passed in.
    EXPECT_EQ(Trackline::appInfo(), info);
    EXPECT_EQ(result<std::string>(sendTo(info, "appId")), "a");
    send("Trackline", "setAppInfo:", {std::any{}});
    EXPECT_EQ(Trackline::appInfo(), nullptr);

    EXPECT_EQ(result<std::shared_ptr<Environment>>(send("Trackline", "environment")), Trackline::environment());
    const auto shared = result<std::shared_ptr<Trackline>>(send("Trackline", "shared"));
    EXPECT_EQ(shared.get(), &Trackline::shared());
    EXPECT_EQ(result<std::string>(sendTo(shared, "authenticationToken")), "");
}

TEST(ObjectRuntimeTest, RecordsByName) {
    auto authentication = result<std::shared_ptr<Authentication>>(
        send("Authentication", "initWithUserId:authenticationToken:userLogOnTime:", {std::string("u"), std::string("t"), {}}));
    EXPECT_EQ(result<std::string>(sendTo(authentication, "userId")), "u");
    EXPECT_EQ(result<std::string>(sendTo(authentication, "authenticationToken")), "t");
    EXPECT_FALSE(sendTo(authentication, "userLogOnTime")->has_value());

    // Archiving through the messages reads back through them.
    const ApplicationInfo info("n", "a", "b", "c");
    platform::KeyedArchiver archiver;
    EXPECT_TRUE(sendTo(std::make_shared<ApplicationInfo>(info), "encodeWithCoder:", {&archiver}));
    // Built only after the encode message, since it takes the fields that the archiver has
    // collected by then.
    const platform::KeyedUnarchiver unarchiver(archiver.fields());
    // std::any matches pointer types exactly, so the cast spells out the pointer to const that the
    // message takes. Only an address is passed, so the unarchiver has to live through the call.
    auto back = result<std::shared_ptr<ApplicationInfo>>(
        send("ApplicationInfo", "initWithCoder:", {static_cast<const platform::KeyedUnarchiver*>(&unarchiver)}));
    EXPECT_EQ(back->appName(), "n");
    EXPECT_EQ(back->bizAreaId(), "c");

    auto configuration =
        result<std::shared_ptr<UploadConfiguration>>(send("UploadConfiguration", "initWithSeconds:eventsCount:", {3, 600}));
    // The count went in as an int and is answered as std::int64_t.
    EXPECT_EQ(result<std::int64_t>(sendTo(configuration, "eventsCount")), 600);
    EXPECT_FALSE(sendTo(configuration, "uploadPath")->has_value());
    sendTo(configuration, "setUploadPath:", {std::string("https://x")});
    EXPECT_EQ(configuration->uploadPath(), "https://x");
    EXPECT_FALSE(sendTo(configuration, "frequency"));  // not reachable by name
    EXPECT_EQ(result<std::shared_ptr<UploadConfiguration>>(send("UploadConfiguration", "defaultConfiguration")),
              UploadConfiguration::defaultConfiguration());
    // The class and its objects answer the same message name differently: the class gives the test
    // path, an object the path set on it.
    EXPECT_EQ(result<std::string>(send("UploadConfiguration", "uploadPath")), UploadConfiguration::testUploadPath());

    auto environment = result<std::shared_ptr<Environment>>(send("Environment", "init"));
    EXPECT_EQ(result<std::string>(sendTo(environment, "uploadPath")), "no such path");
    EXPECT_TRUE(sendTo(environment, "setEndpoint:", {std::int64_t{2}}));
    EXPECT_EQ(result<std::int64_t>(sendTo(environment, "endpoint")), 2);
    // 2 is Endpoint::prod, and 3 lies outside the endpoints. Unlike an event number out of range,
    // it leaves the message unanswered, and the endpoint set before stays.
    EXPECT_FALSE(sendTo(environment, "setEndpoint:", {std::int64_t{3}}));
    EXPECT_EQ(environment->endpoint(), Endpoint::prod);
}

}  // namespace
}  // namespace trackline
