#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "HeadersTestSupport.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/discover/ui/TitleSupplementaryViewDelegate.hpp"

namespace titlesupplementaryviewtest {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using zova::TitleSupplementaryView;
using Configuration = zova::TitleSupplementaryView::Configuration;

class TitleSupplementaryViewTest : public headerstest::HeadersTest {
protected:
    // A header from its layout file in the key window, as a list shows it.
    std::shared_ptr<TitleSupplementaryView> shownHeader(double width) {
        auto header = TitleSupplementaryView::loadFromLayout();
        EXPECT_TRUE(header);
        if (!header) return nullptr;
        header->setFrame({0, 120, width, 90});
        window->addSubview(header);
        driver->runUntilIdle();
        return header;
    }
    static Configuration offered(bool seeAllHidden = false) { return {"Collections", seeAllHidden, std::nullopt, 20, 0}; }
    // The button's frame in the header's space (it sits in a stack of its own).
    static platform::Rect inHeader(const TitleSupplementaryView& header, const platform::View& view) {
        return view.convertRect(view.bounds(), &header);
    }
};

// The main screen's width and the text size decide; on a wide screen only a compact width class at
// an accessibility size stacks; the placeholder follows the See All flag only while stacked.
TEST_F(TitleSupplementaryViewTest, StacksOnNarrowScreensAtLargeTextAndOnWideCompactOnesAtAccessibilitySizes) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        std::optional<double> windowWidth;
        bool seeAllHidden;
        bool stacked;
    } cases[] = {
        {"375, extra extra large, See All offered", phone(375, ContentSizeCategory::ExtraExtraLarge), {}, false, true},
        {"375, extra extra large, no See All", phone(375, ContentSizeCategory::ExtraExtraLarge), {}, true, true},
        {"375, extra large", phone(375, ContentSizeCategory::ExtraLarge), {}, false, false},
        {"375, accessibility medium", phone(375, ContentSizeCategory::AccessibilityMedium), {}, false, true},
        {"414 compact, extra extra extra large", phone(414, ContentSizeCategory::ExtraExtraExtraLarge), {}, false, false},
        {"414 compact, accessibility medium", phone(414, ContentSizeCategory::AccessibilityMedium), {}, false, true},
        {"regular tablet, largest accessibility size", tablet(ContentSizeCategory::AccessibilityExtraExtraExtraLarge), {}, false,
         false},
        {"tablet in a compact window, accessibility medium", tablet(ContentSizeCategory::AccessibilityMedium), 400, false, true},
        {"tablet in a compact window, extra extra extra large", tablet(ContentSizeCategory::ExtraExtraExtraLarge), 400, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.profile);
        if (c.windowWidth) driver->resizeWindow({*c.windowWidth, 1024});
        auto header = shownHeader(c.windowWidth.value_or(c.profile.screenSize.width));
        ASSERT_TRUE(header);
        header->configure(offered(c.seeAllHidden));
        driver->runUntilIdle();

        EXPECT_EQ(header->titleStackView()->axis(), c.stacked ? LayoutAxis::Vertical : LayoutAxis::Horizontal);
        EXPECT_EQ(header->titleLabel()->numberOfLines(), c.stacked ? 2 : 1);
        EXPECT_EQ(header->seeAllPlaceholderView()->isHidden(), !c.stacked || c.seeAllHidden);
        EXPECT_EQ(header->seeAllButton()->isHidden(), c.seeAllHidden);
        if (!c.seeAllHidden) {
            // What the learner sees: See All beside the title's end, or under its start.
            auto title = inHeader(*header, *header->titleLabel());
            auto button = inHeader(*header, *header->seeAllButton());
            if (c.stacked) {
                EXPECT_GE(button.minY(), title.maxY());
                EXPECT_DOUBLE_EQ(button.minX(), title.minX());
            } else {
                EXPECT_GE(button.minX(), title.maxX());
                EXPECT_NEAR(button.midY(), title.midY(), 1);
            }
        }
        header->removeFromSuperview();
        window->setFrame({0, 0, c.profile.screenSize.width, c.profile.screenSize.height});
    }
}

