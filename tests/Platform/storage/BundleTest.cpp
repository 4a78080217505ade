/*
 * Covers reading a bundle's information list, finding its resources, choosing the main bundle and
 * looking up localized texts. Each test works on a folder inside a temporary container, fills it
 * with the files it needs and then opens it by path, as the main bundle or directly. The main
 * bundle's path, the device locale and the ZOVA_RESOURCES variable are shared by the whole
 * process, so the tests that change them also reset them. Lookups that find nothing are expected
 * to give an empty result or the fallback text.
 */
#include "Platform/storage/Bundle.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"
#include "tests/support/SourceTree.hpp"

namespace platform {
namespace {

// The container is a member, so its folder exists before SetUp and is removed after TearDown. The
// bundle sits one level below it, which leaves room for files outside the bundle.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = container.path() + "/App Resources";
        ASSERT_TRUE(FileManager::defaultManager().createDirectory(folder, false));
    }
    // Forgets the main bundle's path, so that a later test does not get a main bundle whose folder
    // is gone.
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
    // The flag comes back as a boolean value, not as text, after passing through the XML file.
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
    // Each pass first removes the list left by the pass before. The result is ignored because on
    // the first pass there is no file to remove. The last case parses well, but its root is a
    // string, so it counts as no information.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)FileManager::defaultManager().removeItem(folder + "/Info.plist");
        if (c.infoText) storagetest::writeText(folder + "/Info.plist", *c.infoText);
        auto bundle = Bundle::forPath(folder);
        // A folder without a usable list is still a bundle; only its information is empty.
        ASSERT_TRUE(bundle);
        EXPECT_TRUE(bundle->infoDictionary().empty());
        EXPECT_FALSE(bundle->shortVersionString());
        EXPECT_FALSE(bundle->bundleIdentifier());
    }
}

TEST_F(BundleTest, FindsResourcesInsideTheBundleOnly) {
    storagetest::writeText(folder + "/NUV-Environments.plist", "x");
    storagetest::writeText(folder + "/README", "x");
    // Lies beside the bundle folder, where ../secret with type txt would lead. The file really
    // exists, so getting nothing for it shows that the lookup refused and did not merely miss.
    storagetest::writeText(container.path() + "/secret.txt", "x");
    auto bundle = Bundle::forPath(folder);
    // An empty type means the name stands without a dot, as for README. An empty name gives
    // nothing, and a right name with the wrong type, such as json, does not match the plist.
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
    // The trailing slash is dropped, so the same folder gives the same bundlePath however it was
    // written.
    auto bundle = Bundle::forPath(folder + "/");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), folder);
}

TEST_F(BundleTest, MainBundleIsFoundThroughTheSettingThenTheSourceTree) {
    const char* old = std::getenv("ZOVA_RESOURCES");
    // Copied into a string at once, because the setenv calls below may invalidate the pointer from
    // getenv.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;

    ::setenv("ZOVA_RESOURCES", folder.c_str(), 1);
    // An empty path makes main() search again, this time with the setting pointing at the test
    // folder.
    Bundle::setMainPath("");
    EXPECT_EQ(Bundle::main()->bundlePath(), folder);
    // Found once: a later change of the setting does not move it.
    ::setenv("ZOVA_RESOURCES", "/elsewhere", 1);
    EXPECT_EQ(Bundle::main()->bundlePath(), folder);

    // No setting and no resources beside the test program: the source tree's resources.
    ::unsetenv("ZOVA_RESOURCES");
    // The search result is kept, so removing the setting is not enough: without this second reset
    // main() would still answer with the test folder.
    Bundle::setMainPath("");
    EXPECT_EQ(Bundle::main()->bundlePath(), zovatest::sourcePath("resources"));

    // If the variable was not set at the start, the unsetenv above has already left it that way.
    if (saved) ::setenv("ZOVA_RESOURCES", saved->c_str(), 1);
}

// The device's locale picks the table; a missing text falls back to the given value, then the key.
TEST_F(BundleTest, LocalizedStringsComeFromTheDeviceLanguagesTable) {
    // There is a folder for de_AT but none for de_DE, en_US or fr_FR. So de_DE falls back to de
    // and en_US to en, while fr_FR, with no French folder either, ends at en.
    for (const char* language : {"de", "de_AT", "en"})
        ASSERT_TRUE(FileManager::defaultManager().createDirectory(folder + "/" + language + ".lproj", false));
    storagetest::writeText(folder + "/de.lproj/Localizable.strings", "\"Cancel\" = \"Abbrechen\";\n");
    storagetest::writeText(folder + "/de_AT.lproj/Localizable.strings", "\"Cancel\" = \"Abbruch\";\n");
    storagetest::writeText(folder + "/en.lproj/Localizable.strings",
                           "\"Cancel\" = \"Cancel now\";\n\"Only English\" = \"Yes\";\n");
    // Gives the same key another text, so the answer shows which table was read. The name
    // ../en.lproj/Other would also resolve to this file, and getting the key Cancel instead of
    // Other table shows that such a path is not followed.
    storagetest::writeText(folder + "/en.lproj/Other.strings", "\"Cancel\" = \"Other table\";\n");
    struct Case {
        const char* locale;
        const char* key;
        const char* value;
        const char* table;
        const char* expected;
    };
    for (Case c : {Case{"de_DE", "Cancel", "", "Localizable", "Abbrechen"},
                   Case{"de_AT", "Cancel", "", "Localizable", "Abbruch"},
                   Case{"fr_FR", "Cancel", "", "Localizable", "Cancel now"},
                   // The device language's table answers alone, even without the key.
                   Case{"de_DE", "Only English", "", "Localizable", "Only English"},
                   Case{"en_US", "Only English", "", "Localizable", "Yes"},
                   Case{"en_US", "Missing", "", "Localizable", "Missing"},
                   Case{"en_US", "Missing", "Given", "Localizable", "Given"},
                   Case{"en_US", "Cancel", "", "Other", "Other table"},
                   Case{"en_US", "Cancel", "", "Absent", "Cancel"},
                   // A table name never leads out of the bundle.
                   Case{"en_US", "Cancel", "", "../en.lproj/Other", "Cancel"}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key + " " + c.table);
        Locale::setCurrent(c.locale);
        // Built after the locale is set and anew for each case, so no table kept from an earlier
        // locale can answer.
        Bundle bundle(folder);
        EXPECT_EQ(bundle.localizedString(c.key, c.value, c.table), c.expected);
    }
    // The current locale is shared, so without this later tests would run under en_US from the
    // last case.
    Locale::resetCurrent();
}

}  // namespace
}  // namespace platform
