#include "Platform/storage/Bundle.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"
#include "tests/support/SourceTree.hpp"

namespace platform {
namespace {

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = container.path() + "/App Resources";
        ASSERT_TRUE(FileManager::defaultManager().createDirectory(folder, false));
    }
    void TearDown() override { Bundle::setMainPath(""); }

    void writeInfo(const Dictionary& info) {
        ASSERT_TRUE(PropertyList::writeFile(folder + "/Info.plist", Value(info), PropertyList::Format::XML));
    }

    TemporaryContainer container;
    std::string folder;
};

TEST_F(BundleTest, ReadsTheInformationPropertyList) {
    writeInfo({{"CFBundleShortVersionString", "2.4.1"},
               {"BundleVersion", "2417"},
               {"BundleIdentifier", "com.example.zova"},
               {"BundleName", "Zova"},
               {"Tarvish_Disable_Swizzle", true}});
    Bundle::setMainPath(folder);
    auto bundle = Bundle::main();
    EXPECT_EQ(bundle->bundlePath(), folder);
    EXPECT_EQ(bundle->resourcePath(), folder);
    EXPECT_EQ(bundle->shortVersionString(), "2.4.1");
    EXPECT_EQ(bundle->buildVersion(), "2417");
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.zova");
    EXPECT_EQ(bundle->bundleName(), "Zova");
    EXPECT_EQ(bundle->infoDictionary()["Tarvish_Disable_Swizzle"], Value(true));
}

TEST_F(BundleTest, MissingOrUnusableInformationGivesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> infoText;  // nothing: no Info.plist
    } cases[] = {
        {"no file", std::nullopt},
        {"damaged file", "<?xml version=\"1.0\"?><plist><dict><key>CFBundle"},
        {"not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>1.0</string></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)FileManager::defaultManager().removeItem(folder + "/Info.plist");
        if (c.infoText) storagetest::writeText(folder + "/Info.plist", *c.infoText);
        auto bundle = Bundle::forPath(folder);
        ASSERT_TRUE(bundle);
        EXPECT_TRUE(bundle->infoDictionary().empty());
        EXPECT_FALSE(bundle->shortVersionString());
        EXPECT_FALSE(bundle->bundleIdentifier());
    }
}

TEST_F(BundleTest, FindsResourcesInsideTheBundleOnly) {
    storagetest::writeText(folder + "/NUV-Environments.plist", "x");
    storagetest::writeText(folder + "/README", "x");
    storagetest::writeText(container.path() + "/secret.txt", "x");
    auto bundle = Bundle::forPath(folder);
    struct Case {
        const char* name;
        const char* type;
        std::optional<std::string> expected;
    } cases[] = {
        {"NUV-Environments", "plist", folder + "/NUV-Environments.plist"},
        {"README", "", folder + "/README"},
        {"NUV-Environments", "json", std::nullopt},
        {"Missing", "plist", std::nullopt},
        {"", "plist", std::nullopt},
        {"../secret", "txt", std::nullopt},
        {"..", "", std::nullopt},
        {"secret", "../../secret.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.type);
        EXPECT_EQ(bundle->pathForResource(c.name, c.type), c.expected);
    }
}

TEST_F(BundleTest, ForPathNeedsAFolder) {
    EXPECT_FALSE(Bundle::forPath(folder + "/missing"));
    storagetest::writeText(folder + "/file", "x");
    EXPECT_FALSE(Bundle::forPath(folder + "/file"));
    auto bundle = Bundle::forPath(folder + "/");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), folder);
}

TEST_F(BundleTest, MainBundleIsFoundThroughTheSettingThenTheSourceTree) {
    const char* old = std::getenv("ZOVA_RESOURCES");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;

    ::setenv("ZOVA_RESOURCES", folder.c_str(), 1);
    Bundle::setMainPath("");
    EXPECT_EQ(Bundle::main()->bundlePath(), folder);
    // Found once: a later change of the setting does not move it.
    ::setenv("ZOVA_RESOURCES", "/elsewhere", 1);
    EXPECT_EQ(Bundle::main()->bundlePath(), folder);

    // No setting and no resources beside the test program: the source tree's resources.
    ::unsetenv("ZOVA_RESOURCES");
    Bundle::setMainPath("");
    EXPECT_EQ(Bundle::main()->bundlePath(), zovatest::sourcePath("resources"));

    if (saved) ::setenv("ZOVA_RESOURCES", saved->c_str(), 1);
}

}  // namespace
}  // namespace platform
