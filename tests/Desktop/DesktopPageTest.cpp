/*
 * Checks a web view on the real WebKitGTK engine from the app's side: its look, the page's
 * dialogs, progress and history, and the loss of the content process. The engine answers
 * asynchronously, so a test starts something, runs the main loop through waitFor until a condition
 * holds, and only then reads the result. Loads are followed through the delegate's lines, where
 * the navigation's id tells one load from another. Page state is read back by script, and colours
 * come from the view's picture.
 */
#include <gtest/gtest.h>

#include <array>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/web/UIDelegate.hpp"
#include "Platform/web/WebError.hpp"
#include "tests/Desktop/DesktopFixture.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using platform::Value;
using platform::WebView;
using zovatest::DesktopWebTest;

class DesktopPageTest : public DesktopWebTest {
protected:
    // The colour of the view's last picture at a point of the view.
    std::array<int, 4> pictured(double x, double y) {
        bool done = false;
        web->updatePicture([&] { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        auto picture = web->picture();
        // No colour component can be -1, so a missing picture fails the caller's comparison
        // instead of being dereferenced.
        if (!picture) return {-1, -1, -1, -1};
        // The picture can have more pixels than the view has points. With a picture 800 wide on a
        // view 400 wide the scale is 2, so point (20, 20) is row 40, column 40 and starts at byte
        // (40 * 800 + 40) * 4 = 128160. The row is cut to a whole number before the
        // multiplication; a fraction left in it would shift the column.
        double scale = picture->width() / web->bounds().size.width;
        auto i = (static_cast<std::size_t>(y * scale) * picture->width() + static_cast<std::size_t>(x * scale)) * 4;
        return {picture->rgba()[i], picture->rgba()[i + 1], picture->rgba()[i + 2], picture->rgba()[i + 3]};
    }
    std::shared_ptr<platform::Navigation> loadHTML(const std::string& html) {
        auto navigation = web->loadHTML(html);
        EXPECT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }))
            << testing::PrintToString(delegate->lines);
        return navigation;
    }
};

// The look the app sets reaches the page: the background under a page without one, a view that
// is not opaque, and the dark style the page reads as its colour scheme.
TEST_F(DesktopPageTest, TheLookReachesThePage) {
    // The block covers (20, 20) but not (200, 200), so the two points tell the page's own paint
    // from what lies under it.
    loadHTML("<html><body style='margin:0'><div style='width:40px;height:40px;background:rgb(0,0,255)'></div></body></html>");
    EXPECT_EQ(pictured(20, 20), (std::array<int, 4>{0, 0, 255, 255})) << "the page's own block";
    EXPECT_EQ(pictured(200, 200), (std::array<int, 4>{255, 255, 255, 255})) << "opaque white by default";
    web->setUnderPageBackgroundColor(platform::Color{0, 1, 0, 1});
    EXPECT_EQ(pictured(200, 200), (std::array<int, 4>{0, 255, 0, 255}));
    web->setOpaque(false);
    // Only alpha is compared, as the colour of a fully transparent pixel does not show.
    EXPECT_EQ(pictured(200, 200)[3], 0) << "what is behind the view shows through";
    EXPECT_EQ(pictured(20, 20), (std::array<int, 4>{0, 0, 255, 255}));

    const std::string dark = "window.matchMedia('(prefers-color-scheme: dark)').matches";
    EXPECT_EQ(evaluate(dark).result, Value(false));
    web->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    // The style reaches the page some time after the call, so the query is repeated. Each evaluate
    // runs the loop itself, nested inside the outer wait.
    ASSERT_TRUE(waitFor([&] { return evaluate(dark).result == Value(true); }));
    web->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    ASSERT_TRUE(waitFor([&] { return evaluate(dark).result == Value(false); }));
}

// Answers at once with values that differ from the defaults, true and the default text plus "!",
// so the page's result shows who answered.
struct AnsweringUIDelegate : platform::UIDelegate {
    std::vector<std::string> heard;
    void showAlert(WebView&, const std::string& message, const platform::PageFrame&, std::function<void()> done) override {
        heard.push_back("alert " + message);
        done();
    }
    void showConfirm(WebView&, const std::string& message, const platform::PageFrame&, std::function<void(bool)> done) override {
        heard.push_back("confirm " + message);
        done(true);
    }
    void showPrompt(WebView&, const std::string& message, const std::string& defaultText, const platform::PageFrame& frame,
                    std::function<void(std::optional<std::string>)> done) override {
        heard.push_back("prompt " + message + " " + (frame.isMainFrame ? "main" : "sub"));
        done(defaultText + "!");
    }
};

