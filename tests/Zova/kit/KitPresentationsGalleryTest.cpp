// The catalogue's presentation screens build with their backdrop and the card's texts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/KitRegistration.hpp"

namespace {

class KitPresentationsGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that share the temporary directory apart, so that
        // TearDown, which removes the whole folder, cannot delete the pictures of another run.
        folder = std::filesystem::temp_directory_path() / ("kit-presentations-gallery-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& catalogue = platform::ScreenCatalogue::shared();
        // The catalogue is shared by the whole process while SetUp runs before each test, so one
        // known name is looked up to avoid registering the kit's screens a second time.
        if (!catalogue.contains("kit.half-modal")) zova::registerKitScreens(catalogue);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string& name, const platform::DeviceProfile& profile) {
        platform::ScreenCatalogue::Options options;
        options.profile = profile;
        platform::Error error;
        auto text = platform::ScreenCatalogue::shared().write(name, options, (folder / (name + ".png")).string(), &error);
        // A failed write is recorded without stopping the test. The caller then gets an empty
        // text, so its own searches fail as well.
        EXPECT_TRUE(text) << error.localizedDescription();
        return text.value_or("");
    }
    std::filesystem::path folder;
};

TEST_F(KitPresentationsGalleryTest, EachScreenIsPresentedOverTheDimmedList) {
    struct Case {
        const char* name;
        const char* shown;
    };
    for (auto profile : {platform::DeviceProfile::phone(), platform::DeviceProfile::tablet()}) {
        for (auto c : {Case{"kit.half-modal", "Six short lessons"}, Case{"kit.alert-modal", "Module complete"},
                       Case{"kit.progress-card", "\"5.2 MB / 12.4 MB\" [updates frequently]"}}) {
            SCOPED_TRACE(c.name);
            auto text = write(c.name, profile);
            EXPECT_NE(text.find("presented custom dimmed"), std::string::npos) << text;
            EXPECT_NE(text.find(c.shown), std::string::npos) << text;
            // The list's large title bar has to be in the same text, which shows that the
            // presenting screen is still described behind the card.
            EXPECT_NE(text.find("NavigationBar \"Modules\" large"), std::string::npos) << text;
        }
    }
}

TEST_F(KitPresentationsGalleryTest, TheCardsButtonIsInsideItOnlyInARegularWidth) {
    auto phone = write("kit.progress-card", platform::DeviceProfile::phone());
    auto tablet = write("kit.progress-card", platform::DeviceProfile::tablet());
    // Indented under the stack in the card, or a sibling of the card at the root's level.
    EXPECT_NE(tablet.find("      Button \"Cancel\""), std::string::npos) << tablet;
    // The leading newline pins the button to exactly four spaces. Without it the six-space line of
    // the tablet's text would match too, because it contains four spaces followed by the button.
    EXPECT_NE(phone.find("\n    Button \"Cancel\""), std::string::npos) << phone;
}

}  // namespace
