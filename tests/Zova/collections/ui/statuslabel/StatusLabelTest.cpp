/*
 * Checks a status pill laid out in a window: when its inner label is made, how the pill sizes
 * itself around that label, how its side insets and corner radius follow the text size, and which
 * view its baselines come from. The cases take their pills from one fixture helper, set a text,
 * run a layout pass and then compare frames, constraints and label properties. Frames hold nothing
 * useful before that pass, so the geometric checks come after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace statuslabeltest {
namespace {

using namespace platform;
using zova::StatusLabel;

class StatusLabelTest : public UITest {
protected:
    // A pill at the top left of the window, at most `maxWidth` wide.
    std::shared_ptr<StatusLabel> pill(double maxWidth = 300) {
        auto made = std::make_shared<StatusLabel>();
        // Off, so that the constraints below and the pill's own content alone decide its frame.
        made->setTranslatesAutoresizingMaskIntoConstraints(false);
        made->setBackgroundColor(SystemColor::systemBlue());
        window->addSubview(made);
        // The width has an upper bound only and the height none at all, so the size comes from the
        // text: a short one hugs, a long one wraps at `maxWidth`.
        LayoutConstraint::activate({made->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 20),
                                    made->topAnchor().constraintEqualTo(window->topAnchor(), 100),
                                    made->widthAnchor().constraintLessThanOrEqualToConstant(maxWidth)});
        return made;
    }
    void layOut() {
        // Marking the window first makes layoutIfNeeded run a pass even when nothing else has
        // asked for one.
        window->setNeedsLayout();
        window->layoutIfNeeded();
    }
    static double scaled(double value, ContentSizeCategory category) {
        return FontMetrics(TextStyle::Caption2).scaledValue(value, category);
    }
};

TEST_F(StatusLabelTest, AColourOrAMissingTextStillMakesTheInnerLabelAndKeepsThePill) {
    auto view = pill();
    EXPECT_FALSE(view->label()) << "made on first use";
    // A colour alone is enough to make the label; its text stays empty until one is set.
    view->setTextColor(SystemColor::label());
    ASSERT_TRUE(view->label());
    EXPECT_FALSE(view->label()->text());
    EXPECT_EQ(view->label()->textColor(), SystemColor::label());
    // Kept to compare identity: a label made anew by setText would lose the colour set above.
    auto inner = view->label();

    view->setText(std::string("NEW"));
    EXPECT_EQ(view->label(), inner) << "one label for good";
    EXPECT_EQ(view->label()->text(), std::optional<std::string>("NEW"));
    EXPECT_EQ(view->label()->textColor(), SystemColor::label());
    view->setText(std::nullopt);
    EXPECT_EQ(view->label(), inner);
    EXPECT_FALSE(view->label()->text());
    layOut();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->backgroundColor(), std::optional<Color>(SystemColor::systemBlue()));
    // Even without a text the two insets hold the pill open, so it does not collapse to nothing.
    EXPECT_GE(view->frame().height(), StatusLabel::TopInset + StatusLabel::BottomInset);

    // The first pill was given a colour, so the defaults need a pill that was told nothing but its
    // text.
    auto fresh = pill();
    fresh->setText(std::string("DUE"));
    EXPECT_EQ(fresh->label()->textColor(), SystemColor::systemBackground()) << "the default text colour";
    EXPECT_EQ(fresh->label()->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(fresh->label()->numberOfLines(), 0);
    EXPECT_TRUE(fresh->clipsToBounds());
}

TEST_F(StatusLabelTest, ALongTextWrapsCentredAndThePillGrows) {
    auto shortPill = pill(80);
    shortPill->setText(std::string("NEW"));
    auto longPill = pill(80);
    longPill->setText(std::string("DUE SOON: FINISH BEFORE THE END OF THE WEEK"));
    layOut();
    EXPECT_LE(longPill->frame().width(), 80);
    // The insets count once however many lines there are, so n lines come out less than n times as
    // tall. As an illustration, with lines of 13 and insets of 4 in all, one line gives 17 and
    // three give 43, about 2.5 times.
    EXPECT_GT(longPill->frame().height(), shortPill->frame().height() * 1.8) << "several lines";
    EXPECT_LT(shortPill->frame().width(), 80) << "a short text hugs";
    for (const auto& view : {shortPill, longPill}) {
        auto label = view->label()->frame();
        EXPECT_DOUBLE_EQ(label.minY(), StatusLabel::TopInset);
        EXPECT_DOUBLE_EQ(view->bounds().height() - label.maxY(), StatusLabel::BottomInset);
    }
}

TEST_F(StatusLabelTest, ALargerTextSizeGrowsTheRadiusAndSideInsetButNotTheTopAndBottom) {
    struct Case {
        ContentSizeCategory category;
    } cases[] = {{ContentSizeCategory::Large}, {ContentSizeCategory::ExtraExtraExtraLarge},
                 {ContentSizeCategory::AccessibilityExtraLarge}, {ContentSizeCategory::Small}};
    auto view = pill();
    view->setText(std::string("NEW"));
    // One pill goes through all the sizes, and Small comes after the largest, so the values have
    // to shrink again as well as grow.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(contentSizeCategoryName(c.category)));
        driver->setContentSizeCategory(c.category);
        layOut();
        double inset = scaled(StatusLabel::BaseSideInset, c.category);
        EXPECT_DOUBLE_EQ(view->layer()->cornerRadius(), scaled(StatusLabel::BaseCornerRadius, c.category));
        EXPECT_DOUBLE_EQ(view->labelLeadingConstraint()->constant(), inset);
        // Negative because the label's trailing edge lies inside the pill's.
        EXPECT_DOUBLE_EQ(view->labelTrailingConstraint()->constant(), -inset);
        auto label = view->label()->frame();
        EXPECT_NEAR(label.minX(), inset, 1e-9);
        EXPECT_NEAR(view->bounds().width() - label.maxX(), inset, 1e-9);
        EXPECT_DOUBLE_EQ(label.minY(), StatusLabel::TopInset);
        EXPECT_DOUBLE_EQ(view->bounds().height() - label.maxY(), StatusLabel::BottomInset);
    }
    // Guards the comparisons above: if scaling ignored the category, they would all pass with one
    // fixed inset.
    EXPECT_GT(scaled(StatusLabel::BaseSideInset, ContentSizeCategory::AccessibilityExtraLarge),
              scaled(StatusLabel::BaseSideInset, ContentSizeCategory::Large));
}

TEST_F(StatusLabelTest, BaselinesFollowTheInnerLabel) {
    auto view = pill();
    EXPECT_EQ(view->viewForLastBaselineLayout(), view) << "no label yet";
    view->setText(std::string("NEW"));
    EXPECT_EQ(view->viewForLastBaselineLayout(), view->label());
    // A label beside the pill on its first baseline sits on the pill's text.
    auto beside = std::make_shared<Label>();
    beside->setText(std::string("Task title"));
    beside->setFont(Font::systemFont(22));
    beside->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(beside);
    // Both texts are meant to stay on one line, where the first and last baselines coincide, so
    // the two equalities agree. If one side wrapped, they would pull against each other.
    LayoutConstraint::activate({beside->leadingAnchor().constraintEqualTo(view->trailingAnchor(), 8),
                                beside->firstBaselineAnchor().constraintEqualTo(view->firstBaselineAnchor()),
                                beside->lastBaselineAnchor().constraintEqualTo(view->lastBaselineAnchor())});
    layOut();
    auto label = view->label();
    // The label's frame is in the pill's coordinates, so the pill's own top is added to compare it
    // with a view that sits directly in the window.
    double pillText = view->frame().minY() + label->frame().minY() + label->firstBaselineOffsetFromTop();
    double besideText = beside->frame().minY() + beside->firstBaselineOffsetFromTop();
    EXPECT_NEAR(besideText, pillText, 1e-6);
    // The gap below the label plus the label's own offset: the pill passes on its label's
    // baseline, measured from the pill's bottom edge.
    EXPECT_NEAR(view->lastBaselineOffsetFromBottom(),
                view->bounds().height() - label->frame().maxY() + label->lastBaselineOffsetFromBottom(), 1e-9);
}

}  // namespace
}  // namespace statuslabeltest
