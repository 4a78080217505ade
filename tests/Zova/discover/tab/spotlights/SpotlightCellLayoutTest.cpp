// The spotlight cells' texts, accessibility and their layout at each text size and width class.

#include <gtest/gtest.h>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Zova/discover/tab/spotlights/SpotlightCellTestSupport.hpp"

namespace spotlightcelltest {

using platform::ContentSizeCategory;
using platform::SizeClass;
using zova::CompactFeaturedCollectionViewCell;
using zova::LargeFeaturedCollectionViewCell;

// Builds the traits a host would hand to updateLayout(). What is not set here keeps its default,
// so a test that needs another layout direction sets it on the result.
platform::TraitCollection traits(ContentSizeCategory category, SizeClass width) {
    platform::TraitCollection t;
    t.preferredContentSizeCategory = category;
    t.horizontalSizeClass = width;
    return t;
}

using SpotlightCellTextsTest = SpotlightCellTest;

// Both cells show the same title and eyebrow; only a regular large card keeps an empty eyebrow's
// line with a space.
TEST_F(SpotlightCellTextsTest, TitleAndEyebrowAsBothCellsShowThem) {
    // In the expected columns std::nullopt means the label has no text at all, which differs from
    // the single space of a regular large card. When the content title is asked for but absent,
    // the title is nullopt: there is no falling back to "Own".
    struct Case {
        const char* name;
        SpotlightFields fields;
        bool tablet;
        std::optional<std::string> title, compactEyebrow, largeEyebrow;
    } cases[] = {
        {"content title asked for", SpotlightFields().withTitle("Own").withAlternateTitle("Content").withUseContentTitle(true), false,
         "Content", std::nullopt, std::nullopt},
        {"content title not asked for", SpotlightFields().withTitle("Own").withAlternateTitle("Content").withUseContentTitle(false), false,
         "Own", std::nullopt, std::nullopt},
        {"no flag: its own title", SpotlightFields().withTitle("Own").withAlternateTitle("Content"), false, "Own", std::nullopt, std::nullopt},
        {"content title asked for but absent", SpotlightFields().withTitle("Own").withUseContentTitle(true), false, std::nullopt,
         std::nullopt, std::nullopt},
        {"eyebrow in capitals", SpotlightFields().withEyebrow("new this week"), false, "Own title", "NEW THIS WEEK", "NEW THIS WEEK"},
        {"regular width without an eyebrow", SpotlightFields(), true, "Own title", std::nullopt, " "},
        {"regular width with an eyebrow", SpotlightFields().withEyebrow("Course"), true, "Own title", "COURSE", "COURSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is applied before the cells are made, so they are created under the width
        // class the case is about. Only the two tablet cases are regular, and only the one without
        // an eyebrow expects the space.
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto row = spotlight(c.fields);
        auto compact = makeCell<CompactFeaturedCollectionViewCell>();
        auto large = makeCell<LargeFeaturedCollectionViewCell>();
        compact->configure(row, true);
        large->configure(row, true);
        EXPECT_EQ(compact->titleLabel()->text(), c.title);
        EXPECT_EQ(large->titleLabel()->text(), c.title);
        EXPECT_EQ(compact->eyebrowLabel()->text(), c.compactEyebrow);
        EXPECT_EQ(large->eyebrowLabel()->text(), c.largeEyebrow);
        // Both cells hand back the very row they were given, compared by pointer and not by its
        // fields.
        EXPECT_EQ(compact->spotlight(), row);
        EXPECT_EQ(large->spotlight(), row);
    }
}

// One element each, a button, labelled with the non-blank texts; the title alone is what voice
// input matches.
TEST_F(SpotlightCellTextsTest, AccessibilityLeavesOutBlankParts) {
    // The label joins the parts with a comma and a space and takes the eyebrow in capitals, so
    // "Leading teams" and "course" give "Leading teams, COURSE". The input is the title as stored:
    // a title of one line break counts as blank for the label but still comes back as "\n" for
    // voice input.
    struct Case {
        const char* name;
        std::optional<std::string> title, eyebrow;
        std::string label;
        std::string input;
    } cases[] = {
        {"both", "Leading teams", "course", "Leading teams, COURSE", "Leading teams"},
        {"eyebrow of spaces", "Leading teams", "   ", "Leading teams", "Leading teams"},
        {"title of a line break, no eyebrow", "\n", std::nullopt, "", "\n"},
        {"neither", std::nullopt, std::nullopt, "", ""},
        {"eyebrow only", std::nullopt, "event", "EVENT", ""},
    };
    // The same two cells go through each case, so configure() also has to clear what the case
    // before left behind. "neither" would fail if a title or an eyebrow survived from an earlier
    // row.
    auto compact = makeCell<CompactFeaturedCollectionViewCell>();
    auto large = makeCell<LargeFeaturedCollectionViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = spotlight(SpotlightFields().withTitle(c.title).withEyebrow(c.eyebrow));
        compact->configure(row, false);
        large->configure(row, true);
        // The casts bring the two cell types to their common base, so one list can hold both and
        // the same checks run on each.
        for (platform::View* cell : {static_cast<platform::View*>(compact.get()), static_cast<platform::View*>(large.get())}) {
            EXPECT_TRUE(cell->isAccessibilityElement());
            EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
            EXPECT_EQ(cell->accessibilityLabel(), c.label);
            // The list has one entry even without a title; the entry is then an empty string, not
            // a missing one.
            EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{c.input});
        }
    }
}

