/*
 * Checks the confirmation square that appears over a view, from loading it to its removal by the
 * clock. Most tests go through confirm(), which loads a bezel, adds it to the shared host view,
 * sets its kind and display time and then configures it. The tests then let pending work run and
 * move the manual clock to see the fade-in, the stay, the fade-out and the removal. Size,
 * position, blur backing and accessibility output are read from the configured view. Announcements
 * collect in one shared list, so a test that compares them clears it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/OptionTypes.hpp"

namespace bezelviewtest {
namespace {

using platform::Accessibility;
using platform::ContentSizeCategory;
using platform::Rect;
using zova::BezelView;
using zova::OptionTypes;

class BezelViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Registered before any bezel is loaded, and done again for each test because TearDown
        // resets the layout resources.
        zova::registerKitLayouts();
        // The host is 200 by 300 and deliberately away from the window's origin, so a bezel
        // centred in the wrong coordinate space would show up as a wrong centre.
        host = std::make_shared<platform::View>(Rect{30, 50, 200, 300});
        window->addSubview(host);
    }
    void TearDown() override {
        host.reset();
        platform::LayoutResource::reset();
        UITest::TearDown();
    }
    // As the options handler does: loaded, added, kind chosen, configured.
    std::shared_ptr<BezelView> confirm(std::optional<OptionTypes> kind, int displayTime = 2) {
        auto bezel = BezelView::load();
        EXPECT_TRUE(bezel);
        // A failed load is reported here and returned as null, so a caller has to check the result
        // before using it.
        if (!bezel) return nullptr;
        // Added before configureBezel, because the bezel is centred on its superview. Without one
        // it is centred on the origin, as the loose bezel in a later test shows.
        host->addSubview(bezel);
        bezel->optionType = kind;
        bezel->displayTime = displayTime;
        bezel->configureBezel();
        return bezel;
    }
    // The clock in small steps, so steps scheduled along the way run on time.
    void runFor(double seconds) {
        // The small margin absorbs rounding in the repeated addition of 0.01. Without it, a sum
        // that lands just under the target would cost one extra step, for example 51 steps instead
        // of 50 for half a second.
        for (double gone = 0; gone < seconds - 1e-9; gone += 0.01) advance(0.01);
    }
    // alpha() jumps to its final value as soon as a fade starts. The presentation layer holds the
    // value on screen at the moment, which is what a check in the middle of a fade needs.
    static double shownOpacity(const BezelView& bezel) { return bezel.layer()->presentation()->opacity(); }
    static std::vector<std::string> announcements() {
        std::vector<std::string> texts;
        // Posts of other kinds are left out. An announcement without text is listed as (none),
        // which keeps it distinct from one whose text is empty.
        for (const auto& post : Accessibility::shared().posts())
            if (post.kind == Accessibility::PostKind::Announcement) texts.push_back(post.text.value_or("(none)"));
        return texts;
    }

    std::shared_ptr<platform::View> host;
};

TEST_F(BezelViewTest, ALoadedBezelIsAnInvisibleButtonElementInItsOwnColours) {
    auto bezel = BezelView::load();
    ASSERT_TRUE(bezel && bezel->imageView() && bezel->label());
    EXPECT_TRUE(bezel->isAccessibilityElement());
    EXPECT_TRUE(bezel->accessibilityTraits() & platform::AccessibilityTrait::Button);
    auto tint = zova::NUVColorAdditions::namedColor(BezelView::TintColorName);
    EXPECT_EQ(bezel->label()->textColor(), tint);
    EXPECT_EQ(bezel->imageView()->tintColor(), tint);
    EXPECT_EQ(bezel->backgroundColor(), platform::SystemColor::systemGray5());
    EXPECT_EQ(bezel->label()->font(), zova::FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline,
                                                                                    platform::FontWeight::Semibold, true));
    // Loading alone shows nothing: the view stays transparent and has no kind until it is
    // configured.
    EXPECT_DOUBLE_EQ(bezel->alpha(), 0);
    EXPECT_DOUBLE_EQ(bezel->layer()->cornerRadius(), BezelView::CornerRadius);
    EXPECT_EQ(bezel->displayTime, 2);
    EXPECT_FALSE(bezel->optionType);
}

TEST_F(BezelViewTest, TheSquareGrowsWithTheTextSize) {
    // The sides are multiples of 144: 1.15 gives 165.6, 1.25 gives 180, 1.35 gives 194.4, 1.45
    // gives 208.8 and 1.6 gives 230.4. The four smallest categories share the plain 144.
    const std::vector<std::tuple<ContentSizeCategory, double>> cases{
        {ContentSizeCategory::ExtraSmall, 144},
        {ContentSizeCategory::Small, 144},
        {ContentSizeCategory::Medium, 144},
        {ContentSizeCategory::Large, 144},
        {ContentSizeCategory::ExtraLarge, 165.6},
        {ContentSizeCategory::ExtraExtraLarge, 165.6},
        {ContentSizeCategory::ExtraExtraExtraLarge, 180},
        {ContentSizeCategory::AccessibilityMedium, 194.4},
        {ContentSizeCategory::AccessibilityLarge, 194.4},
        {ContentSizeCategory::AccessibilityExtraLarge, 208.8},
        {ContentSizeCategory::AccessibilityExtraExtraLarge, 208.8},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 230.4},
    };
    for (const auto& [category, side] : cases) {
        // The category is set before the bezel is loaded, so each pass measures a bezel made under
        // that category, not one that adapted to a change.
        driver->setContentSizeCategory(category);
        auto bezel = confirm(OptionTypes::saved);
        ASSERT_TRUE(bezel);
        EXPECT_DOUBLE_EQ(bezel->frame().width(), side) << int(category);
        EXPECT_DOUBLE_EQ(bezel->frame().height(), side) << int(category);
        bezel->removeFromSuperview();
    }
}

TEST_F(BezelViewTest, ItIsCentredOnItsSuperviewAndBackedByAPinnedBlur) {
    auto bezel = confirm(OptionTypes::liked);
    ASSERT_TRUE(bezel);
    EXPECT_DOUBLE_EQ(bezel->center().x, 100) << "the middle of the host's own area";
    EXPECT_DOUBLE_EQ(bezel->center().y, 150);
    ASSERT_FALSE(bezel->subviews().empty());
    // The first subview is the one at the back, so finding the blur there proves that it lies
    // behind the content.
    auto blur = std::dynamic_pointer_cast<platform::VisualEffectView>(bezel->subviews().front());
    ASSERT_TRUE(blur) << "behind the symbol and the word";
    EXPECT_EQ(blur->effect(), platform::BlurStyle::Prominent);
    // The blur's frame is only compared after a layout pass, which is when pinned edges turn into
    // a frame.
    window->layoutIfNeeded();
    EXPECT_EQ(blur->frame(), bezel->bounds());

    auto loose = BezelView::load();
    ASSERT_TRUE(loose);
    loose->configureBezel();
    // Half of 144 is 72, so a square centred on (0, 0) starts at -72 on both axes.
    EXPECT_EQ(loose->frame(), (Rect{-72, -72, 144, 144})) << "no superview: centred on the origin";
}

TEST_F(BezelViewTest, TheKindGivesTheSymbolTheWordTheAnnouncementAndTheLabels) {
    // The last entry has no kind. It still posts one announcement, with an empty text, while the
    // picture, the word and the accessibility label stay unset.
    const std::vector<std::optional<OptionTypes>> kinds{OptionTypes::saved, OptionTypes::liked, OptionTypes::disliked, std::nullopt};
    for (const auto& kind : kinds) {
        // Cleared for each kind, because the check below compares the whole list and so also
        // catches a second announcement.
        Accessibility::shared().clearPosts();
        auto bezel = confirm(kind);
        ASSERT_TRUE(bezel);
        driver->runUntilIdle();
        std::string word = kind ? zova::title(*kind) : "";
        EXPECT_EQ(announcements(), std::vector<std::string>{word});
        EXPECT_EQ(bool(bezel->imageView()->image()), kind.has_value());
        EXPECT_EQ(bezel->label()->text(), kind ? std::optional<std::string>(word) : std::nullopt);
        EXPECT_EQ(bezel->accessibilityLabel(), kind ? std::optional<std::string>(word) : std::nullopt);
        EXPECT_EQ(bezel->accessibilityUserInputLabels(), std::vector<std::string>{word});
        bezel->removeFromSuperview();
    }
}

TEST_F(BezelViewTest, ItFadesInStaysFadesOutAndLeavesOnTheClock) {
    auto bezel = confirm(OptionTypes::saved);
    ASSERT_TRUE(bezel);
    // Watches the bezel's lifetime without extending it, so the test can tell whether the
    // scheduled steps hold it and later let it go.
    std::weak_ptr<BezelView> weak = bezel;
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(bezel->alpha(), 1);
    advance(0.125);
    EXPECT_GT(shownOpacity(*bezel), 0.05);
    EXPECT_LT(shownOpacity(*bezel), 0.95);
    advance(0.125);
    EXPECT_NEAR(shownOpacity(*bezel), 1, 1e-6) << "in at 0.25 s";
    // The clock now stands at 0.125 + 0.125 + 1.7 = 1.95 s, just short of the 2 s display time.
    advance(1.7);
    EXPECT_DOUBLE_EQ(bezel->alpha(), 1) << "still up at 1.95 s";
    bezel.reset();
    ASSERT_FALSE(weak.expired()) << "its steps keep it alive";
    advance(0.1);
    // Taken again as a strong pointer so that the view can still be examined after it leaves its
    // superview. It must be released before the final check that the view is gone.
    auto held = weak.lock();
    ASSERT_TRUE(held);
    EXPECT_DOUBLE_EQ(held->alpha(), 0) << "the fade starts at 2 s";
    EXPECT_TRUE(held->superview());
    advance(0.25);
    EXPECT_TRUE(held->superview()) << "still there at 2.3 s less a little";
    advance(0.05);
    EXPECT_FALSE(held->superview()) << "gone at 2.3 s";
    held.reset();
    driver->runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(BezelViewTest, WithNoDisplayTimeItIsGoneAfterAboutAThirdOfASecond) {
    auto bezel = confirm(OptionTypes::disliked, 0);
    ASSERT_TRUE(bezel);
    driver->runUntilIdle();
    // After 0.01 s the target opacity is already 0. The view itself stays through 0.26 s and is
    // gone by 0.32 s, so the fade still runs its length.
    advance(0.01);
    EXPECT_DOUBLE_EQ(bezel->alpha(), 0) << "the fade-out follows at once";
    advance(0.25);
    EXPECT_TRUE(bezel->superview());
    advance(0.06);
    EXPECT_FALSE(bezel->superview());
}

TEST_F(BezelViewTest, TwoQuickConfirmationsLeaveEachOnTheirOwn) {
    auto first = confirm(OptionTypes::saved);
    driver->runUntilIdle();
    advance(0.5);
    auto second = confirm(OptionTypes::liked);
    driver->runUntilIdle();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(host->subviews().size(), 2u);
    // The clock reaches 0.5 + 1.85 = 2.35 s. That is past the first bezel's end at 2.3 s, while
    // the second is only 1.85 s into its own time and fully shown.
    runFor(1.85);
    EXPECT_FALSE(first->superview()) << "the first at 2.35 s";
    EXPECT_TRUE(second->superview());
    EXPECT_DOUBLE_EQ(second->alpha(), 1);
    // Brings the second bezel to 2.35 s after its own show.
    runFor(0.5);
    EXPECT_FALSE(second->superview()) << "the second 2.3 s after its own show";
}

}  // namespace
}  // namespace bezelviewtest
