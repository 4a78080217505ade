/*
 * Tests what a node does over time: its appear and disappear callbacks, its subscription to an
 * observable value, the preferences its children report, and the animation of a change. The bodies
 * read most of their inputs through detail::track, so a set() in the test leads to a new
 * evaluation once the driver has run. Callbacks append to a log, and comparing the whole log
 * catches extra or repeated calls as well as lost ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeHost.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Layer.hpp"

namespace ui_declarativeeventstest {

using namespace platform;
using namespace platform::declarative;
// The node, not the toolkit class.
using declarative::Button;
using Log = std::vector<std::string>;

class DeclarativeEventsTest : public declarative_test::DeclarativeHost {};

// ---- Appear and disappear.

struct Telemetry {
    std::shared_ptr<ObservableValue<bool>> shown;
    Log* log;
    Node body() const {
        return Column({Text("Always"), If(detail::track(*shown), Text("Banner")
                                                                 .onAppear([log = log] { log->push_back("appear"); })
                                                                 .onDisappear([log = log] { log->push_back("disappear"); }))});
    }
};

TEST_F(DeclarativeEventsTest, AppearAndDisappearRunEachTimeTheNodeComesAndGoes) {
    auto shown = std::make_shared<ObservableValue<bool>>(true);
    Log log;
    show(Telemetry{shown, &log});
    EXPECT_EQ(log, (Log{"appear"}));

    shown->set(false);
    driver->runUntilIdle();
    shown->set(true);
    driver->runUntilIdle();
    EXPECT_EQ(log, (Log{"appear", "disappear", "appear"}));

    // The host leaves the window and comes back.
    window->setRootViewController(std::make_shared<ViewController>());
    driver->runUntilIdle();
    // The fixture's pointer keeps the host alive while another controller is the root. The same
    // tree therefore returns, and both callbacks run although the shown flag stayed true.
    window->setRootViewController(host);
    driver->runUntilIdle();
    EXPECT_EQ(log, (Log{"appear", "disappear", "appear", "disappear", "appear"}));
}

// ---- Receiving an observable value.

// Like the badge viewer's permission manager: plain observable flags, set on the main queue.
struct Permissions {
    ObservableValue<bool> camera{false};
};

// The body reads only its own state, not the camera flag. A change arrives through the
// subscription, is copied into allowed, and that set is what causes the next evaluation.
struct CameraGate {
    std::shared_ptr<Permissions> permissions;
    std::shared_ptr<Log> heard;
    State<bool> allowed = false;
    Node body() const {
        return Text(allowed.get() ? "Camera allowed" : "Camera off")
            .onReceive<bool>(permissions->camera, [allowed = allowed, heard = heard](const bool& value) {
                heard->push_back(value ? "true" : "false");
                allowed.set(value);
            });
    }
};

// Takes the gate out of the tree by a flag of its own, so the subscription can end while the
// permission object lives on.
struct GateHolder {
    std::shared_ptr<ObservableValue<bool>> present;
    CameraGate gate;
    Node body() const { return Column({If(detail::track(*present), gate)}); }
};

TEST_F(DeclarativeEventsTest, ReceivingGetsTheCurrentValueThenEverySetUntilTheNodeGoes) {
    auto permissions = std::make_shared<Permissions>();
    auto heard = std::make_shared<Log>();
    auto present = std::make_shared<ObservableValue<bool>>(true);
    show(GateHolder{present, CameraGate{permissions, heard}});
    // Heard without any set: subscribing delivers the current value at once.
    EXPECT_EQ(*heard, (Log{"false"}));
    EXPECT_TRUE(driver->findByText("Camera off")) << text();

    permissions->camera.set(true);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("Camera allowed")) << text();
    EXPECT_EQ(*heard, (Log{"false", "true"})) << "a re-evaluation neither subscribes again nor hears the value again";

    present->set(false);
    driver->runUntilIdle();
    // This is a real change, from true to false. A subscription that had survived its node would
    // add a third entry.
    permissions->camera.set(false);
    driver->runUntilIdle();
    EXPECT_EQ(*heard, (Log{"false", "true"}));
}

// ---- Preferences.

// The first size reported wins.
struct FirstSize {
    using Value = std::optional<double>;
    // An empty optional stands for "nothing reported yet", which a plain number could not be told
    // apart from.
    static Value defaultValue() { return std::nullopt; }
    // Folds the children's reports in order. With 10 and then 99, the empty value takes 10, and 99
    // finds it filled and is dropped.
    static void reduce(Value& value, const Value& next) {
        if (!value) value = next;
    }
};

// Round changes the text and nothing else, which gives an evaluation where the reduced preference
// stays equal.
struct SizeReporters {
    std::shared_ptr<ObservableValue<double>> first;
    std::shared_ptr<ObservableValue<int>> round;
    std::shared_ptr<Log> heard;
    Node body() const {
        return Column({Text("Round " + std::to_string(detail::track(*round))),
                       Text("one").preference<FirstSize>(detail::track(*first)), Text("two").preference<FirstSize>(99.0)})
            .onPreferenceChange<FirstSize>([heard = heard](const std::optional<double>& value) {
                heard->push_back(value ? std::to_string(int(*value)) : "none");
            });
    }
};

TEST_F(DeclarativeEventsTest, APreferenceReportedByTwoChildrenKeepsTheFirstAndIsHeardOnlyWhenItChanges) {
    auto first = std::make_shared<ObservableValue<double>>(10);
    auto round = std::make_shared<ObservableValue<int>>(1);
    auto heard = std::make_shared<Log>();
    show(SizeReporters{first, round, heard});
    EXPECT_EQ(*heard, (Log{"10"}));

    round->set(2);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("Round 2")) << text();
    EXPECT_EQ(*heard, (Log{"10"})) << "the same value is not heard again";

    // The second child still reports 99, so the new entry must be the first child's 15.
    first->set(15);
    driver->runUntilIdle();
    EXPECT_EQ(*heard, (Log{"10", "15"}));
}

// ---- The animation of a change.

struct Fader {
    // One body for all three cases. The label is applied before the opacity, so the labelled view
    // lies inside the view that fades.
    std::shared_ptr<ObservableValue<bool>> visible;
    bool animated;
    Node body() const {
        bool on = detail::track(*visible);
        Node dot = Fill(Color::red()).frame(50, 50).accessibilityLabel("dot").opacity(on ? 1 : 0);
        // Ties the animation to the flag's value; without the modifier the change is animated only
        // if the caller wraps it in withAnimation.
        return animated ? dot.animation(ChangeAnimation::linear(0.15), Value(on)) : dot;
    }
};

TEST_F(DeclarativeEventsTest, AChangeUnderAnAnimationMovesOnTheClock) {
    struct Case {
        const char* name;
        bool modifier;
        bool withAnimation;
        // The opacity expected after 0.075 of the 0.15 seconds: a linear fade from 1 stands at
        // 0.5, while an unanimated change is already at 0.
        double halfway;
    };
    const std::vector<Case> cases = {
        {"the animation modifier on its value", true, false, 0.5},
        {"a change made inside withAnimation", false, true, 0.5},
        {"no animation", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto visible = std::make_shared<ObservableValue<bool>>(true);
        show(Fader{visible, c.modifier});
        auto dot = driver->findByLabel("dot");
        ASSERT_TRUE(dot) << text();
        // The opacity is the effect's view's, the dot's superview.
        auto faded = dot->superview();
        ASSERT_TRUE(faded);
        if (c.withAnimation) withAnimation(ChangeAnimation::linear(0.15), [&] { visible->set(false); });
        else visible->set(false);
        // The evaluation has to run before the clock moves, because it is what starts the
        // animation.
        driver->runUntilIdle();
        advance(0.075);
        EXPECT_NEAR(faded->layer()->presentation()->opacity(), c.halfway, 0.02);
        // The total is now 0.175 seconds, past the end of the fade. The presentation layer holds
        // what is shown at this moment, alpha the value that was set, and here both must be 0.
        advance(0.1);
        EXPECT_NEAR(faded->layer()->presentation()->opacity(), 0, 1e-6);
        EXPECT_EQ(faded->alpha(), 0);
    }
}

}  // namespace ui_declarativeeventstest
