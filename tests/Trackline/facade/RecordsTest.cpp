/*
 * Checks the records an app describes itself with, the facts read from the device, and the search
 * for the topmost screen and its title. ApplicationInfo is archived and read back, also from
 * archives with missing or mistyped fields. The screen search runs first on a tree of TestScreen
 * nodes, where each link is set by hand, and then on the toolkit's own controllers in a key
 * window. The device and application objects are shared by the whole process, so the tests that
 * change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/model/Device.hpp"
#include "Trackline/model/ApplicationTracking.hpp"
#include "Trackline/support/BundleFacts.hpp"

namespace trackline {
namespace {

// An archive written by hand, to make the records a reader may meet.
struct HandWritten : platform::Archivable {
    platform::Dictionary fields;
    // Gives the archive the class name of ApplicationInfo, so that reading it back makes an
    // ApplicationInfo out of these fields.
    std::string archiveClassName() const override { return ApplicationInfo::ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        // Writes the fields just as the test set them, which lets a key be missing or hold the
        // wrong type.
        for (const auto& [key, value] : fields) coder.encode(key, value);
    }
};

// Archives any record and reads it as an ApplicationInfo. The class is registered before each
// read, so no test depends on another having done it. Fields that can't be used give a null
// pointer, not an exception.
std::shared_ptr<ApplicationInfo> readBack(const platform::Archivable& record) {
    ApplicationInfo::registerArchiveClass();
    return platform::KeyedArchive::unarchiveObjectOfClass<ApplicationInfo>(platform::KeyedArchive::archivedData(record));
}

TEST(ApplicationInfoTest, ArchiveRoundTrip) {
    const ApplicationInfo info("Zova Learn", "app-7", "Retail", "42");
    const auto back = readBack(info);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->appName(), "Zova Learn");
    EXPECT_EQ(back->appId(), "app-7");
    EXPECT_EQ(back->bizArea(), "Retail");
    EXPECT_EQ(back->bizAreaId(), "42");
}

// The bundle name stands in for a name that is absent, whether in the constructor or in the
// archive, and also for an archived name of the wrong type, such as the number 5.
TEST(ApplicationInfoTest, AbsentNameIsTheBundleName) {
    EXPECT_EQ(ApplicationInfo(std::nullopt, "a", "b", "c").appName(), bundleName());
    EXPECT_EQ(ApplicationInfo(std::string(), "a", "b", "c").appName(), "");

    HandWritten noName;
    noName.fields = {{"appId", "a"}, {"bizArea", "b"}, {"bizAreaId", "c"}};
    auto back = readBack(noName);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->appName(), bundleName());

    HandWritten numberName;
    numberName.fields = {{"appName", 5}, {"appId", "a"}, {"bizArea", "b"}, {"bizAreaId", "c"}};
    back = readBack(numberName);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->appName(), bundleName());
}

TEST(ApplicationInfoTest, UnusableFieldsGiveNoRecord) {
    // Unlike the name, the other three fields have no fallback. A number as bizArea, a missing
    // appId or a missing bizAreaId each spoils the whole record.
    const platform::Dictionary broken[] = {
        {{"appName", "n"}, {"appId", "a"}, {"bizArea", 3}, {"bizAreaId", "c"}},
        {{"appName", "n"}, {"bizArea", "b"}, {"bizAreaId", "c"}},
        {{"appName", "n"}, {"appId", "a"}, {"bizArea", "b"}},
    };
    for (const auto& fields : broken) {
        HandWritten record;
        record.fields = fields;
        EXPECT_EQ(readBack(record), nullptr);
    }
}

TEST(AuthenticationTest, KeepsItsTexts) {
    const Authentication without("u1", "t1", std::nullopt);
    EXPECT_EQ(without.userId(), "u1");
    EXPECT_EQ(without.authenticationToken(), "t1");
    EXPECT_EQ(without.userLogOnTime(), std::nullopt);
    // The text is kept as given, with the spaces at both ends.
    EXPECT_EQ(Authentication("u", "t", " 09:00 ").userLogOnTime(), " 09:00 ");
}

class DeviceFactsTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so that neither the changed device nor the environment
    // variable reaches the next one.
    void TearDown() override {
        platform::Device::current().reset();
        unsetenv("SIMULATOR_MODEL_IDENTIFIER");
    }
};

TEST_F(DeviceFactsTest, MachineFieldSkipsZeroBytes) {
    // The lengths are passed because a plain literal would end at its first zero byte. In
    // "A\0B\0C" the zero bytes are skipped and the text goes on after them, which gives "ABC".
    EXPECT_EQ(MOVOSDetails::machineText(std::string("AB\0\0\0", 5)), "AB");
    EXPECT_EQ(MOVOSDetails::machineText(std::string("A\0B\0C", 5)), "ABC");
    EXPECT_EQ(MOVOSDetails::machineText(std::string("x\xE9", 2)), "x\xC3\xA9");  // Latin-1 é as UTF-8

    // The path the app takes: the kernel's whole field, not its text up to the first zero byte.
    const auto field = [](std::string_view bytes) {
        std::string whole(bytes);
        // Fills the field with zero bytes up to 256: the six bytes of "ar\0m64" are followed by
        // 250 more, and the model is still "arm64".
        whole.resize(256, '\0');
        return whole;
    };
    const std::pair<std::string, std::string> fields[] = {
        {field(std::string_view("AB", 2)), "AB"},
        {field(std::string_view("ar\0m64", 6)), "arm64"},
        {field(std::string_view("\0\0x86\0_64", 9)), "x86_64"},
        {field(""), ""},
    };
    for (const auto& [raw, model] : fields) {
        // The first Device is the toolkit's, the second the library's, which reads from it. The
        // model is worked out at each call; a value kept from the first round would fail the
        // second.
        platform::Device::current().setMachineField(raw);
        EXPECT_EQ(Device::current().modelIdentifier(), model);
    }
    platform::Device::current().setMachineField(field(std::string_view("ar\0m64", 6)));
    setenv("SIMULATOR_MODEL_IDENTIFIER", "", 1);
    EXPECT_EQ(Device::current().modelIdentifier(), "");
    // The variable goes before the machine field: the field still reads as "arm64" here, but the
    // answer is "Phone15,2".
    setenv("SIMULATOR_MODEL_IDENTIFIER", "Phone15,2", 1);
    EXPECT_EQ(Device::current().modelIdentifier(), "Phone15,2");
}

TEST_F(DeviceFactsTest, VersionAndScreen) {
    EXPECT_EQ(Device::current().osVersionText(16, 4, 1), "16.4.1");
    EXPECT_EQ(Device::current().osVersionText(17, 0, 0), "17.0.0");
    // Fractions are cut off, not rounded: rounding would give 376 and 813 instead of 375 and 812.
    platform::Device::current().setMainScreenSize({375.5, 812.9});
    EXPECT_EQ(Device::current().screenDimension(), "375-812");

    struct Case {
        const char* text;
        std::int64_t major, minor, patch;
    };
    // Up to three numbers are read between dots, and what follows them is ignored, so
    // "6.1.0-18-amd64" gives 6, 1, 0. A missing part counts as 0, as in "17.0", and so does text
    // without a number.
    const Case versions[] = {{"6.1.0-18-amd64", 6, 1, 0}, {"17.0", 17, 0, 0}, {"16.4.1", 16, 4, 1}, {"", 0, 0, 0}, {"x", 0, 0, 0}};
    for (const auto& c : versions) {
        const auto v = Device::parseSystemVersion(c.text);
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
    }
    platform::Device::current().setSystemVersion("5.10.2-generic");
    // The minor part is read as a whole number, 10, and not digit by digit.
    EXPECT_EQ(Device::systemVersion().minor, 10);
}

// A screen of the test tree.
struct TestScreen : ScreenNode {
    Container kind = Container::none;
    // The tests set visible on navigation containers, selected on tab containers, and presented on
    // a screen that shows another over itself.
    std::shared_ptr<ScreenNode> visible, selected, presented;
    std::optional<std::string> ownTitle, itemTitle;

    Container screenContainer() const override { return kind; }
    std::shared_ptr<ScreenNode> visibleScreen() const override { return visible; }
    std::shared_ptr<ScreenNode> selectedScreen() const override { return selected; }
    std::shared_ptr<ScreenNode> presentedScreen() const override { return presented; }
    std::optional<std::string> screenTitle() const override { return ownTitle; }
    std::optional<std::string> navigationItemTitle() const override { return itemTitle; }
};

// Makes a plain screen; a test turns it into a container by setting kind. The two titles are
// separate because the item's title counts only when the screen has none of its own.
std::shared_ptr<TestScreen> screen(std::optional<std::string> title, std::optional<std::string> item = std::nullopt) {
    auto s = std::make_shared<TestScreen>();
    s->ownTitle = std::move(title);
    s->itemTitle = std::move(item);
    return s;
}

TEST(TopmostScreenTest, WalksContainersAndPresentations) {
    auto tabs = screen("Tabs");
    tabs->kind = ScreenNode::Container::tab;
    auto navigation = screen("Nav");
    navigation->kind = ScreenNode::Container::navigation;
    auto visible = screen(std::nullopt, "Item title");
    navigation->visible = visible;
    tabs->selected = navigation;

    // The walk goes from the tabs to the selected navigation and on to its visible screen. That
    // screen has no title of its own, so its item's title is the answer; the titles "Tabs" and
    // "Nav" are passed over.
    EXPECT_EQ(currentPageTitle(tabs), "Item title");
    visible->ownTitle = "";
    EXPECT_EQ(currentPageTitle(tabs), "");  // an empty title is a title
    auto alert = screen("Alert");
    // The search doesn't stop at the visible screen but goes on to what it presents, so the alert
    // now gives the title.
    visible->presented = alert;
    EXPECT_EQ(currentPageTitle(tabs), "Alert");
    EXPECT_EQ(ApplicationTracking::topViewController(tabs), alert);

    // A tab container without a selection goes on as a screen: to what it presents, or itself.
    auto bareTabs = screen("Bare");
    bareTabs->kind = ScreenNode::Container::tab;
    EXPECT_EQ(currentPageTitle(bareTabs), "Bare");
    // The presented screen has no title at all, and the answer is none: the search doesn't go back
    // to "Bare" for one.
    bareTabs->presented = screen(std::nullopt);
    EXPECT_EQ(currentPageTitle(bareTabs), std::nullopt);

    // A navigation container without a visible screen gives none.
    auto emptyNavigation = screen("Empty");
    emptyNavigation->kind = ScreenNode::Container::navigation;
    EXPECT_EQ(ApplicationTracking::topViewController(emptyNavigation), nullptr);
    EXPECT_EQ(currentPageTitle(emptyNavigation), std::nullopt);
    EXPECT_EQ(currentPageTitle(nullptr), std::nullopt);
}

// Holds only while no shared application is set, which is one reason why the next test takes its
// own away at the end.
TEST(TopmostScreenTest, NoApplicationWindowYet) { EXPECT_EQ(currentPageTitle(), std::nullopt); }

TEST(TopmostScreenTest, TheToolkitsKeyWindowAnswersTheRootAndItsControllersAreTheScreens) {
    auto app = std::make_shared<platform::Application>();
    platform::Application::setShared(app);
    app->applyProfile(platform::DeviceProfile::phone());
    {
        // The block ends the test's own references to the window and its controllers before the
        // application is unset, so the last check runs with both gone.
        auto window = std::make_shared<platform::Window>();
        auto learn = std::make_shared<platform::ViewController>();
        learn->setTitle("Learn");
        auto navigation = platform::NavigationController::withRoot(learn);
        auto profile = std::make_shared<platform::ViewController>();
        profile->setTitle("Profile");
        auto tabs = std::make_shared<platform::TabBarController>();
        // The first controller is the selected one from the start, so the walk is tabs,
        // navigation, learn.
        tabs->setViewControllers({navigation, profile}, false);
        window->setRootViewController(tabs);
        EXPECT_EQ(ApplicationTracking::rootViewController(), nullptr) << "no key window yet";
        window->makeKeyAndVisible();
        EXPECT_EQ(ApplicationTracking::rootViewController(), tabs);
        EXPECT_EQ(currentPageTitle(), "Learn") << "the selected tab's navigation, then its top";

        auto lesson = std::make_shared<platform::ViewController>();
        // The title is set on the navigation item alone, which leaves the controller without one
        // and makes the item's title count.
        lesson->navigationItem()->setTitle("Lesson item");
        navigation->pushViewController(lesson, false);
        EXPECT_EQ(currentPageTitle(), "Lesson item") << "a controller without a title gives its item's";
        lesson->setTitle("");
        EXPECT_EQ(currentPageTitle(), "");
        auto sheet = std::make_shared<platform::ViewController>();
        sheet->setTitle("Sheet");
        lesson->present(sheet, false);
        EXPECT_EQ(currentPageTitle(), "Sheet") << "what the navigation's top presents is visible";
        sheet->dismiss(false);

        // Index 1 is the profile controller, which sits in the tabs without a navigation around
        // it. The pushed lesson stays on the other tab and no longer matters.
        tabs->setSelectedIndex(1);
        EXPECT_EQ(currentPageTitle(), "Profile");
        // Starts with a text so that the empty result can only have come from the thread. The join
        // makes sure that its write is done before the check reads it.
        std::optional<std::string> offMain = "unset";
        std::thread([&] { offMain = currentPageTitle(); }).join();
        EXPECT_EQ(offMain, std::nullopt) << "the toolkit answers on the main thread only";
    }
    platform::Application::setShared(nullptr);
    EXPECT_EQ(currentPageTitle(), std::nullopt) << "the window is gone";
}

}  // namespace
}  // namespace trackline
