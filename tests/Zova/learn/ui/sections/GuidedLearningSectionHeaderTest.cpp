/*
 * Checks the guided-learning section header on tablet and phone: the height it computes from its
 * texts, when progress is visible, and where its hairlines and indicator sit. The tests get their
 * views from one helper, which switches the app to the wanted device profile before making the
 * view. That profile is shared by the whole app, so values that depend on it, such as the screen
 * scale, have to be read while the matching profile is in force.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

using zova::NUVGuidedLearningSectionHeaderView;

class GuidedLearningSectionHeaderTest : public UITest {
protected:
    // The profile is applied before the layout is registered and the view made, so both happen
    // under the requested idiom. The 10000 height leaves the texts room, and the layout pass gives
    // the labels the widths that fitted relies on. Returns null when no view could be made.
    std::shared_ptr<NUVGuidedLearningSectionHeaderView> header(bool tablet) {
        app->applyProfile(tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        NUVGuidedLearningSectionHeaderView::registerLayout();
        auto made = NUVGuidedLearningSectionHeaderView::getFromNib();
        if (!made) return nullptr;
        made->setBounds({0, 0, tablet ? 660.0 : 375.0, 10000});
        made->layoutIfNeeded();
        return made;
    }
    // Measures at the label's laid-out width, so wrapped lines count, and rounds up to whole
    // points.
    static double fitted(const std::shared_ptr<platform::Label>& label) {
        return std::ceil(label->sizeThatFits({label->bounds().width(), 10000}).height);
    }
};

TEST_F(GuidedLearningSectionHeaderTest, HeightCountsOnlyTheTextsItHolds) {
    struct Case {
        const char* name;
        std::string title, description, instruction;
    };
    const Case cases[] = {
        {"all three", "Getting started", "Your first day in the store, from the door to the till.", "Complete 2 of 3"},
        {"title only", "Getting started", "", ""},
        {"no description", "Getting started", "", "Optional"},
        {"nothing", "", "", ""},
    };
    for (bool tablet : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tablet ? "tablet, " : "phone, ") + c.name);
            auto view = header(tablet);
            ASSERT_TRUE(view);
            view->setTexts(c.title, c.description, c.instruction);
            const double top = view->titleToTop()->constant();
            // The original values are used because setTexts may already have set the live
            // constraints to zero.
            const double gap1 = view->titleToDescriptionOriginalValue(), gap2 = view->descriptionToInstructionsOriginalValue();
            double expected = top;
            if (!c.title.empty()) expected += fitted(view->sectionTitle());
            // In the height a gap belongs to the text below it: without a description gap1 is left
            // out, while an instruction still adds gap2. The constraints checked further down go
            // by the text above instead, so a title keeps gap1 even when no description follows.
            if (!c.description.empty()) expected += gap1 + fitted(view->sectionDescription());
            const double bottom = view->instructionsToBottom()->constant();
            if (!c.instruction.empty()) expected += gap2 + fitted(view->instructions()) + bottom;
            expected += top;
            const double height = view->calculateHeight();
            // With no texts the sum is just the top gap twice, and the minimum height takes over
            // if it is larger.
            EXPECT_DOUBLE_EQ(height, std::ceil(std::max(expected, view->minimumHeaderHeight())));
            EXPECT_GE(height, view->minimumHeaderHeight());
            // Empty texts close their gaps; present ones keep the layout file's.
            EXPECT_DOUBLE_EQ(view->titleToDescription()->constant(), c.title.empty() ? 0 : gap1);
            EXPECT_DOUBLE_EQ(view->descriptionToInstructions()->constant(), c.description.empty() ? 0 : gap2);
            EXPECT_DOUBLE_EQ(view->instructionsToBottom()->constant(), c.instruction.empty() ? 0 : bottom);
        }
    }
    // The smallest header still holds the indicator between its top gaps.
    auto phoneHeader = header(false);
    ASSERT_TRUE(phoneHeader);
    EXPECT_DOUBLE_EQ(phoneHeader->minimumHeaderHeight(), 20 + 23 + 20);
}

TEST_F(GuidedLearningSectionHeaderTest, ProgressShowsAsTheDisplaySettingAndIdiomAllow) {
    struct Case {
        const char* name;
        bool tablet, showProgress;
        double progress;
        bool labelShown, indicatorShown;
        double indicatorValue;
    };
    // The label needs both a tablet and the progress setting. The indicator needs the setting or a
    // progress of 1, so finished sections show it even with progress off. A zero indicator value
    // in a hidden case is never compared.
    const Case cases[] = {
        {"tablet, progress on, part done", true, true, 2.0 / 3.0, true, true, 2.0 / 3.0},
        {"tablet, progress on, done", true, true, 1.0, true, true, 1.0},
        {"tablet, progress off, part done", true, false, 0.4, false, false, 0},
        {"tablet, progress off, done shows the check", true, false, 1.0, false, true, 1.0},
        {"phone, progress on", false, true, 0.4, false, true, 0.4},
        {"phone, progress off, done", false, false, 1.0, false, true, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = header(c.tablet);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->completionLabel()->isHidden());
        EXPECT_TRUE(view->completionIndicator()->isHidden());
        view->setShowProgress(c.showProgress);
        // The progress is passed separately from the counts: five entities with two complete give
        // the text "2/5" even where the case passes 2/3 or 1. The text is set even when the label
        // stays hidden.
        view->setTotalEntityCount(5, 2, c.progress);
        EXPECT_EQ(view->completionLabel()->text().value_or(""), "2/5");
        EXPECT_EQ(!view->completionLabel()->isHidden(), c.labelShown);
        EXPECT_EQ(!view->completionIndicator()->isHidden(), c.indicatorShown);
        if (c.indicatorShown) {
            EXPECT_DOUBLE_EQ(view->completionIndicator()->progressValue(), c.indicatorValue);
        }
        // Reuse has to hide both views again, whatever the case had shown, so a recycled header
        // starts like a new one.
        view->prepareForReuse();
        EXPECT_TRUE(view->completionLabel()->isHidden());
        EXPECT_TRUE(view->completionIndicator()->isHidden());
    }
}

TEST_F(GuidedLearningSectionHeaderTest, HairlinesAndIndicatorPlaceFollowTheIdiom) {
    auto tablet = header(true);
    ASSERT_TRUE(tablet);
    // One physical pixel in points, for example 0.5 at a scale of 2. It is read after the tablet
    // profile is applied, and the phone half reads the scale afresh because header(false) changes
    // the profile.
    const double pixel = 1 / app->screenScale();
    EXPECT_DOUBLE_EQ(tablet->topHairlineHeight()->constant(), pixel);
    EXPECT_DOUBLE_EQ(tablet->bottomHairlineHeight()->constant(), 0);
    EXPECT_DOUBLE_EQ(tablet->leftHairlineWidth()->constant(), pixel);
    EXPECT_DOUBLE_EQ(tablet->completionIndicatorTopConstraint()->constant(), 10);
    EXPECT_DOUBLE_EQ(tablet->completionIndicatorRightConstraint()->constant(), 16);
    auto phone = header(false);
    ASSERT_TRUE(phone);
    EXPECT_DOUBLE_EQ(phone->topHairlineHeight()->constant(), 0);
    EXPECT_DOUBLE_EQ(phone->bottomHairlineHeight()->constant(), 1 / app->screenScale());
    EXPECT_DOUBLE_EQ(phone->leftHairlineWidth()->constant(), 0);
    EXPECT_DOUBLE_EQ(phone->completionIndicatorTopConstraint()->constant(), 20);
    EXPECT_DOUBLE_EQ(phone->completionIndicatorRightConstraint()->constant(), 12);
}

}  // namespace
