/*
 * Checks how the content UI message handler treats what a page posts to its "ui" channel, with a
 * scripted engine in place of a browser. A test posts a body as the page's main frame or as an
 * outside sub-frame, lets the driver run until idle, and compares the traces left behind: the
 * calls noted by a recording delegate, the console lines evaluated in the page, and for turns the
 * orientation of device and interface. Page, delegate and application live through a whole test,
 * so orientation and earlier evaluations carry over from one message to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/net/URLRequest.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace contentuichanneltest {
namespace {

using platform::Dictionary;
using platform::Value;
using zova::NUVContentUIScriptMessageHandler;

// Notes each call as text, name first and then the argument, so that one vector comparison covers
// order, number and values.
class RecordingUIDelegate : public zova::NUVContentUIScriptMessageHandlerDelegate {
public:
    std::vector<std::string> calls;
    void setNavigationBarHidden(bool hidden) override { calls.push_back(std::string("navigationBarHidden ") + (hidden ? "true" : "false")); }
    void setStatusBarHidden(bool hidden) override { calls.push_back(std::string("statusBarHidden ") + (hidden ? "true" : "false")); }
    void setStatusBarStyle(std::int64_t style) override { calls.push_back("statusBarStyle " + std::to_string(style)); }
    void setShouldAutorotate(bool autorotate) override { calls.push_back(std::string("autorotate ") + (autorotate ? "true" : "false")); }
    void setSupportedOrientations(std::uint64_t mask) override { calls.push_back("orientations " + std::to_string(mask)); }
};

// Turns to whatever the device asks, unless told otherwise.
class TurningController : public platform::ViewController {
public:
    bool shouldAutorotate() const override { return autorotates; }
    unsigned supportedInterfaceOrientations() const override { return platform::InterfaceOrientationMask::All; }
    bool autorotates = true;
};

// Allows all orientations, as TurningController does, so neither mask holds a turn back and the
// controller's autorotates flag is the one thing the tests vary.
class AllOrientationsApplication : public platform::Application {
public:
    unsigned supportedInterfaceOrientations(const platform::Window&) const override { return platform::InterfaceOrientationMask::All; }
};

class ContentUIChannelTest : public UITest {
protected:
    // The view is in the window and the handler has its delegate before the page loads, and the
    // load is finished before a test posts, so messages come from a loaded package page.
    void SetUp() override {
        UITest::SetUp();
        install(std::make_shared<AllOrientationsApplication>());
        window->setRootViewController(root);
        web = platform::WebView::make({0, 0, 320, 480});
        root->view()->addSubview(web);
        handler = zova::NUVAdditions::addContentUIScriptMessageHandler(*web);
        handler->setDelegate(delegate);
        (void)web->loadFile(platform::URL::fileURL(container.path() + "/pkg/index.html"),
                            platform::URL::fileURL(container.path() + "/pkg/", true));
        driver->runUntilIdle();
        engine().commit(*web);
        engine().finish(*web);
        driver->runUntilIdle();
    }
    void TearDown() override {
        web.reset();
        UITest::TearDown();
    }
    platform::ScriptedWebEngine& engine() { return installation.engine(); }
    // Posts as the main frame of whatever page the view shows at that moment, so after a load of
    // another page the same call speaks for that page. Running until idle lets delegate calls and
    // console lines arrive before the caller checks them.
    void post(Value body) {
        engine().postMessage(*web, "ui", std::move(body), engine().mainFrame(*web));
        driver->runUntilIdle();
    }
    // The console lines written since the last call, by the words that tell them apart.
    std::vector<std::string> consoleKinds() {
        std::vector<std::string> kinds;
        const auto& evaluations = engine().page(*web)->evaluations;
        // The cursor moves past every evaluation, console line or not, so a second call returns
        // only what came later, and an empty list when nothing did.
        for (; seen_ < evaluations.size(); ++seen_) {
            const auto& script = evaluations[seen_].script;
            if (script.rfind("console.log(", 0) != 0) continue;
            // A line is listed once for each of these words it contains, and not at all if it has
            // none of them.
            for (const char* kind : {"malformed", "bool value", "int value", "unrecognized"})
                if (script.find(kind) != std::string::npos) kinds.push_back(kind);
        }
        return kinds;
    }
    // The value keeps the JSON type it is given: text makes a well-formed command, while true or 1
    // stays a boolean or number, which the "malformed" rows rely on.
    static Value command(const std::string& name, Value value) { return Dictionary{{"command", name}, {"value", std::move(value)}}; }

    platform::TemporaryContainer container;
    // Built with the fixture, before SetUp makes the web view, and declared ahead of it so that it
    // is destroyed after it.
    platform::ScriptedWebEngine::Installation installation;
    std::shared_ptr<TurningController> root = std::make_shared<TurningController>();
    std::shared_ptr<platform::WebView> web;
    std::shared_ptr<NUVContentUIScriptMessageHandler> handler;
    std::shared_ptr<RecordingUIDelegate> delegate = std::make_shared<RecordingUIDelegate>();

private:
    std::size_t seen_ = 0;
};

// The rows fix the reading rules. A value has to be text; "TRUE" counts as true, while commands
// and orientation words are matched by case; a style must be a number to its last character, so
// "-2" passes and "1px" does not. A word that is no boolean still gives a call with false beside
// its console line, whereas a bad style gives no call.
TEST_F(ContentUIChannelTest, EachMessageBecomesOneDelegateCallOrAConsoleLine) {
    struct Case {
        const char* name;
        Value body;
        // Masks are sums of orientation bits: landscapeLeft is 16, landscape is 16 + 8 = 24,
        // allButUpsideDown adds 2 for portrait and makes 26, and 30 is all four bits, the fallback
        // for an unknown word such as "Landscape".
        std::vector<std::string> calls;
        // An empty list means the console must stay silent, so accepted commands are checked for
        // stray lines too.
        std::vector<std::string> console;
    } cases[] = {
        {"boolean in capitals", command("shouldAutorotate", "TRUE"), {"autorotate true"}, {}},
        {"boolean word", command("isNavigationBarHidden", "false"), {"navigationBarHidden false"}, {}},
        {"not a boolean word", command("prefersStatusBarHidden", "yes"), {"statusBarHidden false"}, {"bool value"}},
        {"orientation words are case-sensitive", command("supportedInterfaceOrientations", "Landscape"), {"orientations 30"}, {}},
        {"both landscapes", command("supportedInterfaceOrientations", "landscape"), {"orientations 24"}, {}},
        {"all but upside down", command("supportedInterfaceOrientations", "allButUpsideDown"), {"orientations 26"}, {}},
        {"one orientation", command("supportedInterfaceOrientations", "landscapeLeft"), {"orientations 16"}, {}},
        {"style number", command("preferredStatusBarStyle", "1"), {"statusBarStyle 1"}, {}},
        {"signed style number", command("preferredStatusBarStyle", "-2"), {"statusBarStyle -2"}, {}},
        {"style word", command("preferredStatusBarStyle", "light"), {}, {"int value"}},
        {"style with a tail", command("preferredStatusBarStyle", "1px"), {}, {"int value"}},
        {"value a JSON boolean", command("shouldAutorotate", true), {}, {"malformed"}},
        {"value a number", command("preferredStatusBarStyle", 1), {}, {"malformed"}},
        {"no value", Dictionary{{"command", "shouldAutorotate"}}, {}, {"malformed"}},
        {"another member not text", Dictionary{{"command", "shouldAutorotate"}, {"value", "true"}, {"extra", 3}}, {}, {"malformed"}},
        {"not an object", Value(platform::Array{Value("shouldAutorotate"), Value("true")}), {}, {"malformed"}},
        {"unknown command, no boolean", command("zoom", "2x"), {}, {"bool value", "unrecognized"}},
        {"unknown command, a boolean", command("zoom", "true"), {}, {"unrecognized"}},
        {"commands are case-sensitive", command("ShouldAutorotate", "true"), {}, {"unrecognized"}},
    };
    for (auto& c : cases) {
        // The delegate's record is cleared by hand for each row. The console needs no clearing,
        // but consoleKinds has to be called in every row, or its lines would be charged to the
        // next one.
        delegate->calls.clear();
        post(c.body);
        EXPECT_EQ(delegate->calls, c.calls) << c.name;
        EXPECT_EQ(consoleKinds(), c.console) << c.name;
    }
}

TEST_F(ContentUIChannelTest, TheConsoleLineCarriesTheBodyAsOneEscapedString) {
    // A bare string is no command object, so it is reported as malformed. It is first written as
    // JSON, which adds the quotes and turns the line break into a backslash and n, and then
    // escaped for the single-quoted script literal, which puts a backslash before the apostrophe
    // and doubles the one before n.
    post(Value("it's\n"));
    ASSERT_FALSE(engine().page(*web)->evaluations.empty());
    EXPECT_EQ(engine().page(*web)->evaluations.back().script,
              "console.log('\u26a0\ufe0f NUVContentUIScriptMessageHandler failed to receive malformed UI command:\\n%c"
              "\"it\\'s\\\\n\"', 'color: #333; background: #eee; font-family: monospace; padding: 2pt;');");
}

// The rows build on one another, since device and interface keep the orientation of the row
// before. "sideways" follows landscapeLeft so that the return to portrait shows.
// "portraitUpsideDown" follows landscapeRight with autorotation off: the device turns, the
// interface stays at LandscapeRight.
TEST_F(ContentUIChannelTest, TheDeviceTurnsWhereTheScreenAllowsIt) {
    struct Case {
        const char* word;
        bool autorotates;
        platform::Device::Orientation device;
        platform::InterfaceOrientation interface;
    } cases[] = {
        {"landscapeLeft", true, platform::Device::Orientation::LandscapeLeft, platform::InterfaceOrientation::LandscapeLeft},
        {"sideways", true, platform::Device::Orientation::Portrait, platform::InterfaceOrientation::Portrait},
        {"landscapeRight", true, platform::Device::Orientation::LandscapeRight, platform::InterfaceOrientation::LandscapeRight},
        {"portraitUpsideDown", false, platform::Device::Orientation::PortraitUpsideDown, platform::InterfaceOrientation::LandscapeRight},
    };
    for (const auto& c : cases) {
        root->autorotates = c.autorotates;
        post(command("deviceOrientation", c.word));
        EXPECT_EQ(platform::Device::current().orientation(), c.device) << c.word;
        EXPECT_EQ(app->interfaceOrientation(), c.interface) << c.word;
    }
    // deviceOrientation acts on the device and not through the delegate, and even the unknown word
    // writes no console line.
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(consoleKinds().empty());
}

TEST_F(ContentUIChannelTest, OnlyTrustedPagesAndFramesAreAnswered) {
    const auto outside = *platform::URL::parse("https://outside.invalid/page.html");
    // An outside frame inside the package page.
    engine().postMessage(*web, "ui", command("shouldAutorotate", "true"), platform::PageFrame::sub(outside));
    // From the package page this body leads to console output, so the silence checked below shows
    // that an outside frame does not even get an error.
    engine().postMessage(*web, "ui", command("zoom", "2x"), platform::PageFrame::sub(outside));
    driver->runUntilIdle();
    // The package page's own frame.
    post(command("isNavigationBarHidden", "true"));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"navigationBarHidden true"}));
    EXPECT_TRUE(consoleKinds().empty());

    // An outside page in the view.
    (void)web->load(platform::URLRequest(outside));
    driver->runUntilIdle();
    engine().commit(*web);
    engine().finish(*web);
    driver->runUntilIdle();
    post(command("shouldAutorotate", "true"));
    post(command("deviceOrientation", "landscapeLeft"));
    EXPECT_EQ(delegate->calls.size(), 1u);
    // The delegate's record cannot show this command, so the device itself is asked: a turn would
    // have left it in LandscapeLeft.
    EXPECT_EQ(platform::Device::current().orientation(), platform::Device::Orientation::Portrait);
    EXPECT_TRUE(consoleKinds().empty());
}

TEST_F(ContentUIChannelTest, ADelegateThatHasGoneIsSkippedSilently) {
    // Both commands below are well formed, so a console line could come only from the missing
    // delegate.
    delegate.reset();
    post(command("shouldAutorotate", "true"));
    post(command("preferredStatusBarStyle", "1"));
    EXPECT_TRUE(consoleKinds().empty());
}

}  // namespace
}  // namespace contentuichanneltest
