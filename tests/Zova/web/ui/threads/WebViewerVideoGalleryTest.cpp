// The catalogue's viewer handing a podcast to the player: it draws, and its description shows the
// player the viewer made (its address, the asset and the stream video id) ready, with no alert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/web/ui/WebViewerVideoGallery.hpp"
#include "tests/Zova/media/ui/hosted/HostedPlayerTestSupport.hpp"

namespace webviewervideogallerytest {
namespace {

using WebViewerVideoGalleryTest = hostedplayertest::HostedPlayerTest;

TEST_F(WebViewerVideoGalleryTest, TheEntryDrawsThePlayerOverTheViewer) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    zova::registerWebViewerVideoGallery(catalogue);
    ASSERT_TRUE(catalogue.contains("web.viewer.video"));
    platform::Error error;
    const std::string folder = std::filesystem::temp_directory_path().string();
    auto text = catalogue.write("web.viewer.video", {}, folder + "/web-viewer-video-gallery-test.png", &error);
    ASSERT_TRUE(text) << error.localizedDescription();
    const std::vector<std::string> shown = {"NUVBrightCovePlayer status=ready", "url=https://media.example/gallery/product-launch.m4a",
                                            "asset=2004 video=0", "PlayerLayer audioOnly"};
    for (const auto& part : shown) EXPECT_NE(text->find(part), std::string::npos) << part << "\n" << *text;
    EXPECT_EQ(text->find("AlertDialog"), std::string::npos) << *text;
    std::error_code ignored;
    std::filesystem::remove(folder + "/web-viewer-video-gallery-test.png", ignored);
    std::filesystem::remove(folder + "/web-viewer-video-gallery-test.txt", ignored);
}

}  // namespace
}  // namespace webviewervideogallerytest