// A text-size change alone (no new configuration) re-decides the layout, both ways.
TEST_F(TitleSupplementaryViewTest, ATextSizeChangeRestacksWithoutANewConfiguration) {
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    header->configure(offered(false));
    EXPECT_EQ(header->titleStackView()->axis(), LayoutAxis::Horizontal);
    driver->setContentSizeCategory(ContentSizeCategory::ExtraExtraLarge);
    EXPECT_EQ(header->titleStackView()->axis(), LayoutAxis::Vertical);
    EXPECT_FALSE(header->seeAllPlaceholderView()->isHidden());
    EXPECT_EQ(header->titleLabel()->numberOfLines(), 2);
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    EXPECT_EQ(header->titleStackView()->axis(), LayoutAxis::Horizontal);
    EXPECT_TRUE(header->seeAllPlaceholderView()->isHidden());
    EXPECT_EQ(header->titleLabel()->numberOfLines(), 1);
}

// Without insets: leading 0 everywhere, trailing 20 in compact width and 0 in regular; given ones
// are used as they are. Compact width sets the stack's margins; regular width leaves them.
TEST_F(TitleSupplementaryViewTest, InsetsDefaultBySizeClassAndCompactWidthSetsTheMargins) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        std::optional<double> leading, trailing;
        double leadingConstant, trailingConstant;
    } cases[] = {
        {"compact, none given", phone(375, ContentSizeCategory::Large), {}, {}, 0, 20},
        {"regular, none given", tablet(ContentSizeCategory::Large), {}, {}, 0, 0},
        {"compact, both given", phone(375, ContentSizeCategory::Large), 20, 0, 20, 0},
        {"regular, both given", tablet(ContentSizeCategory::Large), 40, 12, 40, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.profile);
        auto header = shownHeader(c.profile.screenSize.width);
        ASSERT_TRUE(header);
        const platform::EdgeInsets odd{3, 4, 5, 6};
        header->titleStackView()->setLayoutMargins(odd);
        header->configure({"Short Videos", false, std::nullopt, c.leading, c.trailing});
        driver->runUntilIdle();
        EXPECT_DOUBLE_EQ(header->stackViewLeadingConstraint()->constant(), c.leadingConstant);
        EXPECT_DOUBLE_EQ(header->stackViewTrailingContraint()->constant(), c.trailingConstant);
        const bool regular = c.profile.idiom != platform::UserInterfaceIdiom::Phone;
        const platform::EdgeInsets expected = regular ? odd : platform::EdgeInsets{24, 0, 8, 0};
        EXPECT_EQ(header->titleStackView()->layoutMargins(), expected);
        // The title starts where the leading inset says.
        EXPECT_DOUBLE_EQ(inHeader(*header, *header->titleLabel()).minX(), c.leadingConstant + expected.left);
        header->removeFromSuperview();
    }
}

