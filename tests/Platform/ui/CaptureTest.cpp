/*
 * Exercises the hooks that let observers watch touches and sent actions, using an installer that
 * gives target-less controls a target at touch began and records actions before they arrive. A tap
 * drives the whole path: the touch observer may add a target, the control then sends its action,
 * and the action observer hears it ahead of the target. Installing goes through a guard that reads
 * an opt-out key from a bundle written to a temporary folder. Observers write into objects local
 * to the test by reference, so those objects have to outlive the taps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "UITestFixture.hpp"

namespace ui_capturetest {

using namespace platform;

constexpr const char* optOutKey = "Tarvish_Disable_Swizzle";

// A bundle folder whose information has the opt-out key set as given.
class InfoBundle {
public:
    explicit InfoBundle(bool disable) {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for several bundles within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("zova-ui-bundle-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete on disk before the bundle is opened from it.
        std::ofstream(path_ / Bundle::InfoFileName)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" << optOutKey
            << "</key>" << (disable ? "<true/>" : "<false/>") << "</dict></plist>\n";
        bundle_ = Bundle::forPath(path_.string());
    }
    ~InfoBundle() { std::filesystem::remove_all(path_); }
    // The telemetry installer's guard: install unless the bundle opts out.
    bool allowsSwizzling() const {
        auto* value = bundle_->infoDictionary().find(optOutKey);
        // Only a value that reads as true opts out. A missing key gives a null pointer and a value
        // that isn't a boolean falls back to false, and both allow the install.
        return !(value && value->boolValue().value_or(false));
    }

private:
    // A static inside a function needs no definition outside the class. The count is shared by the
    // bundles of the process and starts at 0.
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
    std::shared_ptr<const Bundle> bundle_;
};

struct Seen {
    std::vector<std::string> order;
};

// What a telemetry reporter installs: target injection for target-less controls at touch began,
// and the send-action observer that records each action before it arrives.
void installTelemetryStyle(Seen& seen) {
    Control::touchBeganCapture().observe("Control", [&](Object& instance, const Touch&) {
        auto& control = dynamic_cast<Control&>(instance);
        // A control that already has a target is left alone. This also keeps the injection to one
        // time, since on a second touch the control finds the target added by the first.
        if (!control.allTargets().empty()) return;
        auto self = std::static_pointer_cast<Control>(control.shared_from_this());
        // The control becomes its own target with an action that does nothing. Its purpose is to
        // make a value change send something, which the action observer can then record.
        control.declareAction("tarvishReporter:", [](Object*, const Event*) {});
        control.addTarget(self, "tarvishReporter:", ControlEvent::ValueChanged);
    });
    Application::sendActionCapture().observe("", [&](Object&, const Action& action, Object*, Object* sender, const Event*) {
        // An action can be sent without a sender, and is then recorded as coming from "none".
        seen.order.push_back("observed " + action.name + " from " + std::string(sender ? sender->className() : "none"));
    });
}

using CaptureTest = UITest;

TEST_F(CaptureTest, AnInjectedTargetLetsATargetLessSwitchReachSendActionObservedFirst) {
    InfoBundle info(false);
    Seen seen;
    ASSERT_TRUE(CaptureHooks::shared().install("telemetry", [&] { return info.allowsSwizzling(); },
                                               [&] { installTelemetryStyle(seen); }));
    // The toggle starts without targets. The tap's touch began injects one, and the value change
    // that follows in the same tap already sends through it.
    auto toggle = add<Toggle>(window, {10, 100, 51, 31});
    driver->tap(toggle);
    EXPECT_EQ(seen.order, (std::vector<std::string>{"observed tarvishReporter: from Toggle"}));
    EXPECT_EQ(toggle->actionsForTarget(toggle.get(), 0), (std::vector<std::string>{"tarvishReporter:"}));

    // With a real target, the observer runs before the target does.
    auto button = add<Button>(window, {10, 200, 100, 44});
    auto target = std::make_shared<Button>();
    target->declareAction("signinButtonTapped", [&](Object*, const Event*) { seen.order.push_back("target"); });
    // The target is there before the touch, so nothing is injected and the record holds the
    // button's real action alone.
    button->addTarget(target, "signinButtonTapped", ControlEvent::TouchUpInside);
    // Drops the toggle's entry so that the next expectation sees the button's tap by itself.
    seen.order.clear();
    driver->tap(button);
    EXPECT_EQ(seen.order, (std::vector<std::string>{"observed signinButtonTapped from Button", "target"}));
}

TEST_F(CaptureTest, TheOptOutKeyStopsTheGuardedInstallerOnly) {
    InfoBundle info(true);
    Seen telemetry, trackline;
    // The key is true, so the guard answers false, install reports false and the installer isn't
    // run. The second install passes no guard and goes ahead despite the same bundle.
    EXPECT_FALSE(CaptureHooks::shared().install("telemetry", [&] { return info.allowsSwizzling(); },
                                                [&] { installTelemetryStyle(telemetry); }));
    EXPECT_TRUE(CaptureHooks::shared().install("trackline", nullptr, [&] {
        Application::sendActionCapture().observe("", [&](Object&, const Action& a, Object*, Object*, const Event*) {
            trackline.order.push_back(a.name);
        });
    }));
    auto toggle = add<Toggle>(window, {10, 100, 51, 31});
    auto button = add<Button>(window, {10, 200, 100, 44});
    int taps = 0;
    button->addTarget(nullptr, Action("tapped", [&](Object*, const Event*) { ++taps; }), ControlEvent::TouchUpInside);
    driver->tap(toggle);
    driver->tap(button);
    EXPECT_TRUE(toggle->allTargets().empty()) << "nothing injected";
    EXPECT_TRUE(telemetry.order.empty());
    // The toggle was tapped too, but without an injected target it has nothing to send, so the
    // button's action is the one entry.
    EXPECT_EQ(trackline.order, (std::vector<std::string>{"tapped"}));
    EXPECT_EQ(taps, 1);
}

TEST_F(CaptureTest, SendActionAnswersTheSameWithAndWithoutObservers) {
    auto target = std::make_shared<Button>();
    target->declareAction("answered", [](Object*, const Event*) {});
    // Sends three actions: one the target declares, one it doesn't, and one without a target. The
    // answers are true, false and false.
    auto answers = [&] {
        return std::vector<bool>{app->sendAction("answered", target, nullptr, nullptr),
                                 app->sendAction("unanswered", target, nullptr, nullptr),
                                 app->sendAction("unanswered", nullptr, nullptr, nullptr)};
    };
    // The baseline has to be taken before the observer is added.
    auto without = answers();
    int observed = 0;
    Application::sendActionCapture().observe("", [&](Object&, const Action&, Object*, Object*, const Event*) { ++observed; });
    EXPECT_EQ(answers(), without);
    EXPECT_EQ(without, (std::vector<bool>{true, false, false}));
    // The observer hears all three sends, including the two that nobody answers.
    EXPECT_EQ(observed, 3);
}

TEST_F(CaptureTest, AnObserverScopedToAClassHearsItsSubclassesButNotItsSiblings) {
    // Registers the subclass by name under its parent, to match the name its className returns.
    // This precedes the taps, where the observer for Button has to recognise it.
    ClassRegistry::shared().registerClass("NUVHighlightButton", "Button");
    struct HighlightButton : Button {
        std::string_view className() const override { return "NUVHighlightButton"; }
    };
    std::vector<std::string> heard;
    Control::touchBeganCapture().observe("Button", [&](Object& o, const Touch&) { heard.emplace_back(o.className()); });
    SegmentPicker::touchEndedCapture().observe("SegmentPicker", [&](Object& o, const Touch&) {
        heard.push_back(std::string(o.className()) + " ended");
    });
    auto plain = add<Button>(window, {0, 100, 100, 40});
    auto highlight = add<HighlightButton>(window, {0, 200, 100, 40});
    auto sibling = add<Toggle>(window, {0, 300, 51, 31});
    auto segments = add<SegmentPicker>(window, {0, 400, 200, 30}, std::vector<std::string>{"A", "B"});
    for (auto& view : std::vector<std::shared_ptr<View>>{plain, highlight, sibling, segments}) driver->tap(view);
    // The toggle is a control but not a Button, so it is missing here. The picker is heard through
    // its own touch-ended hook, and the order is that of the taps.
    EXPECT_EQ(heard, (std::vector<std::string>{"Button", "NUVHighlightButton", "SegmentPicker ended"}));
}

}  // namespace ui_capturetest
