/*
 * Renders the player gallery's pages through the screen catalogue and searches the text
 * description each write returns. The fixture registers the pages and provides a temporary folder
 * for the images; the test then goes through every listed page on the phone and tablet profiles,
 * eight writes in all. The images themselves are not compared.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/media/playerui/gallery/PlayerGallery.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Platform/media/playerui/PlayerScreenTest.hpp"

namespace playergallerytest {
namespace {

using namespace platform;

class PlayerGalleryTest : public PlayerScreenTest {
protected:
    void SetUp() override {
        PlayerScreenTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("zova-player-gallery-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The catalogue is shared and can still hold the pages from an earlier test in this
        // process, so they are registered only when absent.
        if (!ScreenCatalogue::shared().contains("gallery.player.embedded")) registerPlayerGallery(ScreenCatalogue::shared());
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        PlayerScreenTest::TearDown();
    }
    std::filesystem::path folder;
};

// Each page shows what it is named for, on both profiles: the player paused at 1:02.5 with its
// caption, full screen, the floating card, the subtitle menu.
TEST_F(PlayerGalleryTest, EachPageShowsItsState) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    // Each string is a fragment that may appear anywhere in the description, in any order. In the
    // first, 62.5/754.0 is position over duration in seconds, 754 being 12:34.
    const std::vector<Case> cases = {
        {"gallery.player.embedded",
         {"PlayerViewController status=ready 62.5/754.0 rate=0 captions=en pip=off\n",
          "PlayerLayer frame=62.5 caption=\"Welcome them within the first minute.\"", "Label \"Greeting customers\""}},
        {"gallery.player.fullscreen", {"pip=off presented fullScreen", "Button \"Done\""}},
        {"gallery.player.pip", {"pip=on", "Label \"Playing in picture in picture\"", "PictureInPictureView floating"}},
        {"gallery.player.subtitles", {"Menu", "\"Off\"", "\"English\"", "\"Deutsch\"", "\"Français\""}},
    };
    for (const auto& profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ScreenCatalogue::Options options;
            options.profile = profile;
            Error error;
            auto text = ScreenCatalogue::shared().write(c.name, options, (folder / "page.png").string(), &error);
            // Stops here on a failed write, as the loop below dereferences the text.
            ASSERT_TRUE(text) << error.localizedDescription();
            for (const auto& line : c.lines) EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;
        }
    }
}

}  // namespace
}  // namespace playergallerytest