using SpotlightCellLayoutTest = SpotlightCellTest;

// The compact row's picture, insets, border, title lines and stacking over the text sizes and
// width classes, and the frames auto layout makes of them.
TEST_F(SpotlightCellLayoutTest, CompactPictureAndStackFollowTextSizeAndWidth) {
    using C = ContentSizeCategory;
    // Three groups of text sizes show in the table. Up to Large the picture sits flush with the
    // row's edges and is unframed; from ExtraLarge it shrinks (87 to 70 on a phone, 120 to 100 on
    // a tablet) and gains a 14 point inset and a frame; at accessibility sizes it is 120 at either
    // width, above the texts, with no bottom inset.
    struct Case {
        C category;
        bool tablet;
        double size, inset, bottom;
        bool framed;  // rounded, bordered, no hairline
        int lines;
        bool stacked;
    } cases[] = {
        {C::ExtraSmall, false, 87, 0, 0, false, 2, false},
        {C::Large, false, 87, 0, 0, false, 2, false},
        {C::Large, true, 120, 0, 0, false, 2, false},
        {C::ExtraLarge, false, 70, 14, 14, true, 3, false},
        {C::ExtraExtraLarge, true, 100, 14, 14, true, 3, false},
        {C::ExtraExtraExtraLarge, false, 70, 14, 14, true, 4, false},
        {C::ExtraExtraExtraLarge, true, 100, 14, 14, true, 4, false},
        {C::AccessibilityMedium, false, 120, 14, 0, true, 5, true},
        {C::AccessibilityExtraExtraExtraLarge, true, 120, 14, 0, true, 5, true},
    };
    auto row = spotlight(SpotlightFields().withTitle("Coaching conversations that land").withEyebrow("Course"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)) + (c.tablet ? " regular" : " compact"));
        // The profile and the text size are set before the cell is made, because updateLayout()
        // without an argument works from the cell's own traits.
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        driver->setContentSizeCategory(c.category);
        auto cell = makeCell<CompactFeaturedCollectionViewCell>(c.tablet ? 340 : 335);
        cell->updateLayout();
        cell->configure(row, false);
        // These checks read the constraints and properties that updateLayout() set, before any
        // layout pass; the frames that follow from them are checked further down, after measure().
        EXPECT_EQ(cell->imageSizeConstraint()->constant(), c.size);
        EXPECT_EQ(cell->imageTopConstraint()->constant(), c.inset);
        EXPECT_EQ(cell->imageLeadingConstraint()->constant(), c.inset);
        EXPECT_EQ(cell->imageBottomConstraint()->constant(), c.bottom);
        EXPECT_EQ(cell->imageView()->layer()->cornerRadius(), c.framed ? 14 : 0);
        EXPECT_EQ(cell->imageView()->layer()->borderWidth(), c.framed ? 0.5 : 0);
        EXPECT_EQ(cell->imageTrailingBorderView()->isHidden(), c.framed);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), c.lines);
        EXPECT_EQ(cell->contentStackView()->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        // The constraint is optional: a new cell that starts out stacked has had no need for it,
        // so null is accepted there. Where it exists, it must be active exactly when the two parts
        // stand side by side.
        if (auto equal = cell->contentContainersEqualHeightsConstraint())
            EXPECT_EQ(equal->isActive(), !c.stacked);
        else
            EXPECT_TRUE(c.stacked) << "made on first need, side by side";

        // measure() also gives the cell the measured height and lays it out. The rectangles below
        // mean nothing before that, since makeCell() leaves the height at 0.
        auto size = measure(cell);
        // The picture and the texts are nested inside the cell, so both rectangles are converted
        // to the cell's coordinates before they are compared with each other and with the insets.
        auto image = cell->imageView()->convertRect(cell->imageView()->bounds(), cell.get());
        auto labels = cell->labelsContainerView()->convertRect(cell->labelsContainerView()->bounds(), cell.get());
        EXPECT_NEAR(image.size.width, c.size, 0.5);
        EXPECT_NEAR(image.origin.x, c.inset, 0.5);
        EXPECT_NEAR(image.origin.y, c.inset, 0.5);
        // Only a lower bound, unlike the width: side by side, the picture's height follows the
        // texts when these need more room than the square gives.
        EXPECT_GE(image.size.height, c.size - 0.5) << "square unless the texts are taller";
        if (c.stacked) {
            EXPECT_GE(labels.origin.y, image.origin.y + image.size.height - 0.5) << "texts below the picture";
            EXPECT_NEAR(labels.size.width, cell->contentStackView()->bounds().size.width, 0.5) << "texts as wide as the row";
        } else {
            EXPECT_GE(labels.origin.x, image.origin.x + image.size.width - 0.5) << "texts beside the picture";
            // The insets lie outside the picture but inside its half of the row. At ExtraLarge on
            // a phone a square picture of 70 with 14 above and 14 below makes the texts' part 98
            // tall; at Large the insets are 0 and both are the picture's height.
            EXPECT_NEAR(labels.size.height, image.size.height + c.inset + c.bottom, 0.5) << "both parts equally tall";
        }
        EXPECT_GT(size.height, 0);
        EXPECT_LE(labels.origin.x + labels.size.width, cell->disclosureIndicatorView()->frame().origin.x + 0.5)
            << "nothing under the chevron";
    }
}

