// The catalogue's root-controller screens show the main screen's tabs and badges, the tablet's
// split view and the downloading text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/ShellGallery.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace shellgallerytest {
namespace {

// Renders catalogue screens to image files in a scratch folder and checks the text description
// that comes back with each, so the assertions depend on content and state rather than pixels.
class ShellGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        roottest::container();
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("shell-gallery-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerShellGallery(platform::ScreenCatalogue::shared());
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        // The session is shared by the whole process, so a syncing flag or learner left set would
        // reach later tests.
        auto& session = zova::NUVAppSession::sharedSession();
        session.setSyncing(false);
        session.setLearnerDetails(nullptr);
        zova::NUVStoryboardAdditions::resetForTesting();
    }

    // Returns the screen's description, or an empty string if writing failed.
    std::string write(const std::string& name, const platform::DeviceProfile& profile,
                      platform::InterfaceOrientation orientation = platform::InterfaceOrientation::Portrait) {
        platform::ScreenCatalogue::Options options;
        options.profile = profile;
        options.orientation = orientation;
        platform::Error error;
        auto text = platform::ScreenCatalogue::shared().write(name, options, (folder / (name + ".png")).string(), &error);
        // EXPECT is used because ASSERT can't return from a function with a result; the empty text
        // then makes the callers' searches fail as well.
        EXPECT_TRUE(text) << error.localizedDescription();
        return text.value_or("");
    }
    std::filesystem::path folder;
};

TEST_F(ShellGalleryTest, TheMainScreenShowsItsTabsOnAPhoneAndTheSplitViewOnATablet) {
    auto phone = write("shell.main", platform::DeviceProfile::phone());
    // Index 0 is Discover, so this one string fixes the order of the tabs, the selected one and
    // the badge together.
    EXPECT_NE(phone.find("Tabs selected=0 [\"Discover\",\"For You\" badge=\"2\",\"Search\"]"), std::string::npos) << phone;
    EXPECT_NE(phone.find("NavigationBar \"Discover\" large"), std::string::npos) << phone;
    // A portrait tablet: Discover with the menu hidden; in landscape the menu stands beside it.
    auto tablet = write("shell.main", platform::DeviceProfile::tablet());
    EXPECT_NE(tablet.find("Split hidden"), std::string::npos) << tablet;
    EXPECT_NE(tablet.find("Nav[\"Discover\"]"), std::string::npos) << tablet;
    auto landscape = write("shell.main", platform::DeviceProfile::tablet(), platform::InterfaceOrientation::LandscapeLeft);
    EXPECT_NE(landscape.find("Split beside"), std::string::npos) << landscape;
    // These rows are looked for in landscape, where the menu is visible; cell [1,0] is Discover's
    // row, matching the screen beside it.
    for (const char* row : {"Label \"Search\"", "Label \"ZOVA\"", "Label \"For You\"", "Label \"Achievements\"",
                            "Button \"Saved Content\"", "Button \"Profile\"", "PrimaryMenuTableViewCell [1,0] selected"})
        EXPECT_NE(landscape.find(row), std::string::npos) << row << "\n" << landscape;
}

TEST_F(ShellGalleryTest, TheSyncingScreenShowsOnlyTheDownloadingText) {
    auto text = write("shell.syncing", platform::DeviceProfile::phone());
    EXPECT_NE(text.find("Label \"Downloading your content…\""), std::string::npos) << text;
    EXPECT_NE(text.find("ActivityIndicatorView animating"), std::string::npos) << text;
    // An empty text would pass this search too, but write() has already recorded a failure in that
    // case.
    EXPECT_EQ(text.find("Nav["), std::string::npos) << text;
}

}  // namespace
}  // namespace shellgallerytest
