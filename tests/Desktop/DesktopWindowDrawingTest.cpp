// The window's pixels are the toolkit's, and it draws only when something changed.
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Desktop/WindowHostFixture.hpp"

namespace zovatest {
namespace {

using platform::WindowHost;

using DesktopWindowPixels = WindowHostTest;
using DesktopWindowScaledPixels = WindowHostTest;
using DesktopWindowDrawing = WindowHostTest;

TEST_F(DesktopWindowPixels, EqualTheDrawingAtEachZoom) {
    for (double zoom : {1.0, 1.5}) {
        SCOPED_TRACE(zoom);
        WindowHost::Options options;
        options.zoom = zoom;
        show(options);
        EXPECT_EQ(host->deviceScale(), 1);
        expectPixelsMatchDrawing();
        TearDown();
        SetUp();
    }
}

// Run with GDK_SCALE=2: the picture is drawn at two pixels a point and shown pixel for pixel.
TEST_F(DesktopWindowScaledPixels, EqualTheDrawingAtTheDesktopScale) {
    show();
    ASSERT_EQ(host->deviceScale(), 2);
    EXPECT_EQ(host->drawScale(), 2);
    expectPixelsMatchDrawing();
}

// The phone at zoom 3 shows the screen's picture as the snapshot command writes it.
TEST_F(DesktopWindowPixels, PhoneAtZoomThreeIsTheSnapshot) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    platform::registerToolkitGallery(catalogue);
    auto png = (std::filesystem::temp_directory_path() / ("window-buttons-" + std::to_string(::getpid()) + ".png")).string();
    platform::ScreenCatalogue::Options snapshotOptions;
    platform::Error error;
    platform::Application::setShared(nullptr);
    ASSERT_TRUE(catalogue.write("gallery.buttons", snapshotOptions, png, &error)) << error.localizedDescription();
    platform::Application::setShared(application);
    auto picture = platform::Image::imageWithContentsOfFile(png);
    std::filesystem::remove(png);
    std::filesystem::remove(platform::ScreenCatalogue::textPathFor(png));
    ASSERT_TRUE(picture);

    WindowHost::Options options;
    options.zoom = 3;
    platform::WindowHost::applyOptions(*application, options);
    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    ASSERT_TRUE(catalogue.build("gallery.buttons", *window));
    ASSERT_TRUE(application->launch());
    host = WindowHost::make(application, options, &error);
    ASSERT_TRUE(host) << error.localizedDescription();
    ASSERT_TRUE(settled());
    auto shown = host->readBack();
    ASSERT_EQ(std::uint32_t(shown.width), picture->width());
    ASSERT_EQ(std::uint32_t(shown.height), picture->height());
    const auto& rgba = picture->rgba();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The picture's straight alpha as the window shows it, over black.
        auto over = [&](std::size_t c) { return int(std::lround(rgba[i + c] * (rgba[i + 3] / 255.0))); };
        differing += std::abs(over(0) - shown.bgra[i + 2]) > 1 || std::abs(over(1) - shown.bgra[i + 1]) > 1 ||
                     std::abs(over(2) - shown.bgra[i]) > 1;
    }
    EXPECT_EQ(differing, 0u) << "of " << shown.width * shown.height;
}

TEST_F(DesktopWindowDrawing, DrawsOnlyWhatChanged) {
    show();
    auto draws = host->drawCount();
    emptyTurns(20);
    EXPECT_EQ(host->drawCount(), draws) << "an idle window drew";

    label->setText("Changed");
    ASSERT_TRUE(settled());
    EXPECT_EQ(host->drawCount(), draws + 1) << "one change, one draw";
    emptyTurns(20);
    EXPECT_EQ(host->drawCount(), draws + 1);

    // An animation draws frame after frame until it ends, then the window is idle again.
    platform::View::animate(0.3, [&] { button->setAlpha(0.2); });
    ASSERT_TRUE(waitFor([&] { return window->isAnimating(); }));
    ASSERT_TRUE(settled());
    EXPECT_GT(host->drawCount(), draws + 3) << "an animation of 0.3 s drew fewer than three frames";
    auto afterAnimation = host->drawCount();
    emptyTurns(20);
    EXPECT_EQ(host->drawCount(), afterAnimation);
    expectPixelsMatchDrawing();
}

}  // namespace
}  // namespace zovatest