// The host's traits win over the cell's own.
TEST_F(SpotlightCellLayoutTest, GivenTraitsDecideOverTheCellsOwn) {
    auto compact = makeCell<CompactFeaturedCollectionViewCell>();
    // The cell sits in a phone window, where its own traits would give 87 side by side. The 120
    // and the vertical axis can therefore only come from the traits passed in.
    compact->updateLayout(traits(ContentSizeCategory::AccessibilityLarge, SizeClass::Regular));
    EXPECT_EQ(compact->imageSizeConstraint()->constant(), 120);
    EXPECT_EQ(compact->contentStackView()->axis(), platform::LayoutAxis::Vertical);
    // The size stays at 120, but for another reason: before it was the accessibility size, now it
    // is the regular width. The axis is what tells the two apart.
    compact->updateLayout(traits(ContentSizeCategory::Large, SizeClass::Regular));
    EXPECT_EQ(compact->imageSizeConstraint()->constant(), 120);
    EXPECT_EQ(compact->contentStackView()->axis(), platform::LayoutAxis::Horizontal);
    // Dereferenced without a null check because the row has just gone side by side, which is when
    // the constraint gets made.
    EXPECT_TRUE(compact->contentContainersEqualHeightsConstraint()->isActive()) << "made once, active again";
    // Without an argument the earlier given traits no longer count, and the cell goes back to
    // those of its window.
    compact->updateLayout();
    EXPECT_EQ(compact->imageSizeConstraint()->constant(), 87) << "the phone's own traits";
}