// The text, See All's visibility and hint come from the configuration; a hint of none clears it.
TEST_F(TitleSupplementaryViewTest, ConfigurationSetsTitleSeeAllAndItsHint) {
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    header->configure({"Programs", true, std::string("Shows every program"), std::nullopt, std::nullopt});
    EXPECT_EQ(header->titleLabel()->text(), "Programs");
    EXPECT_TRUE(header->seeAllButton()->isHidden());
    EXPECT_TRUE(header->isSeeAllHidden());
    EXPECT_EQ(header->seeAllButton()->accessibilityHint(), "Shows every program");
    header->configure({"Collections", false, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_FALSE(header->seeAllButton()->isHidden());
    EXPECT_FALSE(header->isSeeAllHidden());
    EXPECT_EQ(header->seeAllButton()->accessibilityHint(), std::nullopt);
    auto line = platform::describe(*header);
    EXPECT_NE(line.find("title: Collections"), std::string::npos) << line;
    EXPECT_NE(line.find("See All"), std::string::npos) << line;
}

// Woken from its layout file: the localized See All title, the header trait on the view and its
// title, a bold title at the first title style's size that grows with the text size.
TEST_F(TitleSupplementaryViewTest, WakesWithSeeAllTextHeaderTraitsAndAScaledBoldTitle) {
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->seeAllButton()->titleForState(platform::ControlState::Normal), "See All");
    EXPECT_TRUE(header->accessibilityTraits() & platform::AccessibilityTrait::Header);
    EXPECT_TRUE(header->titleLabel()->accessibilityTraits() & platform::AccessibilityTrait::Header);
    const platform::Font font = header->titleLabel()->font();
    EXPECT_DOUBLE_EQ(font.pointSize(), platform::textSize(platform::TextStyle::Title1, ContentSizeCategory::Large));
    EXPECT_EQ(font.weight(), platform::FontWeight::Bold);
    EXPECT_EQ(header->delegate(), nullptr);
    EXPECT_FALSE(header->isSeeAllHidden());

    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    EXPECT_GT(header->titleLabel()->font().pointSize(), font.pointSize());
}

// After reuse See All is hidden until the next configuration, while the stacked layout still
// shows the placeholder by the flag the last configuration stored.
TEST_F(TitleSupplementaryViewTest, ReuseHidesSeeAllWhileThePlaceholderFollowsTheLastFlag) {
    driver->applyProfile(phone(375, ContentSizeCategory::ExtraExtraLarge));
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    header->configure(offered(false));
    header->setBackgroundColor(platform::Color::red());
    header->prepareForReuse();
    EXPECT_EQ(header->titleLabel()->text(), std::nullopt);
    EXPECT_TRUE(header->seeAllButton()->isHidden());
    EXPECT_EQ(header->backgroundColor(), platform::Color::clear());
    EXPECT_FALSE(header->isSeeAllHidden());
    EXPECT_FALSE(header->seeAllPlaceholderView()->isHidden()) << "still the last configuration's flag";
    EXPECT_EQ(header->titleStackView()->axis(), LayoutAxis::Vertical);

    header->configure(offered(true));
    header->prepareForReuse();
    EXPECT_TRUE(header->seeAllPlaceholderView()->isHidden());
}

// The fitting pass the shelves measure with: stacked, the header is taller by the See All row, and
// without See All (nothing under the title) it is as tall as its title and margins.
TEST_F(TitleSupplementaryViewTest, MeasuresTallerStackedThanSideBySide) {
    auto measure = [&](ContentSizeCategory category, bool seeAllHidden) {
        driver->applyProfile(phone(375, category));
        auto header = TitleSupplementaryView::loadFromLayout();
        header->setFrame({0, 0, 375, 0});
        header->configure(offered(seeAllHidden));
        auto size = header->systemLayoutSizeFitting({375, 0}, 1000, 50);
        EXPECT_EQ(header->titleStackView()->axis(),
                  category == ContentSizeCategory::Large ? LayoutAxis::Horizontal : LayoutAxis::Vertical);
        return size.height;
    };
    const double sideBySide = measure(ContentSizeCategory::Large, false);
    // 24 above, 8 below the one-line title.
    const double titleLine = platform::textSize(platform::TextStyle::Title1, ContentSizeCategory::Large);
    EXPECT_GT(sideBySide, 24 + 8 + titleLine);
    EXPECT_LT(sideBySide, 24 + 8 + 2 * titleLine);
    EXPECT_DOUBLE_EQ(measure(ContentSizeCategory::Large, true), sideBySide) << "the title sets the row's height";

    const double stacked = measure(ContentSizeCategory::ExtraExtraLarge, false);
    const double stackedAlone = measure(ContentSizeCategory::ExtraExtraLarge, true);
    EXPECT_GT(stackedAlone, 24 + 8);
    EXPECT_GT(stacked, stackedAlone + 17) << "See All's row under the title";

    // A screen that hides See All itself after configuring: stacked, the placeholder keeps the row.
    driver->applyProfile(phone(375, ContentSizeCategory::ExtraExtraLarge));
    auto header = TitleSupplementaryView::loadFromLayout();
    header->setFrame({0, 0, 375, 0});
    header->configure(offered(false));
    header->seeAllButton()->setHidden(true);
    const double hiddenByScreen = header->systemLayoutSizeFitting({375, 0}, 1000, 50).height;
    EXPECT_GE(hiddenByScreen, stackedAlone);
    EXPECT_LE(hiddenByScreen, stacked);
}

// --- See All and the delegate ------------------------------------------------------------------

struct SeeAllRecorder : zova::TitleSupplementaryViewDelegate {
    int presses = 0;
    TitleSupplementaryView* header = nullptr;
    platform::Object* sender = nullptr;
    void didPressSeeAll(TitleSupplementaryView& pressed, platform::Object* from) override {
        ++presses;
        header = &pressed;
        sender = from;
    }
};

TEST_F(TitleSupplementaryViewTest, ATapOnSeeAllReachesTheDelegateWithTheHeaderAndTheButton) {
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    header->configure(offered(false));
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tap(header->seeAllButton())) << "no delegate: nothing happens";

    auto recorder = std::make_shared<SeeAllRecorder>();
    header->setDelegate(recorder);
    ASSERT_TRUE(driver->tap(header->seeAllButton()));
    EXPECT_EQ(recorder->presses, 1);
    EXPECT_EQ(recorder->header, header.get());
    EXPECT_EQ(recorder->sender, header->seeAllButton().get());
    // Reuse keeps the delegate until the next assignment.
    header->prepareForReuse();
    header->configure(offered(false));
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tap(header->seeAllButton()));
    EXPECT_EQ(recorder->presses, 2);
}

