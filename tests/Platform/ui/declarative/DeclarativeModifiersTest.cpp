/*
 * Tests custom views and modifiers that read the environment, visual effects, observed objects and
 * a few containers. Most results are read from the views, as frames, transforms or text; clips,
 * masks, blurs and materials are judged by the pixels of a snapshot. Several tests change
 * something under a tree already shown, such as text size, device profile, orientation or model,
 * and measure again to see that it followed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeHost.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Snapshot.hpp"

namespace ui_declarativemodifierstest {

using namespace platform;
using namespace platform::declarative;
// The node, not the toolkit class.
using declarative::Button;
using Log = std::vector<std::string>;

class DeclarativeModifiersTest : public declarative_test::DeclarativeHost {
protected:
    Rect windowFrameOf(const std::string& label) {
        auto view = driver->findByLabel(label);
        // The negative rectangle marks a label that was not found. Two missing labels would
        // compare equal, so a test that needs the views to exist has to check that as well.
        return view ? view->convertRect(view->bounds(), nullptr) : Rect{-1, -1, -1, -1};
    }
    // The red channel at a window point (0-255).
    static int redAt(const Image& image, double x, double y) {
        // Turns points into pixels by the image's scale. Pixels are four bytes each, red first,
        // row after row: at scale 1 in an image 100 wide, the point 3, 2 is at byte (2 * 100 + 3)
        // * 4 = 812. There is no range check, so the point must lie inside the image.
        auto px = std::size_t(x * image.scale()), py = std::size_t(y * image.scale());
        return image.rgba()[(py * image.width() + px) * 4];
    }
};

// ---- App code on the nodes: a stack that turns at the accessibility sizes, a padding modifier.

struct AccessibleRow {
    // Reading the type size in body() ties the view to it, so the same children move from a row to
    // a column when the category changes. The default initializer lets callers pass the children
    // alone.
    std::vector<Node> children;
    Environment<&EnvironmentValues::dynamicTypeSize> typeSize = {};
    Node body() const {
        if (isAccessibilityCategory(typeSize.get())) return Column(children, {.alignment = HorizontalAlignment::Leading});
        return Row(children);
    }
};

struct ReadablePadding {
    Environment<&EnvironmentValues::horizontalSizeClass> sizeClass;
    // Receives the modified node as content and returns it wrapped, so the padding is decided anew
    // from the size class at each evaluation.
    Node body(const Node& content) const {
        return content.padding(Edges::horizontal(), sizeClass.get() == SizeClass::Regular ? 40 : 20);
    }
};

Node square(const std::string& label) { return Fill(Color(0.5, 0.5, 0.5)).frame(40, 40).accessibilityLabel(label); }

TEST_F(DeclarativeModifiersTest, CustomViewsAndModifiersReadTheEnvironment) {
    show(Node(AccessibleRow{{square("a"), square("b")}}).modifier(ReadablePadding{}));
    Rect a = windowFrameOf("a"), b = windowFrameOf("b");
    EXPECT_EQ(a.minY(), b.minY()) << "side by side";
    EXPECT_EQ(b.minX(), a.maxX() + 8);

    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    // The rectangles are copies taken before the change, so both are measured again.
    a = windowFrameOf("a");
    b = windowFrameOf("b");
    EXPECT_EQ(a.minX(), b.minX()) << "one under the other";
    EXPECT_EQ(b.minY(), a.maxY() + 8);
}

TEST_F(DeclarativeModifiersTest, ACustomModifiersPaddingFollowsTheSizeClass) {
    // The clear rectangle spans the width offered and marks the leading edge. Measured from it,
    // the square's offset is the padding alone.
    show(Layers({Fill(Color::clear()).accessibilityLabel("edge"),
                 Node(square("a")).modifier(ReadablePadding{}).frame(FrameLimits{.maxWidth = Infinity, .alignment = Alignment::leading()})},
                {Alignment::leading()}));
    Rect edge = windowFrameOf("edge");
    EXPECT_EQ(windowFrameOf("a").minX() - edge.minX(), 20);
    driver->applyProfile(DeviceProfile::tablet());
    edge = windowFrameOf("edge");
    EXPECT_EQ(windowFrameOf("a").minX() - edge.minX(), 40) << text();
}

// ---- Opening an address.

struct HelpLink {
    std::shared_ptr<Log> log;
    Environment<&EnvironmentValues::openURL> openURL = {};
    Node body() const {
        // The closure takes copies of the action and the log, as it runs on a tap, after body()
        // has returned.
        return Button("Help", [openURL = openURL, log = log] {
            log->push_back(openURL("https://example.com/help") ? "opened" : "not opened");
        });
    }
};

TEST_F(DeclarativeModifiersTest, OpenURLGoesThroughTheApplicationsExternalOpener) {
    auto log = std::make_shared<Log>();
    show(HelpLink{log});
    // No opener is installed yet, so the action returns false and the log gets "not opened".
    ASSERT_TRUE(tapLabel("Help"));
    // Runs inside the openURL call, so the address is logged before the button logs "opened". The
    // result it returns is what the button sees.
    Application::externalOpenerHook().install([&](const std::string& url) {
        log->push_back(url);
        return true;
    });
    ASSERT_TRUE(tapLabel("Help"));
    // The hook belongs to the application and the lambda refers to a local of this test, so it
    // must be removed before the test ends.
    Application::externalOpenerHook().reset();
    EXPECT_EQ(*log, (Log{"not opened", "https://example.com/help", "opened"}));
}

// ---- Effects.

TEST_F(DeclarativeModifiersTest, OpacityRotationAndScaleGoToTheEffectsView) {
    show(Column({square("faded").opacity(0.5), square("turned").rotation(-90), square("grown").scaleEffect(2)}));
    auto faded = driver->findByLabel("faded"), turned = driver->findByLabel("turned"), grown = driver->findByLabel("grown");
    ASSERT_TRUE(faded && turned && grown) << text();
    // The label sits on the square, and the effect wraps it in a view of its own, so alpha and
    // transform are read from the superview.
    EXPECT_NEAR(faded->superview()->alpha(), 0.5, 1e-6);
    auto turn = turned->superview()->transform();
    // For a rotation, atan2(b, a) gives back the angle in radians; the -90 degrees passed in
    // should come out as minus half of pi.
    EXPECT_NEAR(std::atan2(turn.b, turn.a), -M_PI / 2, 1e-9);
    auto growth = grown->superview()->transform();
    EXPECT_NEAR(growth.a, 2, 1e-9);
    EXPECT_NEAR(growth.d, 2, 1e-9);
    EXPECT_EQ(grown->bounds().size, (Size{40, 40})) << "the layout keeps the size; the transform grows it";
}

TEST_F(DeclarativeModifiersTest, ClipShapesMasksBlursAndMaterialsDraw) {
    // Red and white both have a full red channel and differ in green, 0 against 255. On a white
    // window the green channel therefore tells how much red covers a point.
    window->setBackgroundColor(Color::white());
    const Color red(1, 0, 0);
    show(Row({Fill(red).frame(60, 60).clipShape(Shape::circle()).accessibilityLabel("clipped"),
              Fill(red).frame(60, 60).mask(Column({Fill(Color::black()).frame(60, 30), Spacer()}, {.spacing = 0})).accessibilityLabel("masked"),
              Fill(red).frame(40, 40).blur(6).frame(60, 60).accessibilityLabel("blurred"),
              Layers({Fill(red), Fill(Color::clear()).background(Material::UltraThin)}).frame(60, 60).accessibilityLabel("frosted")},
             {.spacing = 20}));
    auto image = snapshot(*window, 1, true);
    Rect clipped = windowFrameOf("clipped"), masked = windowFrameOf("masked"), blurred = windowFrameOf("blurred"),
         frosted = windowFrameOf("frosted");
    ASSERT_EQ(clipped.size, (Size{60, 60})) << text();
    EXPECT_GT(redAt(*image, clipped.midX(), clipped.midY()), 240);
    EXPECT_EQ(image->rgba()[0], 255) << "white around";
    // Outside the circle the window shows through: white, with no red over it.
    auto greenAt = [&](double x, double y) {
        auto px = std::size_t(x * image->scale()), py = std::size_t(y * image->scale());
        return int(image->rgba()[(py * image->width() + px) * 4 + 1]);
    };
    // The point lies 27 from the centre on both axes, about 38 away, which is outside the circle's
    // radius of 30 but inside the 60 by 60 frame.
    EXPECT_GT(greenAt(clipped.minX() + 3, clipped.minY() + 3), 240);
    EXPECT_LT(greenAt(clipped.midX(), clipped.midY()), 20);
    // The mask is opaque over its upper 30 points and empty below, so the samples at 10 and 50
    // fall well inside either half.
    EXPECT_LT(greenAt(masked.midX(), masked.minY() + 10), 20) << "under the mask's opaque half";
    EXPECT_GT(greenAt(masked.midX(), masked.maxY() - 10), 240) << "under its empty half";
    // The blur spreads the square: its edge is neither red nor white, and red shows outside it.
    double edgeX = blurred.midX() + 20;
    int atEdge = greenAt(edgeX, blurred.midY());
    EXPECT_GT(atEdge, 40);
    EXPECT_LT(atEdge, 215);
    EXPECT_LT(greenAt(edgeX + 3, blurred.midY()), 250);
    // The ultra-thin material lightens the red behind it.
    int frost = greenAt(frosted.midX(), frosted.midY());
    // A band and not an exact value: above the lower bound the material has lightened the red, and
    // below the upper one the red still shows through.
    EXPECT_GT(frost, 40);
    EXPECT_LT(frost, 130);
}

// ---- Observed objects follow the object they are given.

class Counter : public ObservableObject {
public:
    explicit Counter(int start) { count.set(start); }
    Published<int> count{*this, 0};
};

struct CounterView {
    ObservedObject<Counter> counter;
    Node body() const { return Text("Count " + std::to_string(counter->count.get())); }
};

// Hands over a different Counter at the same place in the tree, so the view there stays while its
// observed object is exchanged.
struct CounterSwitcher {
    std::shared_ptr<ObservableValue<std::shared_ptr<Counter>>> current;
    Node body() const { return Column({CounterView{detail::track(*current)}}); }
};

TEST_F(DeclarativeModifiersTest, AnObservedObjectFollowsTheObjectItsParentGivesIt) {
    auto first = std::make_shared<Counter>(1), second = std::make_shared<Counter>(20);
    auto current = std::make_shared<ObservableValue<std::shared_ptr<Counter>>>(first);
    show(CounterSwitcher{current});
    EXPECT_TRUE(driver->findByText("Count 1")) << text();
    current->set(second);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("Count 20")) << text();
    second->count.set(21);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("Count 21")) << text();
    // Read after the tree has come to rest, so that a later difference could come only from the
    // object that was left.
    auto before = evaluations();
    // A real change, from 1 to 2, which would raise the count if the view still observed this
    // object.
    first->count.set(2);
    driver->runUntilIdle();
    EXPECT_EQ(evaluations(), before) << "the object it left no longer re-evaluates it";
}

// ---- Containers.

TEST_F(DeclarativeModifiersTest, AHorizontalScrollHugsItsContentsHeightAndASpinnerSpins) {
    std::vector<Node> cards;
    // The outer frame makes each card 100 by 70 around a 40 by 40 square, so eight cards with
    // seven gaps of 8 give a content width of 856.
    for (int i = 0; i < 8; ++i) cards.push_back(square("card" + std::to_string(i)).frame(100, 70));
    show(Column({Scroll(Axis::Horizontal, Row(cards)), Row({Spinner(), Text("Loading")})}));
    auto scroll = std::dynamic_pointer_cast<ScrollView>(driver->findByClass("ScrollView"));
    ASSERT_TRUE(scroll) << text();
    // Across its axis the scroll takes its content's height, while along the axis it fills the
    // window's width.
    EXPECT_EQ(scroll->bounds().height(), 70);
    EXPECT_EQ(scroll->bounds().width(), window->bounds().width());
    EXPECT_EQ(scroll->contentSize().width, 8 * 100 + 7 * 8);
    auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(driver->findByClass("ActivityIndicatorView"));
    ASSERT_TRUE(spinner) << text();
    EXPECT_TRUE(spinner->isAnimating());
}

TEST_F(DeclarativeModifiersTest, AGeometryReaderIsEvaluatedAgainWhenItsSizeChanges) {
    // The closure depends on nothing but the proxy, so the text can change only if the reader is
    // evaluated again with the new size.
    show(Geometry([](const GeometryProxy& proxy) { return Text(proxy.width > proxy.height ? "wide" : "tall"); }));
    EXPECT_TRUE(driver->findByText("tall")) << text();
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    driver->settle();
    EXPECT_TRUE(driver->findByText("wide")) << text();
}

}  // namespace ui_declarativemodifierstest