// The chevron is the forward symbol at 15 points scaled like the subheadline.
TEST_F(SpotlightCellLayoutTest, ChevronGrowsWithTheText) {
    auto cell = makeCell<CompactFeaturedCollectionViewCell>();
    cell->updateLayout(traits(ContentSizeCategory::Large, SizeClass::Compact));
    auto atLarge = cell->disclosureIndicatorView()->image();
    // An ASSERT, since the lines after it dereference the image; a missing one ends the test here.
    ASSERT_TRUE(atLarge);
    EXPECT_EQ(atLarge->name(), "chevron.forward");
    EXPECT_TRUE(atLarge->isTemplate());
    EXPECT_TRUE(atLarge->hasBitmap());
    cell->updateLayout(traits(ContentSizeCategory::AccessibilityExtraExtraExtraLarge, SizeClass::Compact));
    auto atLargest = cell->disclosureIndicatorView()->image();
    ASSERT_TRUE(atLargest);
    // A factor, not a fixed size, so the check asks for clear growth without tying itself to the
    // exact scaled height.
    EXPECT_GT(atLargest->size().height, atLarge->size().height * 1.5);
    EXPECT_TRUE(cell->disclosureIndicatorView()->transform().isIdentity());

    // Same text size and width as in the first call, so the direction alone accounts for the
    // changed transform.
    auto rightToLeft = traits(ContentSizeCategory::Large, SizeClass::Compact);
    rightToLeft.layoutDirection = platform::TraitLayoutDirection::RightToLeft;
    cell->updateLayout(rightToLeft);
    // In an affine transform a is the horizontal scale, so -1 flips the picture left to right,
    // where the identity checked above has 1.
    EXPECT_EQ(cell->disclosureIndicatorView()->transform().a, -1) << "mirrored to point the way the text reads";
}

// The large card's eyebrow follows the cell's own text size, its title lines the given traits.
TEST_F(SpotlightCellLayoutTest, LargeEyebrowHeightAndTitleLines) {
    using C = ContentSizeCategory;
    // The eyebrow height and the line count step at different sizes. Medium and Large differ in
    // height (20 and 25) but share three lines, while Large and ExtraLarge share 25 and differ in
    // lines (3 and 4).
    struct Case {
        C own;
        double eyebrow;
        int lines;  // for the same size given
    } cases[] = {
        {C::ExtraSmall, 20, 3},
        {C::Medium, 20, 3},
        {C::Large, 25, 3},
        {C::ExtraLarge, 25, 4},
        {C::ExtraExtraLarge, 28, 4},
        {C::ExtraExtraExtraLarge, 28, 4},
        {C::AccessibilityMedium, 32, 5},
        {C::AccessibilityLarge, 32, 5},
        {C::AccessibilityExtraLarge, 36, 5},
        {C::AccessibilityExtraExtraLarge, 36, 5},
        {C::AccessibilityExtraExtraExtraLarge, 38, 5},
    };
    auto cell = makeCell<LargeFeaturedCollectionViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.own));
        driver->setContentSizeCategory(c.own);
        // The driver and the given traits carry the same size here, so the loop checks the values
        // but cannot show which source decides; the mismatched pair after it does.
        cell->updateLayout(traits(c.own, SizeClass::Compact));
        EXPECT_EQ(cell->eyebrowLabelHeightContraint()->constant(), c.eyebrow);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), c.lines);
    }
    driver->setContentSizeCategory(C::Medium);
    // The cell's own size is Medium and the given one is the largest. Taken from the given traits
    // the eyebrow would be 38; the 20 comes from Medium, while the five title lines come from the
    // traits.
    cell->updateLayout(traits(C::AccessibilityExtraExtraExtraLarge, SizeClass::Regular));
    EXPECT_EQ(cell->eyebrowLabelHeightContraint()->constant(), 20) << "not from the given traits";
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 5);
}