// A screen that shows a header in its grid and is that header's delegate: the screen owns the
// grid, the grid its headers. Dropped by everyone else, the screen goes (and so its observers and
// timers); a header keeping its delegate would keep the screen for good.
class ShelfScreen : public platform::ViewController, public platform::GridViewDataSource, public zova::TitleSupplementaryViewDelegate {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        platform::LayoutSection section(platform::LayoutGroup::horizontal(
            {platform::LayoutDimension::fractionalWidth(1), platform::LayoutDimension::absolute(44)},
            platform::LayoutItem::withSize({platform::LayoutDimension::fractionalWidth(1), platform::LayoutDimension::absolute(44)}), 1));
        platform::BoundarySupplementaryItem header;
        header.size = {platform::LayoutDimension::fractionalWidth(1), platform::LayoutDimension::absolute(72)};
        header.elementKind = Kind;
        section.boundarySupplementaryItems.push_back(header);
        grid_ = std::make_shared<platform::GridView>(view()->bounds(), std::make_shared<platform::CompositionalLayout>(section));
        grid_->registerCell<platform::GridCell>("cell");
        grid_->registerSupplementaryResource(Kind, "title", TitleSupplementaryView::LayoutName);
        grid_->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        grid_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        view()->addSubview(grid_);
    }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 1; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        return grid.dequeueReusableCell("cell", path);
    }
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override {
        auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, "title", path));
        header->configure({"Short Videos", false, std::nullopt, 20, 0});
        header->setDelegate(std::dynamic_pointer_cast<zova::TitleSupplementaryViewDelegate>(shared_from_this()));
        return header;
    }
    void didPressSeeAll(TitleSupplementaryView&, platform::Object*) override { ++presses; }

    static constexpr const char* Kind = "section-header-element-kind";
    std::shared_ptr<platform::GridView> grid_;
    int presses = 0;
};

TEST_F(TitleSupplementaryViewTest, AScreenThatIsItsHeadersDelegateIsFreedWhenItsWindowLetsItGo) {
    std::weak_ptr<ShelfScreen> gone;
    {
        auto screen = std::make_shared<ShelfScreen>();
        gone = screen;
        window->setRootViewController(screen);
        driver->runUntilIdle();
        auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(screen->grid_->supplementaryView(ShelfScreen::Kind, {0, 0}));
        ASSERT_TRUE(header) << platform::describe(*window);
        ASSERT_TRUE(driver->tap(header->seeAllButton()));
        EXPECT_EQ(screen->presses, 1);
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
    EXPECT_TRUE(gone.expired()) << "the header kept its screen";
}

}  // namespace titlesupplementaryviewtest
