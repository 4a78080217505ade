// The viewer's catalogue entries: each draws, and its description shows the bar items, the cover,
// the page and what is presented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/web/ui/WebViewerGallery.hpp"
#include "tests/Zova/web/ui/WebViewChromeTestSupport.hpp"

namespace webviewchrometest {
namespace {

// As a headless program draws them: the engine finishes file pages by itself.
class WebViewChromeGalleryTest : public ViewerChromeTest {
protected:
    void SetUp() override {
        ViewerChromeTest::SetUp();
        engine().setAutomatic(true);
    }
};

TEST_F(WebViewChromeGalleryTest, EveryEntryDrawsWhatItNames) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        std::vector<std::string> shown, absent;
    };
    // Each text in shown must occur in the description and no text in absent may. The options
    // entry appears twice because its presentation follows the profile: a dimmed custom sheet on
    // the phone, a popover on the tablet.
    const Case cases[] = {
        {"web.viewer.asset", platform::DeviceProfile::phone(),
         {"left=[\"Done\"] right=[\"More options\"]", "web-viewer-gallery/index.html", "presented fullScreen"},
         {"ActivityIndicatorView"}},
        {"web.viewer.loading", platform::DeviceProfile::phone(), {"ActivityIndicatorView animating", "right=[\"More options\"]"}, {}},
        {"web.viewer.unavailable", platform::DeviceProfile::phone(), {"AlertDialog"}, {"right=["}},
        {"web.viewer.barHidden", platform::DeviceProfile::phone(), {"web-viewer-gallery/index.html"}, {"NavigationBar"}},
        {"web.viewer.rightDone", platform::DeviceProfile::phone(), {"right=[\"Done\"]"}, {"left=", "More options"}},
        {"web.viewer.options", platform::DeviceProfile::phone(), {"WebViewerGallerySheet presented custom dimmed"}, {}},
        {"web.viewer.options", platform::DeviceProfile::tablet(), {"WebViewerGallerySheet presented popover"}, {}},
    };
    auto& catalogue = platform::ScreenCatalogue::shared();
    // Has to come before the lookups below, as the entries are found by name in this shared
    // catalogue.
    zova::registerWebViewerGallery(catalogue);
    int drawn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(catalogue.contains(c.name));
        platform::ScreenCatalogue::Options options;
        options.profile = c.profile;
        platform::Error error;
        // Draws the entry to an image file and returns its description, which is what the checks
        // read. The counter gives each drawing its own file; with the entry's name alone the two
        // drawings of the options would share one.
        auto text = catalogue.write(c.name, options, container.path() + "/shot" + std::to_string(++drawn) + ".png", &error);
        ASSERT_TRUE(text) << error.localizedDescription();
        // The whole description is printed on a failure, because the missing part alone does not
        // tell what was drawn instead.
        for (const auto& part : c.shown) EXPECT_NE(text->find(part), std::string::npos) << part << "\n" << *text;
        for (const auto& part : c.absent) EXPECT_EQ(text->find(part), std::string::npos) << part << "\n" << *text;
    }
}

}  // namespace
}  // namespace webviewchrometest
