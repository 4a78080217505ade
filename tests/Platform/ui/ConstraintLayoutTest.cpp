/*
 * Checks how constraints become frames: anchors and visual formats create constraints, activating
 * them schedules work, and a layout pass solves them and sets the frames on the pixel grid. The
 * tests change a constant, a priority, a text or the window, run the driver until idle, and
 * compare frames with numbers worked out by hand for a window of 375 by 812. They also cover what
 * happens around a pass: contradictory constraints, kept text sizes, animation, views dropped
 * early, frames changed by hand, and misuse that aborts. Helpers make views whose own frames take
 * no part in the solving, which the constraints of a test rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "UITestFixture.hpp"

namespace ui_constraintlayouttest {

using namespace platform;

// The toolkit's log lines while it lives.
class LogLines {
public:
    // The sink captures this object, so it has to stay where it was made while the sink is set.
    // Lines of other categories are dropped, which keeps the counts in the tests exact.
    LogLines() {
        Log::setSink([this](const Log::Entry& entry) {
            if (entry.category == "ui") lines.emplace_back(entry.text);
        });
    }
    // Runs before the lines are destroyed, so no entry can arrive for a vector that is gone.
    ~LogLines() { Log::setSink({}); }
    std::vector<std::string> lines;
};

std::shared_ptr<View> constrained(const std::shared_ptr<View>& parent) {
    auto view = std::make_shared<View>();
    // With translation left on, the view's empty frame would itself act as constraints and
    // contradict those a test adds.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// Returns a label without a superview, which the caller has to add. A line count of 0 lets the
// text take as many lines as it needs.
std::shared_ptr<Label> labelWith(const std::string& text, int lines = 1, double size = 17) {
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(size));
    label->setText(text);
    label->setNumberOfLines(lines);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

using ConstraintLayoutTest = UITest;

TEST_F(ConstraintLayoutTest, AnchorsPlaceAViewAtTheEndOfTheTurnAndAConstantMovesIt) {
    auto view = constrained(window);
    auto leading = view->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 20.1);
    LayoutConstraint::activate({leading, view->topAnchor().constraintEqualTo(window->topAnchor(), 100),
                                view->widthAnchor().constraintEqualTo(window->widthAnchor(), 0.5, 0),
                                view->heightAnchor().constraintEqualToConstant(44)});
    // Activating alone moves nothing. The frame stays empty until the run loop's turn below brings
    // the pass.
    EXPECT_EQ(view->frame(), Rect{}) << "nothing before the pass";
    RunLoop::main().drainOnce();
    double scale = window->traitCollection().displayScale;
    // On a scale of 1 the rounding below would be to whole points, so the test insists on a finer
    // grid.
    ASSERT_GT(scale, 1);
    EXPECT_DOUBLE_EQ(view->frame().origin.x, std::round(20.1 * scale) / scale) << "edges on the pixel grid";
    // Each edge is rounded by itself and the width follows from the two. At scale 3, for instance,
    // the left edge 20.1 becomes 60 / 3 = 20 and the right edge 207.6 becomes 623 / 3 = 207.67,
    // although half of 375 is 187.5.
    EXPECT_DOUBLE_EQ(view->frame().maxX(), std::round((20.1 + 187.5) * scale) / scale);
    EXPECT_EQ(view->frame().height(), 44);
    EXPECT_FALSE(view->hasAmbiguousLayout());

    // Changing the constant of an active constraint is enough to bring another pass; it isn't
    // activated again.
    leading->setConstant(40);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(view->frame().origin.x, 40);

    view->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    window->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    // The old constraint is taken out first, since two leading constraints would otherwise hold at
    // once. In right to left the 40 counts inward from the right edge, which puts the view's right
    // edge at 375 - 40 = 335.
    leading->setActive(false);
    leading = view->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 40);
    leading->setActive(true);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(view->frame().maxX(), 375 - 40) << "leading is the right edge right to left";
    window->setSemanticContentAttribute(SemanticContentAttribute::Unspecified);

    // Translating views keep their frames as constraints; a window resize moves the proportion.
    driver->rotate(InterfaceOrientation::LandscapeLeft);
    // Rotating swaps the window's sides, so half the width is now 812 / 2 = 406 without any
    // constraint being touched.
    EXPECT_DOUBLE_EQ(view->frame().size.width, 812 / 2.0);
}

TEST_F(ConstraintLayoutTest, AViewWithLooseConstraintsIsAmbiguous) {
    auto view = constrained(window);
    // Left and top give a position but no size. A view stops being ambiguous when both its
    // position and its size are fixed on both axes.
    LayoutConstraint::activate({view->leftAnchor().constraintEqualTo(window->leftAnchor()),
                                view->topAnchor().constraintEqualTo(window->topAnchor())});
    EXPECT_TRUE(view->hasAmbiguousLayout()) << "no size";
    auto width = view->widthAnchor().constraintGreaterThanOrEqualToConstant(10);
    LayoutConstraint::activate({width, view->heightAnchor().constraintEqualToConstant(10)});
    EXPECT_TRUE(view->hasAmbiguousLayout()) << "a width of at least 10 still moves";
    // The height is settled by now, so exchanging the lower bound for an exact width removes the
    // last freedom.
    width->setActive(false);
    view->widthAnchor().constraintEqualToConstant(10)->setActive(true);
    EXPECT_FALSE(view->hasAmbiguousLayout());
}

TEST_F(ConstraintLayoutTest, HuggingAndCompressionDecideWhichOfTwoLabelsGivesWay) {
    struct Case {
        const char* name;
        double rowWidth;
        float firstCompression, secondCompression;
        float firstHugging, secondHugging;
        bool firstKeepsItsWidth, secondKeepsItsWidth;
    };
    // The row fixes the total, so the labels share its width less the gap of 8: 192 in the narrow
    // row and 352 in the wide one. Compression resistance matters when that is too little and
    // hugging when it is too much, so the other pair is kept equal. A difference of 1 in priority
    // decides the case completely.
    const std::vector<Case> cases = {
        {"too narrow: the first resists more", 200, 751, 750, 250, 250, true, false},
        {"too narrow: the second resists more", 200, 750, 751, 250, 250, false, true},
        {"too wide: the second hugs less and stretches", 360, 750, 750, 251, 250, true, false},
        {"too wide: the first hugs less and stretches", 360, 750, 750, 250, 251, false, true},
    };
    for (const auto& c : cases) {
        auto row = constrained(window);
        auto first = labelWith("Quarterly results");
        auto second = labelWith("Store rankings");
        row->addSubview(first);
        row->addSubview(second);
        first->setContentCompressionResistancePriority(c.firstCompression, LayoutAxis::Horizontal);
        second->setContentCompressionResistancePriority(c.secondCompression, LayoutAxis::Horizontal);
        first->setContentHuggingPriority(c.firstHugging, LayoutAxis::Horizontal);
        second->setContentHuggingPriority(c.secondHugging, LayoutAxis::Horizontal);
        LayoutConstraint::activate({
            row->leadingAnchor().constraintEqualTo(window->leadingAnchor()),
            row->topAnchor().constraintEqualTo(window->topAnchor(), 100),
            row->widthAnchor().constraintEqualToConstant(c.rowWidth),
            row->heightAnchor().constraintEqualToConstant(30),
            first->leadingAnchor().constraintEqualTo(row->leadingAnchor()),
            second->leadingAnchor().constraintEqualTo(first->trailingAnchor(), 8),
            second->trailingAnchor().constraintEqualTo(row->trailingAnchor()),
            first->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
            second->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        });
        driver->runUntilIdle();
        // The comparison is exact on purpose: the favoured label has precisely its intrinsic
        // width, and the other takes the whole difference.
        EXPECT_EQ(first->frame().width() == first->intrinsicContentSize().width, c.firstKeepsItsWidth) << c.name;
        EXPECT_EQ(second->frame().width() == second->intrinsicContentSize().width, c.secondKeepsItsWidth) << c.name;
        EXPECT_NEAR(first->frame().width() + 8 + second->frame().width(), c.rowWidth, 1e-9)
            << c.name << ": " << first->frame().origin.x << "+" << first->frame().width() << ", "
            << second->frame().origin.x << "+" << second->frame().width() << " intrinsic "
            << first->intrinsicContentSize().width << " " << second->intrinsicContentSize().width;
        // No constraint gives the labels a height, so it comes from their intrinsic size.
        EXPECT_EQ(first->frame().height(), first->intrinsicContentSize().height) << "one line tall";
        row->removeFromSuperview();
    }
}

TEST_F(ConstraintLayoutTest, OfTwoContradictoryRequiredConstraintsTheLaterIsLeftOutWithOneLine) {
    std::vector<Rect> framesOfEachRun;
    // The second run repeats the first from scratch, to show that the choice of what is left out
    // doesn't vary between runs.
    for (int run = 0; run < 2; ++run) {
        // Made inside the loop, so that each run counts its log lines from zero.
        LogLines log;
        auto view = constrained(window);
        auto narrow = view->widthAnchor().constraintEqualToConstant(100);
        narrow->setIdentifier("compactWidth");
        auto wide = view->widthAnchor().constraintEqualToConstant(200);
        wide->setIdentifier("regularWidth");
        // The order in this list matters: the width of 100 comes before that of 200, so it holds
        // and the later one is left out.
        LayoutConstraint::activate({view->leftAnchor().constraintEqualTo(window->leftAnchor(), 10),
                                    view->topAnchor().constraintEqualTo(window->topAnchor(), 10),
                                    view->heightAnchor().constraintEqualToConstant(20), narrow, wide});
        driver->runUntilIdle();
        // Stops the test on a wrong count, because the checks that follow read the first line.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("left out <regularWidth>"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("<compactWidth>"), std::string::npos) << log.lines[0];
        EXPECT_EQ(view->frame(), (Rect{10, 10, 100, 20}));
        framesOfEachRun.push_back(view->frame());
        // A constant that makes a required constraint contradict another is also left out.
        auto floor = view->heightAnchor().constraintGreaterThanOrEqualToConstant(10);
        // A minimum of 10 agrees with the fixed height of 20, so this pass logs nothing. Raising
        // it to 30 then creates the contradiction through the constant alone, and the height stays
        // 20 with a second line logged.
        floor->setActive(true);
        driver->runUntilIdle();
        floor->setConstant(30);
        driver->runUntilIdle();
        EXPECT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(view->frame().height(), 20);
        view->removeFromSuperview();
    }
    EXPECT_EQ(framesOfEachRun[0], framesOfEachRun[1]);
}

TEST_F(ConstraintLayoutTest, TheCallersVisualFormatsGiveTheirConstraintsAndSpacings) {
    auto banner = constrained(window);
    auto loading = constrained(window);
    auto a = constrained(window);
    auto b = constrained(window);
    // Formats find views by these names, and one view may have several: the banner goes by two,
    // one for each format below.
    std::map<std::string, std::shared_ptr<View>> views{
        {"banner", banner}, {"NotificationBanner", banner}, {"loadingView", loading}, {"a", a}, {"b", b}};
    std::map<std::string, double> metrics{{"NotificationBannerHeight", 64}};

    // A bar on both ends without a dash pins the view to both edges of its superview with no gap,
    // one constraint for each edge.
    auto across = VisualFormat::constraints("H:|[banner]|", 0, {}, views);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(across[0]->description(), "View.leading == Window.leading");
    EXPECT_EQ(across[1]->firstItem(), window) << "the superview's trailing edge comes first";
    // The name after == is looked up among the metrics, which makes the height a plain constant of
    // 64 with no second item.
    auto tall = VisualFormat::constraints("V:[NotificationBanner(==NotificationBannerHeight)]", 0, metrics, views);
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(tall[0]->firstAttribute(), LayoutAttribute::Height);
    EXPECT_EQ(tall[0]->constant(), 64);
    EXPECT_FALSE(tall[0]->hasSecondItem());
    LayoutConstraint::activate(across);
    LayoutConstraint::activate(tall);
    // The formats give the banner its horizontal edges and its height. This adds the one thing
    // left open, its vertical position.
    banner->topAnchor().constraintEqualTo(window->topAnchor())->setActive(true);

    // A dash without a number stands for the standard spacing. At the superview's edge that is 20,
    // so the view measures 375 - 40 = 335 by 812 - 40 = 772.
    auto standard = VisualFormat::constraints("H:|-[loadingView]-|", 0, {}, views);
    auto standardV = VisualFormat::constraints("V:|-[loadingView]-|", 0, {}, views);
    EXPECT_EQ(standard[0]->constant(), VisualFormat::StandardEdgeSpacing);
    LayoutConstraint::activate(standard);
    LayoutConstraint::activate(standardV);

    // Reads as: a gap of at least 12 at priority 750, a as wide as b and at least 30, the standard
    // gap, b, then 5 to the edge. Parts without a priority of their own are required.
    auto row = VisualFormat::constraints("H:|-(>=12@750)-[a(==b,>=30)]-[b]-5-|", FormatOptions::AlignAllCenterY, {}, views);
    LayoutConstraint::activate(row);
    // Only a gets a vertical position. The format's alignment option carries it to b: a spans 300
    // to 310 with its centre at 305, so b, 20 tall, starts at 295.
    LayoutConstraint::activate({a->topAnchor().constraintEqualTo(window->topAnchor(), 300),
                                a->heightAnchor().constraintEqualToConstant(10),
                                b->heightAnchor().constraintEqualToConstant(20)});
    driver->runUntilIdle();
    EXPECT_EQ(banner->frame(), (Rect{0, 0, 375, 64}));
    EXPECT_EQ(loading->frame(), (Rect{20, 20, 375 - 40, 812 - 40}));
    // 12 @750 gives way: a and b share the rest equally with 8 between and 5 to the edge.
    EXPECT_EQ(a->frame().width(), b->frame().width());
    EXPECT_EQ(b->frame().origin.x - a->frame().maxX(), VisualFormat::StandardSpacing);
    EXPECT_EQ(b->frame().maxX(), 375 - 5);
    EXPECT_EQ(b->frame().midY(), a->frame().midY()) << "aligned on the centre";
}

using ConstraintLayoutDeathTest = ConstraintLayoutTest;

// The statement under test ends its process, so GoogleTest runs it in a child and matches what the
// child prints.
TEST_F(ConstraintLayoutDeathTest, AMalformedVisualFormatAbortsWithItsMessage) {
#ifdef NDEBUG
    GTEST_SKIP() << "layout misuse is fatal only in builds without NDEBUG; here it is logged";
#endif
    // In this style the child starts the test program afresh instead of carrying on from a plain
    // fork, which is the dependable way when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = constrained(window);
    std::map<std::string, std::shared_ptr<View>> views{{"view", view}};
    struct Case {
        const char* format;
        const char* message;
    };
    // The messages are matched as regular expressions, hence the escaped bracket. The cases cover
    // an unclosed view, a name missing from the views, a name found in neither views nor metrics,
    // and a spacing without its closing dash.
    const std::vector<Case> cases = {
        {"H:|-[view", "'\\]' expected"},
        {"H:|-[missing]-|", "no view named \"missing\""},
        {"V:[view(==unknownMetric)]", "no metric or view named \"unknownMetric\""},
        {"H:|-10[view]", "'-' expected after a spacing"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH((void)VisualFormat::constraints(c.format, 0, {}, views), c.message) << c.format;
}

// A label with several lines that sets its preferred width from its own frame, the way a
// multi-line button does, so its intrinsic height follows the width layout gives it.
class WrappingButton : public View {
public:
    WrappingButton() {
        title = labelWith("Continue with the next lesson of the module", 0);
        // labelWith turned this off, but here the title is placed by setting its frame in
        // layoutSubviews, so the frame has to count.
        title->setTranslatesAutoresizingMaskIntoConstraints(true);
        addSubview(title);
    }
    // Adds the title's padding, 10 at either side and 5 above and below. layoutSubviews takes off
    // the same amounts, and the two have to stay in step or the title gets the wrong height.
    Size intrinsicContentSize() const override {
        Size text = title->intrinsicContentSize();
        return {text.width + 20, text.height + 10};
    }
    void layoutSubviews() override {
        ++layouts;
        double width = bounds().width() - 20;
        title->setFrame({10, 5, width, bounds().height() - 10});
        // This check is what ends the cycle. A new width changes the wrapping and so the intrinsic
        // height, which calls for another round. In that round the width is the same, nothing is
        // invalidated, and layout comes to rest.
        if (title->preferredMaxLayoutWidth() != width) {
            title->setPreferredMaxLayoutWidth(width);
            invalidateIntrinsicContentSize();
        }
    }
    std::shared_ptr<Label> title;
    // Counts the rounds, so the test can tell settling from going round without end.
    int layouts = 0;
};

// Sizes of plain texts are kept between measurements: every change that shapes the text must be
// measured afresh, and labels that share a text but not a font or width must not share a size.
TEST_F(ConstraintLayoutTest, ALabelsMeasuredSizeFollowsEveryChangeThatShapesItsText) {
    auto label = labelWith("Opening the store before the first customer", 0);
    // The same text at size 11 rather than 17. A size kept by text alone would be handed to the
    // wrong label.
    auto twin = labelWith("Opening the store before the first customer", 0, 11);
    window->addSubview(label);
    window->addSubview(twin);
    // What the text engine gives for the label as it is now, measured without any kept size.
    auto truth = [](const Label& shown, double width) {
        if (!shown.text() || shown.text()->empty()) return Size{0, 0};
        // Text wraps only where more than one line is allowed and a positive width is given;
        // otherwise it is measured unwrapped, with 0 as the width. An empty or missing text has no
        // size at all.
        const double wrap = shown.numberOfLines() != 1 && width > 0 ? width : 0;
        return ceilToPixels(shown.layoutForWidth(wrap, 0).size(), shown.pixelScale());
    };
    TextAttributes large;
    large.font = Font::boldSystemFont(22);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on one another, since a label keeps what earlier steps gave it: the heavier
    // font, for example, is still in place when the label goes to one line. Their order is
    // therefore part of the test, and a new step changes the conditions of those after it.
    const std::vector<Step> steps = {
        {"as made", [] {}},
        {"a longer text", [&] { label->setText("Opening the store before the first customer, closing it after the last"); }},
        {"a larger font", [&] { label->setFont(Font::systemFont(24)); }},
        {"a heavier font of the same size", [&] { label->setFont(Font::systemFont(24, FontWeight::Heavy)); }},
        {"one line", [&] { label->setNumberOfLines(1); }},
        {"two lines, clipped",
         [&] {
             label->setNumberOfLines(2);
             label->setLineBreakMode(LineBreakMode::Clip);
         }},
        {"word wrap", [&] { label->setLineBreakMode(LineBreakMode::WordWrap); }},
        {"an attributed text of its own font", [&] { label->setAttributedText(AttributedString("Opening the store", large)); }},
        {"plain again", [&] { label->setText("Opening the store"); }},
        {"a truncation token", [&] { label->setAttributedTruncationToken(AttributedString(" and more", large)); }},
        {"no token", [&] { label->setAttributedTruncationToken(std::nullopt); }},
        {"right to left", [&] { label->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft); }},
        {"empty", [&] { label->setText(""); }},
        {"the twin's text and font",
         [&] {
             // Undoes the direction and line limit left by earlier steps, then takes over the
             // twin's text and font, so that both labels measure the same text in the same font.
             label->setSemanticContentAttribute(SemanticContentAttribute::Unspecified);
             label->setNumberOfLines(0);
             label->setText("Opening the store before the first customer");
             label->setFont(Font::systemFont(11));
         }},
        {"the twin's text in another font", [&] { label->setFont(Font::systemFont(17)); }},
    };
    for (const auto& step : steps) {
        step.change();
        // A narrow width, a wider one, and 0 for no limit.
        for (double width : {80.0, 200.0, 0.0}) {
            // Twice, the second from what was kept, the twin in between.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(label->sizeThatFits({width, 0}), truth(*label, width)) << step.name << ", width " << width;
                EXPECT_EQ(twin->sizeThatFits({width, 0}), truth(*twin, width)) << step.name << ", the twin, width " << width;
            }
        }
        for (double wrap : {120.0, 300.0}) {
            // The intrinsic size wraps at the preferred width instead of at a width passed in, so
            // it is checked separately.
            label->setPreferredMaxLayoutWidth(wrap);
            EXPECT_EQ(label->intrinsicContentSize(), truth(*label, wrap)) << step.name << ", wrapped at " << wrap;
        }
        // Put back to unlimited so that this step's wrap width doesn't carry over into the next.
        label->setPreferredMaxLayoutWidth(0);
        EXPECT_EQ(label->intrinsicContentSize(), truth(*label, 0)) << step.name << ", unwrapped";
    }
    // After the last step the label has size 17 and the twin size 11, so equal sizes would mean
    // that one had received the other's.
    EXPECT_NE(label->sizeThatFits({80, 0}), twin->sizeThatFits({80, 0})) << "one text in two fonts";
}

TEST_F(ConstraintLayoutTest, HeightForWidthSettlesForAViewThatSetsItsWrapWidthFromItsFrame) {
    auto button = std::make_shared<WrappingButton>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(button);
    // Height is left out on purpose: it has to come from the button's intrinsic size, which
    // depends on the width solved here.
    LayoutConstraint::activate({button->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 20),
                                button->widthAnchor().constraintEqualToConstant(160),
                                button->topAnchor().constraintEqualTo(window->topAnchor(), 100)});
    driver->runUntilIdle();
    // The button's 160 less its padding of 20 leaves 140 for the title.
    double wrapped = button->title->sizeThatFits({140, 0}).height;
    // More than one and a half line heights can't be a single line, so the text did wrap.
    // Otherwise the height check would prove nothing about wrapping.
    EXPECT_GT(wrapped, button->title->font().lineHeight() * 1.5) << "the title wraps at 140";
    EXPECT_EQ(button->frame().height(), wrapped + 10);
    EXPECT_LE(button->layouts, 4) << "settled in a few rounds";

    // A plain label of several lines is measured at its solved width by the engine itself.
    auto label = labelWith("Every store ranks by its weekly training hours and the lessons completed", 0);
    window->addSubview(label);
    // The two edges give 375 - 20 - 20 = 335. Nothing here sets a preferred width, unlike in the
    // button above.
    LayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 20),
                                label->trailingAnchor().constraintEqualTo(window->trailingAnchor(), -20),
                                label->topAnchor().constraintEqualTo(window->topAnchor(), 300)});
    driver->runUntilIdle();
    EXPECT_EQ(label->frame().width(), 335);
    EXPECT_NEAR(label->frame().height(), label->sizeThatFits({335, 0}).height, 1e-9);
    EXPECT_GT(label->frame().height(), label->font().lineHeight() * 1.5);
}

TEST_F(ConstraintLayoutTest, AConstantChangedAndLaidOutInAnAnimationBlockAnimatesTheFrame) {
    auto view = constrained(window);
    auto top = view->topAnchor().constraintEqualTo(window->topAnchor(), 0);
    LayoutConstraint::activate({top, view->leftAnchor().constraintEqualTo(window->leftAnchor()),
                                view->widthAnchor().constraintEqualToConstant(100),
                                view->heightAnchor().constraintEqualToConstant(100)});
    driver->runUntilIdle();
    View::animate(
        1.0,
        [&] {
            top->setConstant(200);
            // The pass has to run inside the block, so that the frame changes while the animation
            // is being set up. Left to the end of the turn, the change would fall outside it.
            window->layoutIfNeeded();
        },
        nullptr);
    EXPECT_EQ(view->frame().origin.y, 200) << "the model is final at once";
    advance(0.5);
    // A layer's position is its centre, so a view 100 tall moves from 50 to 250 while its top goes
    // from 0 to 200. Halfway through it must show something strictly between.
    double shown = view->layer()->presentation()->position().y;
    EXPECT_GT(shown, 50);
    EXPECT_LT(shown, 250);
    // Brings the total to 1.1 seconds, past the animation's 1.0, so the presentation has reached
    // the final value.
    advance(0.6);
    EXPECT_EQ(view->layer()->presentation()->position().y, 250);
}

class ReentrantView : public View {
public:
    void layoutSubviews() override {
        // Asks the superview for a pass while that superview's own pass is laying this view out,
        // which is the misuse under test. Without a superview it does nothing.
        if (auto parent = superview()) parent->layoutIfNeeded();
    }
};

TEST_F(ConstraintLayoutDeathTest, APassStartedInsideAPassOverTheSameViewsAborts) {
#ifdef NDEBUG
    GTEST_SKIP() << "layout misuse is fatal only in builds without NDEBUG; here it is logged";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = add<ReentrantView>(window, {0, 0, 10, 10});
    // The parentheses are escaped because the message is a regular expression. The pass runs in
    // the child process, so this process hasn't laid the view out yet.
    EXPECT_DEATH(window->layoutIfNeeded(), "layout pass started inside a pass over the same views \\(Window\\)");
    // Takes the view out before anything lays the window out in this process, where the same abort
    // would end the test program.
    view->removeFromSuperview();
}

TEST_F(ConstraintLayoutTest, SafeAreaMarginsAndReadableGuidesFollowTheWindowAndTheTextSize) {
    auto safe = constrained(window);
    auto guide = window->safeAreaLayoutGuide();
    LayoutConstraint::activate({safe->leadingAnchor().constraintEqualTo(guide->leadingAnchor()),
                                safe->trailingAnchor().constraintEqualTo(guide->trailingAnchor()),
                                safe->topAnchor().constraintEqualTo(guide->topAnchor()),
                                safe->bottomAnchor().constraintEqualTo(guide->bottomAnchor())});
    driver->runUntilIdle();
    EXPECT_EQ(safe->frame(), window->bounds().insetBy(window->safeAreaInsets()));
    // In portrait the insets are 44 at the top and 34 at the bottom, which leaves 812 - 78 = 734
    // in height.
    EXPECT_EQ(safe->frame(), (Rect{0, 44, 375, 812 - 44 - 34}));
    driver->rotate(InterfaceOrientation::LandscapeLeft);
    // In landscape they are 44 at both sides and 21 at the bottom, giving 724 by 354. The guide
    // moved and the constraints weren't touched.
    EXPECT_EQ(safe->frame(), (Rect{44, 0, 812 - 88, 375 - 21}));
    // Back to portrait, so the rest of the test starts from the window's usual size.
    driver->rotate(InterfaceOrientation::Portrait);

    // Margins: 8 by default, as set otherwise.
    auto box = add<View>(window, {0, 100, 375, 300});
    auto inMargins = constrained(box);
    auto margins = box->layoutMarginsGuide();
    LayoutConstraint::activate({inMargins->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
                                inMargins->trailingAnchor().constraintEqualTo(margins->trailingAnchor()),
                                inMargins->topAnchor().constraintEqualTo(margins->topAnchor()),
                                inMargins->bottomAnchor().constraintEqualTo(margins->bottomAnchor())});
    driver->runUntilIdle();
    EXPECT_EQ(inMargins->frame(), (Rect{8, 8, 375 - 16, 300 - 16}));
    // The vertical margins are 20 and the horizontal ones 16, so the view inside becomes 375 - 32
    // = 343 by 300 - 40 = 260, again through the guide alone.
    box->setLayoutMargins({20, 16, 20, 16});
    driver->runUntilIdle();
    EXPECT_EQ(inMargins->frame(), (Rect{16, 20, 375 - 32, 300 - 40}));

    // Readable: the margins' width up to 672 at the body size of 17, centred; wider with the text.
    auto wide = add<View>(window, {0, 0, 1100, 200});
    auto reading = constrained(wide);
    auto readable = wide->readableContentGuide();
    LayoutConstraint::activate({reading->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
                                reading->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
                                reading->topAnchor().constraintEqualTo(readable->topAnchor()),
                                reading->heightAnchor().constraintEqualToConstant(10)});
    struct Case {
        ContentSizeCategory category;
        double width;
    };
    // The view is 1100 wide, more than the window, to leave room for the readable width to grow.
    // It scales with the body size over 17 until it meets the margins: the largest category stops
    // at 1100 - 16 = 1084.
    const std::vector<Case> cases = {
        {ContentSizeCategory::Large, 672},
        {ContentSizeCategory::ExtraExtraExtraLarge, 672 * textSize(TextStyle::Body, ContentSizeCategory::ExtraExtraExtraLarge) / 17},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 1100 - 16},
    };
    for (const auto& c : cases) {
        driver->setContentSizeCategory(c.category);
        driver->runUntilIdle();
        EXPECT_NEAR(reading->frame().width(), c.width, 0.5);
        // The view is at 0, so its middle is 1100 / 2 = 550 whatever the readable width.
        EXPECT_NEAR(reading->frame().midX(), 550, 0.5) << "centred";
    }
}

// Views that constraints were about to place, dropped before the pass ran, leave nothing behind
// for the pass to read (under the address sanitizer a freed node would be read here).
TEST_F(ConstraintLayoutTest, AViewDroppedBeforeThePassThatWouldPlaceItLeavesNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        auto host = std::make_shared<View>(Rect{0, 0, 200, 200});
        window->addSubview(host);
        {
            // Both views are held by this inner scope and their superviews. Removing the box gives
            // up the window's hold, and the closing brace frees them with their constraints
            // activated and no pass run yet.
            auto box = constrained(host);
            auto inner = std::make_shared<View>();
            inner->setTranslatesAutoresizingMaskIntoConstraints(false);
            box->addSubview(inner);
            LayoutConstraint::activate({box->widthAnchor().constraintEqualToConstant(50),
                                        inner->heightAnchor().constraintEqualToConstant(10)});
            box->removeFromSuperview();
        }
        // The pass comes while the host is still in the window, after the views it was asked to
        // place have gone.
        driver->runUntilIdle();
        host->removeFromSuperview();
    }
    // An ordinary view placed afterwards shows that layout still works after the three rounds.
    auto view = constrained(window);
    LayoutConstraint::activate({view->widthAnchor().constraintEqualToConstant(30),
                                view->heightAnchor().constraintEqualToConstant(20)});
    driver->runUntilIdle();
    EXPECT_EQ(view->frame().size, (Size{30, 20}));
}

// A pass sets the frames it can have moved: a hand-made change to a constraint-placed view is
// undone by the next pass whatever started it, and a view pinned outside its superview keeps its
// place on the screen when only the superview moves.
TEST_F(ConstraintLayoutTest, EveryPassPutsBackTheSolvedFramesOfTheViewsConstraintsPlace) {
    auto box = std::make_shared<View>(Rect{10, 20, 200, 100});
    window->addSubview(box);
    auto inside = constrained(box);
    auto pinnedOutside = constrained(box);
    auto elsewhere = constrained(window);
    // Kept by name because changing it later is how a pass is started from a view that has nothing
    // to do with the others.
    auto elsewhereWidth = elsewhere->widthAnchor().constraintEqualToConstant(10);
    LayoutConstraint::activate({inside->leadingAnchor().constraintEqualTo(box->leadingAnchor(), 8),
                                inside->topAnchor().constraintEqualTo(box->topAnchor(), 6),
                                inside->widthAnchor().constraintEqualToConstant(50),
                                inside->heightAnchor().constraintEqualToConstant(30),
                                pinnedOutside->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 40),
                                pinnedOutside->topAnchor().constraintEqualTo(window->topAnchor(), 60),
                                pinnedOutside->widthAnchor().constraintEqualToConstant(20),
                                pinnedOutside->heightAnchor().constraintEqualToConstant(20),
                                elsewhereWidth, elsewhere->heightAnchor().constraintEqualToConstant(10)});
    driver->runUntilIdle();
    const Rect solved{8, 6, 50, 30};
    ASSERT_EQ(inside->frame(), solved);
    // Frames are relative to the superview, which is at 10, 20. The place 40, 60 in the window
    // therefore becomes 30, 40 in the box.
    ASSERT_EQ(pinnedOutside->frame(), (Rect{30, 40, 20, 20}));

    struct HandChange {
        const char* what;
        std::function<void()> change;
    };
    // Covers the view's own setters and those of its layer, since either can move a view behind
    // the solver's back. The bounds case, for example, keeps the centre at 33, 21 and so puts the
    // frame at -12, -14 with a size of 90 by 70.
    const std::vector<HandChange> changes = {
        {"frame", [&] { inside->setFrame({0, 0, 5, 5}); }},
        {"centre", [&] { inside->setCenter({100, 90}); }},
        {"bounds", [&] { inside->setBounds({0, 0, 90, 70}); }},
        {"layer position", [&] { inside->layer()->setPosition({1, 1}); }},
        {"layer bounds", [&] { inside->layer()->setBounds({0, 0, 3, 3}); }},
    };
    double width = 10;
    for (const auto& hand : changes) {
        SCOPED_TRACE(hand.what);
        hand.change();
        // Makes sure the change took hold; otherwise the check after the pass would succeed
        // without anything having been put back.
        ASSERT_NE(inside->frame(), solved);
        // The pass comes from a constraint of another view.
        elsewhereWidth->setConstant(++width);
        driver->runUntilIdle();
        EXPECT_EQ(inside->frame(), solved);
    }

    // The box moves by 5 and 10. The view tied to the box keeps its frame, while the one tied to
    // the window has to shift the other way within the box: 40 - 15 = 25 and 60 - 30 = 30.
    box->setFrame({15, 30, 200, 100});
    driver->runUntilIdle();
    EXPECT_EQ(inside->frame(), solved) << "moves with its superview";
    EXPECT_EQ(pinnedOutside->frame(), (Rect{25, 30, 20, 20})) << "stays where the window has it";
    EXPECT_EQ(pinnedOutside->convertRect(pinnedOutside->bounds(), window.get()), (Rect{40, 60, 20, 20}));
}

}  // namespace ui_constraintlayouttest