// The page's dialogs wait for the app's answer: the delegate's, or the defaults (false, none)
// without one; a window the page opens stays unopened.
TEST_F(DesktopPageTest, DialogsAnswerThePageWithTheDelegatesAnswerOrTheDefault) {
    loadHTML("<html><body>dialogs</body></html>");
    // alert only has to return; the array holds the other three answers. join writes null as an
    // empty string, so an unanswered prompt gives "false,,true".
    const std::string script =
        "alert('hi'); [confirm('sure?'), prompt('name?', 'Ada'), window.open('https://example.invalid/new') === null].join(',')";
    EXPECT_EQ(text(script), "false,,true") << "no delegate: cancel, none, no window";
    auto ui = std::make_shared<AnsweringUIDelegate>();
    web->setUIDelegate(ui);
    EXPECT_EQ(text(script), "true,Ada!,true");
    EXPECT_EQ(ui->heard, (std::vector<std::string>{"alert hi", "confirm sure?", "prompt name? main"}));
}

// Progress ends at 1 with the load; history moves enable forward and come back.
TEST_F(DesktopPageTest, ProgressAndHistoryFollowTheEngine) {
    std::vector<double> progress;
    auto observation = web->observe(WebView::PageFact::Progress, [&] { progress.push_back(web->progress()); });
    loadPage("pkg/tall.html");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1);
    // is_sorted accepts repeated values, so progress may be reported twice but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << testing::PrintToString(progress);
    EXPECT_FALSE(web->canGoBack());
    loadPage("pkg/index.html");
    ASSERT_TRUE(waitFor([&] { return web->canGoBack(); }));
    EXPECT_FALSE(web->canGoForward());
    auto back = web->goBack();
    ASSERT_TRUE(back);
    // Waits for both facts, because the finish alone does not prove that the forward state has
    // arrived.
    ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(back->id())) && web->canGoForward(); }))
        << testing::PrintToString(delegate->lines);
    EXPECT_EQ(web->url()->absoluteString(), file("pkg/tall.html").absoluteString());
    EXPECT_EQ(delegate->actions.back().kind, platform::NavigationType::BackForward);
    auto forward = web->goForward();
    ASSERT_TRUE(forward);
    ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(forward->id())); }));
    EXPECT_EQ(web->url()->absoluteString(), file("pkg/index.html").absoluteString());
    EXPECT_FALSE(web->canGoForward());
}

// A lost content process fails the navigation in flight, keeps the picture and logs; a reload
// brings the page back.
TEST_F(DesktopPageTest, ALostContentProcessFailsTheLoadKeepsThePictureAndReloadRecovers) {
    platform::LogCapture log;
    // A page whose body never ends: committed, still loading when the process goes.
    zova::backend::LocalBackend backend;
    backend.setHandler("GET", "/endless", [](const zova::backend::RecordedRequest&) {
        auto reply = zova::backend::BackendReply::text("<html><body>" + std::string(2048, ' ') + "endless", "text/html");
        reply.ending = zova::backend::BackendReply::Ending::NeverEnds;
        return reply;
    });
    auto inFlight = web->load(platform::URLRequest(*platform::URL::parse(backend.baseURL() + "/endless")));
    const auto n = std::to_string(inFlight->id());
    ASSERT_TRUE(waitFor([&] { return lineSeen("commit " + n); })) << testing::PrintToString(delegate->lines);
    EXPECT_TRUE(web->isLoading());
    bool pictured = false;
    web->updatePicture([&] { pictured = true; });
    // With no picture pending, the one taken next is the last from before the loss, and the later
    // comparison cannot be upset by a late arrival.
    ASSERT_TRUE(waitFor([&] { return pictured && !web->hasPendingPicture(); }));
    auto picture = web->picture();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(platform::WebKitEngine::terminateContentProcess(*web));
    // The line must carry the id of the load in flight and the error code, so another navigation's
    // failure does not pass.
    ASSERT_TRUE(waitFor([&] { return lineSeen("fail " + n + " " + std::to_string(platform::WebError::ContentProcessTerminated)); }))
        << testing::PrintToString(delegate->lines);
    EXPECT_FALSE(lineSeen("finish " + n));
    EXPECT_FALSE(web->isLoading());
    ASSERT_TRUE(waitFor([&] { return log.countContaining("web content process went away", "web") == 1; }));
    pictured = false;
    web->updatePicture([&] { pictured = true; });
    // The callback has to come even with the process gone, or a caller waiting for a picture would
    // hang.
    ASSERT_TRUE(waitFor([&] { return pictured; }));
    EXPECT_EQ(web->picture(), picture) << "the picture stays, also when a new one is asked of the lost page";
    // Reload recovers: the page it was on (the endless one) is asked for again; back to the
    // package page as the proof.
    backend.setHandler("GET", "/endless", [](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::text("<html><body>ended</body></html>", "text/html");
    });
    // The handler is swapped before the reload, since the endless reply would never let it finish.
    // The text "ended" then proves that the page was fetched again, not kept from before.
    auto reload = web->reload();
    ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(reload->id())); })) << testing::PrintToString(delegate->lines);
    EXPECT_EQ(text("document.body.textContent"), "ended");
}

}  // namespace
