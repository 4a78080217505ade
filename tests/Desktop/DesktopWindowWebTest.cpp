// Web views in the window: the real engine's page live over the web view while nothing of the
// toolkit covers, clips, moves or hides it, else the toolkit draws the page's picture.
#include <algorithm>

#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/web/WebEngine.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "tests/Desktop/WindowHostFixture.hpp"

namespace zovatest {
namespace {

using platform::Rect;

class DesktopWindowWeb : public WindowHostTest {
protected:
    void SetUp() override {
        WindowHostTest::SetUp();
        platform::Error error;
        ASSERT_TRUE(platform::WebKitEngine::install(&error)) << error.localizedDescription();
    }
    void TearDown() override {
        WindowHostTest::TearDown();
        web.reset();
        inner.reset();
        platform::WebEngine::install(nullptr);
    }

    // A page of one colour that titles itself "clicked" when clicked.
    std::shared_ptr<platform::WebView> coloured(Rect frame) {
        auto view = platform::WebView::make(frame);
        (void)view->loadHTML("<html><body style=\"margin:0;height:2000px;background:rgb(0,200,0)\" "
                             "onclick=\"document.title='clicked'\"></body></html>");
        return view;
    }
    void showPages() {
        show({}, [&](platform::View& root) {
            web = coloured({20, 600, 300, 150});
            root.addSubview(web);
            inner = coloured({10, 0, 280, 150});
            scroll->addSubview(inner);
        });
        ASSERT_TRUE(waitFor([&] { return !web->isLoading() && !inner->isLoading() && web->picture() && inner->picture(); }));
    }

    // The shown pixels: the toolkit's drawing outside the live pages, their green inside.
    void expectWindow(const std::vector<Rect>& live) {
        ASSERT_TRUE(settled());
        // The engine paints on its own frame clock; its green is there once it drew.
        auto shown = host->readBack();
        int width = shown.width, height = shown.height;
        auto isGreen = [&](std::size_t i) { return shown.bgra[i + 2] < 8 && std::abs(int(shown.bgra[i + 1]) - 200) < 8 && shown.bgra[i] < 8; };
        auto inside = [&](int x, int y) {
            return std::any_of(live.begin(), live.end(), [&](const Rect& r) { return r.contains({x + 0.5, y + 0.5}); });
        };
        ASSERT_TRUE(waitFor([&] {
            shown = host->readBack();
            for (auto& r : live)
                for (int y = int(r.minY()) + 1; y < int(r.maxY()) - 1; ++y)
                    for (int x = int(r.minX()) + 1; x < int(r.maxX()) - 1; ++x)
                        if (!isGreen((std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4)) return false;
            return true;
        })) << "a live page does not fill its frame";
        std::vector<std::uint8_t> drawn(std::size_t(width) * std::size_t(height) * 4);
        ASSERT_TRUE(platform::drawView(*window, drawn.data(), width, height, width * 4, 1));
        std::size_t differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (inside(x, y)) continue;
                std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
                differing += drawn[i] != shown.bgra[i] || drawn[i + 1] != shown.bgra[i + 1] || drawn[i + 2] != shown.bgra[i + 2];
            }
        EXPECT_EQ(differing, 0u) << "pixels differ from the toolkit's drawing outside the live page";
    }
    Rect frameOf(const platform::View& view) { return view.convertRect(view.bounds(), nullptr); }

    std::shared_ptr<platform::WebView> web, inner;
};

TEST_F(DesktopWindowWeb, PagesAreLiveOnlyWhileNothingCoversOrClipsThem) {
    showPages();
    ASSERT_TRUE(waitFor([&] { return web->isEngineViewPlaced() && inner->isEngineViewPlaced(); }));
    expectWindow({frameOf(*web), frameOf(*inner)});

    // An alert dims everything: the page's picture under the dimming, drawn by the toolkit.
    auto alert = platform::AlertDialog::make("Over", "the page", platform::AlertDialog::Style::Alert);
    controller->present(alert, false);
    ASSERT_TRUE(waitFor([&] { return !web->isEngineViewPlaced() && !inner->isEngineViewPlaced(); }));
    expectWindow({});
    // Dismissed, the live page is back at its frame.
    controller->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return web->isEngineViewPlaced() && inner->isEngineViewPlaced(); }));
    expectWindow({frameOf(*web), frameOf(*inner)});

    // Half out of its scroll view the inner page is a picture; fully in again, live.
    scroll->setContentOffset({0, 75});
    ASSERT_TRUE(waitFor([&] { return !inner->isEngineViewPlaced(); }));
    EXPECT_TRUE(web->isEngineViewPlaced());
    expectWindow({frameOf(*web)});
    scroll->setContentOffset({0, 0});
    ASSERT_TRUE(waitFor([&] { return inner->isEngineViewPlaced(); }));
}

// Over a live page the wheel is the engine's: the page scrolls and the web view mirrors it.
TEST_F(DesktopWindowWeb, TheWheelOverALivePageScrollsThePage) {
    showPages();
    ASSERT_TRUE(waitFor([&] { return web->isEngineViewPlaced(); }));
    expectWindow({frameOf(*web), frameOf(*inner)});
    moveTo(centreOf(*web));
    wheel(5, 3);
    ASSERT_TRUE(waitFor([&] { return web->scrollView()->contentOffset().y > 0; })) << "the mirrored offset never moved";
    EXPECT_EQ(scrollRecorder->beganDragging, 0) << "the toolkit's scroll views are not dragged";
}

TEST_F(DesktopWindowWeb, APressOnALivePageReachesThePageAndTheApp) {
    showPages();
    ASSERT_TRUE(waitFor([&] { return web->isEngineViewPlaced() && inner->isEngineViewPlaced(); }));
    expectWindow({frameOf(*web), frameOf(*inner)});
    click(centreOf(*web));
    ASSERT_TRUE(waitFor([&] { return web->title() == "clicked"; })) << "the page's click handler never ran";
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(platform::TouchPhase::Ended) == 1; }));
    EXPECT_EQ(application->touchEvents(platform::TouchPhase::Began), 1u);
}

// A page outlives its host: it goes back offscreen with its page, and a later host shows it
// live and hears its presses (the first host's are gone with it).
TEST_F(DesktopWindowWeb, APageOutlivesItsHost) {
    showPages();
    ASSERT_TRUE(waitFor([&] { return web->isEngineViewPlaced(); }));
    host.reset();
    EXPECT_FALSE(web->isEngineViewPlaced());
    platform::Error error;
    platform::WindowHost::Options options;
    options.zoom = 1;
    host = platform::WindowHost::make(application, options, &error);
    ASSERT_TRUE(host) << error.localizedDescription();
    ASSERT_TRUE(waitFor([&] { return web->isEngineViewPlaced() && host->drawCount() > 0; }));
    expectWindow({frameOf(*web), frameOf(*inner)});
    click(centreOf(*web));
    ASSERT_TRUE(waitFor([&] { return web->title() == "clicked"; }));
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(platform::TouchPhase::Ended) == 1; }));
}

}  // namespace
}  // namespace zovatest