// Both cards round their corners; the large title is bold and follows the text size.
TEST_F(SpotlightCellLayoutTest, LoadedAppearance) {
    // Neither updateLayout() nor configure() is called in this test, so what is checked is the
    // state the cells have straight from loading their layouts.
    auto compact = makeCell<CompactFeaturedCollectionViewCell>();
    auto large = makeCell<LargeFeaturedCollectionViewCell>();
    for (platform::View* cell : {static_cast<platform::View*>(compact.get()), static_cast<platform::View*>(large.get())}) {
        EXPECT_EQ(cell->layer()->cornerRadius(), 14);
        EXPECT_TRUE(cell->layer()->masksToBounds());
    }
    EXPECT_TRUE(compact->imageView()->layer()->shouldRasterize());
    // A rasterized layer is drawn once into a bitmap and reused. At a scale below the screen's 3
    // that bitmap would be stretched and look blurred.
    EXPECT_EQ(compact->imageView()->layer()->rasterizationScale(), 3) << "the phone's screen";
    EXPECT_TRUE(compact->imageView()->accessibilityIgnoresInvertColors());
    EXPECT_TRUE(large->imageView()->accessibilityIgnoresInvertColors());
    EXPECT_TRUE(large->playerView()->isHidden());
    EXPECT_EQ(large->titleLabel()->font().weight(), platform::FontWeight::Bold);
    const double atLarge = large->titleLabel()->font().pointSize();
    EXPECT_EQ(atLarge, platform::textSize(platform::TextStyle::Title2, ContentSizeCategory::Large));
    // The title's font has to follow the new size by itself, as no updateLayout() comes between
    // this line and the check.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityMedium);
    EXPECT_GT(large->titleLabel()->font().pointSize(), atLarge);
}

// A large card is taller at accessibility sizes, measured rather than guessed.
TEST_F(SpotlightCellLayoutTest, LargeCardMeasuresItsTexts) {
    auto row = spotlight(SpotlightFields().withTitle("Coaching conversations that land with your whole team").withEyebrow("Course"));
    auto cell = makeCell<LargeFeaturedCollectionViewCell>();
    cell->updateLayout();
    cell->configure(row, true);
    const double atLarge = measure(cell).height;
    // The first term is the height of a 1100 by 620 picture at the cell's width of 335, about
    // 188.8. With the eyebrow's 25 at Large and 16 more the bound is about 229.8, and the title
    // has to push the card past it.
    EXPECT_GT(atLarge, 335 * 620.0 / 1100.0 + 25 + 16);
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraLarge);
    cell->updateLayout();
    // The eyebrow grows only from 25 to 36 between these two sizes, which is 11 points. A gain of
    // more than 40 therefore needs the title to be measured at its new size too.
    EXPECT_GT(measure(cell).height, atLarge + 40);
}

// A large card over a compact row, dequeued from a grid as the spotlight hosts do.
class PressedSpotlightSource : public platform::GridViewDataSource {
public:
    // One spotlight serves both items, so the two cells differ only in their type.
    explicit PressedSpotlightSource(std::shared_ptr<zova::NUVSpotlight> spotlight) : spotlight_(std::move(spotlight)) {}
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 2; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        // Item 0 is the large card and any other item the compact row; with two items that means
        // item 1.
        auto cell = grid.dequeueReusableCell(path.item() == 0 ? LargeFeaturedCollectionViewCell::ReuseIdentifier
                                                              : CompactFeaturedCollectionViewCell::ReuseIdentifier,
                                             path);
        // Both cell types are reached through the same interface, so the source needs no branch
        // for each. The layout is updated before the content goes in, the order the other tests
        // here use as well.
        if (auto configurable = std::dynamic_pointer_cast<zova::SpotlightConfigurable>(cell)) {
            configurable->updateLayout();
            configurable->configure(spotlight_, true);
        }
        return cell;
    }

