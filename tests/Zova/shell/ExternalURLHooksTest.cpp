/*
 * Checks two ends of the app's URL handling: the hooks that lead the application's open and
 * can-open calls to the external opener, and the property list in the resources folder that
 * declares schemes and icons. The first test changes process-wide state and undoes it at its end;
 * the second only reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/shell/ExternalURLHooks.hpp"
#include "tests/support/SourceTree.hpp"

namespace externalurlhookstest {

using platform::ExternalURLOpener;

// A value that is not an array gives an empty list, and an item that is not text leaves a
// placeholder, so a malformed entry breaks the comparison instead of vanishing from it.
std::vector<std::string> texts(const platform::Value& value) {
    std::vector<std::string> out;
    if (const auto* items = value.array())
        for (const auto& item : *items) out.push_back(item.textValue().value_or("<not text>"));
    return out;
}

TEST(ExternalURLHooksTest, TheApplicationOpensAndAsksThroughTheExternalOpener) {
    ExternalURLOpener::setInstalledURLSchemes(std::vector<std::string>{"zovapublic"});
    ExternalURLOpener::resetInstalledAppOpens();
    zova::installExternalURLHooks();
    auto app = std::make_shared<platform::Application>();
    EXPECT_TRUE(app->canOpenURL("zovapublic://helloworld"));
    EXPECT_FALSE(app->canOpenURL("zovaenterprise://helloworld"));
    EXPECT_TRUE(app->canOpenURL("https://store.example/zova"));
    EXPECT_FALSE(app->canOpenURL(ExternalURLOpener::AppSettingsURL));
    app->openURL("zovapublic://helloworld");
    // Opening a scheme that is not installed must leave no record, which is why the list below
    // holds one link after two calls.
    app->openURL("zovaenterprise://helloworld");
    EXPECT_EQ(ExternalURLOpener::installedAppOpens(), std::vector<std::string>{"zovapublic://helloworld"});

    ExternalURLOpener::setInstalledURLSchemes(std::nullopt);
    ExternalURLOpener::resetInstalledAppOpens();
    // The hooks are static and would otherwise stay in force for later tests.
    platform::Application::externalOpenerHook().reset();
    platform::Application::externalCanOpenHook().reset();
}

TEST(AppInformationFileTest, DeclaresTheAppsSchemeTheTwoEditionSchemesItQueriesAndAnIconThatExists) {
    auto bundle = platform::Bundle::forPath(zovatest::sourcePath("resources"));
    ASSERT_TRUE(bundle);
    const auto& info = bundle->infoDictionary();
    EXPECT_EQ(texts(info["ApplicationQueriesSchemes"]), (std::vector<std::string>{"zovapublic", "zovaenterprise"}));
    std::vector<std::string> schemes;
    if (const auto* types = info["BundleURLTypes"].array())
        for (const auto& type : *types)
            for (const auto& scheme : texts(type["BundleURLSchemes"])) schemes.push_back(scheme);
    EXPECT_EQ(schemes, std::vector<std::string>{"zova"});
    auto files = texts(info["BundleIcons"]["BundlePrimaryIcon"]["BundleIconFiles"]);
    ASSERT_FALSE(files.empty());
    // The icon name is listed without scale or extension, so the last listed name is looked up as
    // it stands and with each scale suffix.
    for (const char* scale : {"", "@2x", "@3x"})
        EXPECT_TRUE(bundle->pathForResource(files.back() + scale, "png")) << files.back() << scale;
    EXPECT_EQ(bundle->bundleIdentifier(), "com.zova.app");
}

}  // namespace externalurlhookstest
