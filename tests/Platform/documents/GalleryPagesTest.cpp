/*
 * Renders registered gallery screens through the shared catalogue, once for a phone and once for a
 * tablet, and checks both results of each write: the text description it returns and the PNG it
 * leaves on disk. The fixture puts a scripted web engine in place and registers the web and
 * document pages; the test then walks a table of page names with the fragments their text must
 * hold. Pictures go into a temporary container and are read back and decoded before the next page
 * is written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/documents/testing/DocumentsGallery.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Platform/web/testing/WebGallery.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace zovatest {
namespace {

using platform::DeviceProfile;
using platform::ScreenCatalogue;

// The web, browser and preview gallery pages, built as the snapshot tool builds them on a phone
// and a tablet (the scripted engine in its automatic mode, as headless): each shows what it is
// for, and its picture has the profile's size.
class GalleryPagesTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        installation->setAutomatic(true);
        registerWebGallery(ScreenCatalogue::shared());
        registerDocumentsGallery(ScreenCatalogue::shared());
    }
    // Members are destroyed in reverse order of declaration, so the engine installation below goes
    // away before this container does.
    platform::TemporaryContainer container;
    platform::ScriptedWebEngine::Installation installation;
};

TEST_F(GalleryPagesTest, EveryWebBrowserAndPreviewPageShowsWhatItIsFor) {
    struct Page {
        const char* name;
        std::vector<std::string> shows;
    };
    // A fragment ending in a line break also demands that the line stops right after the title, so
    // extra state printed behind it would fail the match.
    const Page pages[] = {
        {"gallery.web", {"WebView \"about:blank\" title \"Web view gallery\""}},
        {"gallery.web.dark", {"WebView \"about:blank\" title \"Quiz results\""}},
        // A loaded page, not a failed load.
        {"gallery.browser",
         {"WebView \"https://example.com/help/getting-started\" title \"Getting started\"\n", "left=[\"Done\"]",
          "label=\"Share\"", "Label \"example.com\""}},
        {"gallery.browser.presented",
         {"InAppBrowserController presented", "WebView \"https://example.com/help/getting-started\" title \"Getting started\"\n",
          "Button \"Done\"", "label=\"Share\""}},
        {"gallery.preview", {"Label \"Showroom robot.usdz\"", "Label \"USDZ file\"", "Label \"2.5 MB\"", "Button \"Open in…\""}},
        {"gallery.preview.openIn", {"actions=[\"Model Viewer\",\"Archive Manager\",\"Files\",\"Cancel\"]"}},
    };
    const std::string folder = container.path() + "/pages";
    std::filesystem::create_directories(folder);
    for (const auto& profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(page.name) + (profile.idiom == platform::UserInterfaceIdiom::Phone ? " phone" : " tablet"));
            ASSERT_TRUE(ScreenCatalogue::shared().contains(page.name));
            ScreenCatalogue::Options options;
            options.profile = profile;
            // The name carries no profile, so the tablet pass reuses the phone's path; each
            // picture must be read before the next write to it.
            const std::string png = folder + "/" + page.name + ".png";
            platform::Error error;
            auto text = ScreenCatalogue::shared().write(page.name, options, png, &error);
            ASSERT_TRUE(text) << error.localizedDescription();
            for (const auto& shown : page.shows) EXPECT_NE(text->find(shown), std::string::npos) << shown << " in\n" << *text;
            // A description taken while a page was still loading would hold this word, even if the
            // expected fragments were there too.
            EXPECT_EQ(text->find("loading"), std::string::npos) << *text;
            auto bytes = platform::readFile(png);
            ASSERT_TRUE(bytes);
            auto image = platform::Image::imageWithData(*bytes);
            ASSERT_TRUE(image);
            // Pixels are points times scale, with any fraction cut off by the cast: a width of 400
            // at scale 2 needs 800.
            EXPECT_EQ(image->width(), static_cast<std::uint32_t>(profile.screenSize.width * profile.scale));
            if (std::string(page.name) == "gallery.web.dark") {
                // The card shows through the page, which is not opaque, in the middle of the screen.
                auto i = (static_cast<std::size_t>(image->height() / 2) * image->width() + image->width() / 2) * 4;
                // The index addresses the red byte of the centre pixel at four bytes a pixel; in a
                // 4 by 4 image it would be (2 * 4 + 2) * 4 = 40. Green and blue follow it, and
                // each channel may be off by 2.
                EXPECT_NEAR(image->rgba()[i], 23, 2);
                EXPECT_NEAR(image->rgba()[i + 1], 51, 2);
                EXPECT_NEAR(image->rgba()[i + 2], 79, 2);
            }
        }
    }
}

}  // namespace
}  // namespace zovatest