private:
    std::shared_ptr<zova::NUVSpotlight> spotlight_;
};

// A finger held on either cell shrinks it to 0.975 over 0.2 s; lifting it brings it back.
TEST_F(SpotlightCellLayoutTest, AFingerOnACellShrinksItUntilLifted) {
    using namespace platform;
    // This local pointer keeps the source alive to the end of the test, whatever the grid itself
    // holds on to.
    auto source = std::make_shared<PressedSpotlightSource>(spotlight(SpotlightFields().withEyebrow("Course")));
    // Rows as wide as the grid and 220 high. Two of them come to 440, within the grid's 700, so
    // both cells are on screen and cellForItem() can return them.
    LayoutSize size{LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(220)};
    auto layout = std::make_shared<CompositionalLayout>(
        LayoutSection(LayoutGroup::vertical(size, std::vector<LayoutElement>{LayoutItem::withSize(size)})));
    auto grid = std::make_shared<GridView>(Rect{0, 0, 375, 700}, layout);
    // Both identifiers are registered before the data source is set, since the source dequeues by
    // them as soon as the grid asks for cells.
    grid->registerCellResource(LargeFeaturedCollectionViewCell::ReuseIdentifier, LargeFeaturedCollectionViewCell::LayoutName);
    grid->registerCellResource(CompactFeaturedCollectionViewCell::ReuseIdentifier, CompactFeaturedCollectionViewCell::LayoutName);
    grid->setDataSource(source);
    window->addSubview(grid);
    driver->runUntilIdle();
    for (std::size_t item : {0u, 1u}) {
        SCOPED_TRACE(item == 0 ? "large" : "compact");
        auto cell = grid->cellForItem(IndexPath::forItem(item, 0));
        ASSERT_TRUE(cell);
        auto touch = std::make_shared<Touch>();
        touch->setWindow(window);
        // Converting to no particular view gives window coordinates, which is what the touch
        // takes. The touch lands in the middle of the cell, away from the neighbouring row.
        const Rect frame = cell->convertRect(cell->bounds(), nullptr);
        touch->setLocationInWindow({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
        // Sends one phase through the application, so the touch is routed to the cell and not
        // handed to it directly. The same Touch is used for Began and Ended, which makes them one
        // continuous press, and the time comes from the manual clock.
        auto send = [&](TouchPhase phase) {
            touch->setPhase(phase, Clock::shared().now().timeIntervalSince1970);
            Event event;
            event.type = EventType::Touches;
            event.timestamp = Clock::shared().now().timeIntervalSince1970;
            event.allTouches = {touch};
            app->sendEvent(event);
            driver->runUntilIdle();
        };
        send(TouchPhase::Began);
        ASSERT_TRUE(cell->isHighlighted());
        driver->advance(0.1);
        // The presentation layer holds the value on screen while an animation runs; the layer's
        // own transform is already the final one. After 0.1 of the 0.2 seconds it must lie
        // strictly between 0.975 and 1, and the margins of 0.0001 rule out an animation that has
        // not begun or is already over.
        const double halfway = cell->layer()->presentation()->transform().m11;
        EXPECT_GT(halfway, 0.975 + 1e-4);
        EXPECT_LT(halfway, 1 - 1e-4);
        driver->advance(0.1);
        EXPECT_NEAR(cell->layer()->presentation()->transform().m11, 0.975, 1e-6);
        send(TouchPhase::Ended);
        EXPECT_FALSE(cell->isHighlighted());
        // The full 0.2 seconds for growing back, so the animation has ended before the next cell
        // is pressed.
        driver->advance(0.2);
        EXPECT_NEAR(cell->layer()->presentation()->transform().m11, 1, 1e-6);
    }
}

}  // namespace spotlightcelltest
