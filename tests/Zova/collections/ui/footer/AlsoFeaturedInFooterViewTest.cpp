/*
 * Exercises a footer that shows badges and related collections as titled rows of cards in one
 * grid: which rows appear, how tall and wide they are, where they start, what a tap hands out and
 * which collections count as related. Badges take section 0 whenever there are any, which moves
 * the collections to section 1, and the index paths in the cases rely on that. Loops that build
 * footers remove each one before the next, so a case never reads the grid of the one before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FooterTestSupport.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/achievements/ui/SeparatorView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/CollectionCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"

namespace alsofeaturedinfootertest {

using platform::ContentSizeCategory;
using platform::IndexPath;
using zova::AlsoFeaturedInFooterView;
using Kind = zova::AlsoFeaturedInFooterView::SectionKind;

// Adds two helpers: one measures a row header on its own, to give the height cases an expected
// value, and the other reads from the layout which supplementary views a section asks for.
class AlsoFeaturedInFooterViewTest : public footertest::FooterTest {
protected:
    // A header measured as the footer's rows are: the title alone, 20 in from the leading edge.
    double measuredHeader(const std::string& title, double width) {
        auto header = zova::TitleSupplementaryView::loadFromLayout();
        window->addSubview(header);
        header->setFrame({0, 0, width, 0});
        zova::TitleSupplementaryView::Configuration configuration;
        configuration.title = title;
        configuration.isSeeAllHidden = true;
        configuration.leadingInset = 20;
        header->configure(configuration);
        // The width is held at priority 1000 and the height at just 50, so the title decides the
        // height even though the frame starts at 0.
        const double height = header->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        header->removeFromSuperview();
        return height;
    }
    static std::vector<std::string> kindsOfSupplementaries(platform::GridView& grid, std::size_t section) {
        std::vector<std::string> kinds;
        auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(grid.collectionViewLayout());
        // An unprepared section gives the same empty list as one without supplementaries, so
        // callers should first make sure that the section has been laid out.
        if (!layout || !layout->preparedSection(section)) return kinds;
        for (const auto& item : layout->preparedSection(section)->boundarySupplementaryItems) kinds.push_back(item.elementKind);
        return kinds;
    }
};

// Badges come first, then the collections; the separator closes the badges row only when the
// collections follow it. Each row's cells are of its kind, under its titled header.
TEST_F(AlsoFeaturedInFooterViewTest, ShowsTheBadgesRowFirstThenTheSeparatorThenTheCollections) {
    // The expected sections are in display order, and separator says whether the badges row should
    // end in one.
    struct Case {
        const char* name;
        int collections, badges;
        std::vector<Kind> sections;
        bool separator;
    } cases[] = {
        {"badges only", 0, 2, {Kind::badges}, false},
        {"collections only", 2, 0, {Kind::relatedCollections}, false},
        {"both", 2, 1, {Kind::badges, Kind::relatedCollections}, true},
        {"neither", 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AlsoFeaturedInFooterView::Collection> collections;
        for (int i = 0; i < c.collections; ++i) collections.push_back(collection(600 + i, "Related " + std::to_string(i)));
        std::vector<AlsoFeaturedInFooterView::Badge> badges;
        for (int i = 0; i < c.badges; ++i) badges.push_back(badge(60 + i, "Badge " + std::to_string(i)));
        auto footer = shownFooter(collections, badges);
        ASSERT_TRUE(footer);
        EXPECT_TRUE(footer->isConfigured());
        EXPECT_EQ(footer->sections(), c.sections);
        auto grid = footer->footerCollectionView();
        // The loop below uses the expected sections as grid indexes, so a wrong count has to stop
        // the test here.
        ASSERT_EQ(grid->numberOfSections(), c.sections.size());
        EXPECT_FALSE(grid->bounces());
        EXPECT_EQ(grid->backgroundColor(), platform::Color::clear());
        EXPECT_EQ(footer->backgroundColor(), zova::NUVColorAdditions::namedColor("FooterViewBackground"));
        for (std::size_t s = 0; s < c.sections.size(); ++s) {
            const bool badgesRow = c.sections[s] == Kind::badges;
            // In the "both" case section 0 holds 1 badge and section 1 holds 2 collections.
            EXPECT_EQ(grid->numberOfItems(s), std::size_t(badgesRow ? c.badges : c.collections));
            auto cell = grid->cellForItem(IndexPath::forItem(0, s));
            ASSERT_TRUE(cell) << "section " << s;
            EXPECT_EQ(cell->className(), badgesRow ? "AchievementBadgesCell" : "CollectionCell");
            auto header = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(
                grid->supplementaryView(AlsoFeaturedInFooterView::HeaderElementKind, IndexPath::forItem(0, s)));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->titleLabel()->text(), badgesRow ? "Badges" : "Also featured in");
            EXPECT_TRUE(header->seeAllButton()->isHidden());
            const auto kinds = kindsOfSupplementaries(*grid, s);
            // The cell and header found above show that the section was laid out, so a missing
            // footer kind here really means no separator.
            const bool hasSeparator =
                std::find(kinds.begin(), kinds.end(), platform::GridView::ElementKindSectionFooter) != kinds.end();
            EXPECT_EQ(hasSeparator, badgesRow && c.separator);
        }
        if (c.separator) {
            // The separator belongs to the badges row, so it is found as the footer of section 0.
            auto separator = grid->supplementaryView(platform::GridView::ElementKindSectionFooter, IndexPath::forItem(0, 0));
            ASSERT_TRUE(std::dynamic_pointer_cast<zova::SeparatorView>(separator));
            EXPECT_NEAR(separator->frame().height(), 0.5, 1e-9);
            EXPECT_NEAR(separator->frame().width(), grid->bounds().width(), 1e-9) << "reaches past the row's insets";
        }
        footer->removeFromSuperview();
    }
}

// With nothing in a row its height is its header's plus one point (plus the 20 below the
// collections); each card adds the tallest card's height instead of that point.
TEST_F(AlsoFeaturedInFooterViewTest, EmptyRowsMeasureOnePointPlusTheirHeader) {
    auto footer = shownFooter({}, {});
    ASSERT_TRUE(footer);
    // Takes 40 off the grid's width, the 20-point phone margin on both sides, since a header wraps
    // within its row's insets and a wrong width could give a wrong height.
    const double available = footer->footerCollectionView()->bounds().width() - 40;
    const double badgesHeader = measuredHeader("Badges", available);
    const double collectionsHeader = measuredHeader("Also featured in", available);
    EXPECT_GT(badgesHeader, 0);
    // A header 30 points high, for example, makes the empty badges row 31 and the empty
    // collections row 51.
    EXPECT_NEAR(footer->badgesSectionHeight(), 1 + badgesHeader, 1e-6);
    EXPECT_NEAR(footer->collectionsSectionHeight(), 1 + collectionsHeader + 20, 1e-6);

    // Configures the same footer a second time, so the heights read from here on must come from
    // the new records and not from the empty rows.
    footer->configure({collection(700, "Short"), collection(701, "A much longer title that wraps over three lines of the card")},
                      {badge(70, "Earned")});
    auto card = zova::CollectionCell::loadFromLayout();
    window->addSubview(card);
    // 134 is the collection card's width at the Large text size, so this loose card wraps its
    // title as the one in the footer does.
    card->setFrame({0, 0, 134, 0});
    card->configure(*footer->collections()[0]);
    const double shortCard = card->systemLayoutSizeFitting({134, 0}, 1000, 50).height;
    // Taking off the header and the 20 below leaves the height the cards give the row. It must be
    // more than the short card's, as the long title needs more lines.
    const double collections = footer->collectionsSectionHeight() - collectionsHeader - 20;
    EXPECT_GT(collections, shortCard) << "the taller card sets the row";
    // The 50 is a loose lower bound: it shows that a real card has replaced the single point
    // without fixing the card's exact height.
    EXPECT_GT(footer->badgesSectionHeight(), 1 + badgesHeader + 50);
}

// The card widths follow the text size, on the cards as laid out.
TEST_F(AlsoFeaturedInFooterViewTest, CardWidthsFollowTheTextSize) {
    // The sizes sit on either side of each step. Collection cards go from 134 to 194 at
    // ExtraExtraLarge and back to 164 at accessibility sizes, while badge cards stay at 118 until
    // they jump to 340.
    struct Case {
        ContentSizeCategory category;
        double collection, badge;
    } cases[] = {
        {ContentSizeCategory::Large, 134, 118},
        {ContentSizeCategory::ExtraLarge, 134, 118},
        {ContentSizeCategory::ExtraExtraLarge, 194, 118},
        {ContentSizeCategory::ExtraExtraExtraLarge, 194, 118},
        {ContentSizeCategory::AccessibilityMedium, 164, 340},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 164, 340},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        // The size is set before the footer is made, so this covers a footer built at that size,
        // not one that changes while shown.
        useDevice(false, c.category);
        auto footer = shownFooter({collection(800, "One"), collection(801, "Two")}, {badge(80, "Badge")});
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->collectionCardWidth(), c.collection);
        EXPECT_EQ(footer->badgeCardWidth(), c.badge);
        auto grid = footer->footerCollectionView();
        // One badge and two collections put the badge at item 0 of section 0 and the collections
        // at items 0 and 1 of section 1.
        auto badgeCell = grid->cellForItem(IndexPath::forItem(0, 0));
        auto first = grid->cellForItem(IndexPath::forItem(0, 1));
        auto second = grid->cellForItem(IndexPath::forItem(1, 1));
        ASSERT_TRUE(badgeCell && first && second);
        // The widths the footer reports were checked above; these are the frames the layout really
        // gave the cells, and the two must agree.
        EXPECT_NEAR(badgeCell->frame().width(), c.badge, 1e-6);
        EXPECT_NEAR(first->frame().width(), c.collection, 1e-6);
        EXPECT_NEAR(second->frame().width(), c.collection, 1e-6);
        footer->removeFromSuperview();
    }
}

// Rows start 20 points in on a phone and at the readable margin in regular width; the cards
// follow one another 16 apart, the badges 10 (compact) or 24 (regular) apart.
TEST_F(AlsoFeaturedInFooterViewTest, RowsStartAtTheirMarginAndSpaceTheirCards) {
    struct Case {
        const char* name;
        bool tablet;
        double badgeSpacing;
    } cases[] = {{"phone", false, 10}, {"tablet", true, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.tablet, ContentSizeCategory::Large);
        auto footer = shownFooter({collection(850, "One"), collection(851, "Two")}, {badge(85, "A"), badge(86, "B")});
        ASSERT_TRUE(footer);
        auto grid = footer->footerCollectionView();
        // Where a view pinned to the footer's readable content starts.
        auto probe = std::make_shared<platform::View>(platform::Rect{});
        // Without this the probe's empty frame would turn into constraints of its own and clash
        // with the four below.
        probe->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->addSubview(probe);
        platform::LayoutConstraint::activate({probe->leadingAnchor().constraintEqualTo(footer->readableContentGuide()->leadingAnchor()),
                                              probe->topAnchor().constraintEqualTo(footer->topAnchor()),
                                              probe->widthAnchor().constraintEqualToConstant(1),
                                              probe->heightAnchor().constraintEqualToConstant(1)});
        // The probe's frame means nothing until a layout pass has applied its constraints.
        footer->layoutIfNeeded();
        // On a phone the margin is the fixed 20 and the probe isn't used; on a tablet the margin
        // depends on the window, so it is measured.
        const double margin = c.tablet ? probe->frame().minX() : 20;
        probe->removeFromSuperview();
        if (c.tablet) {
            EXPECT_GT(margin, 20) << "the readable margin of a wide window";
        }
        // Gives a cell's frame in the grid's coordinates, whatever view holds the cell. A missing
        // cell gives an empty rectangle at 0, which fails the margin checks instead of crashing.
        auto frameIn = [&](std::size_t item, std::size_t section) {
            auto cell = grid->cellForItem(IndexPath::forItem(item, section));
            return cell ? cell->convertRect(cell->bounds(), grid.get()) : platform::Rect{};
        };
        EXPECT_NEAR(frameIn(0, 0).minX(), margin, 1e-6);
        // On a phone the second badge starts at 20 + 118 + 10 = 148; on a tablet it starts 118 +
        // 24 = 142 past the margin.
        EXPECT_NEAR(frameIn(1, 0).minX(), margin + 118 + c.badgeSpacing, 1e-6);
        EXPECT_NEAR(frameIn(0, 1).minX(), margin, 1e-6);
        // On a phone the second collection starts at 20 + 134 + 16 = 170; the 16 is the same on
        // both devices.
        EXPECT_NEAR(frameIn(1, 1).minX(), margin + 134 + 16, 1e-6);
        EXPECT_NEAR(frameIn(1, 1).minY(), frameIn(0, 1).minY(), 1e-6) << "one row, side by side";
        footer->removeFromSuperview();
    }
}

// A tap on a card, and activating it by voice, hands its record to the screen's block; nothing
// happens without a block.
TEST_F(AlsoFeaturedInFooterViewTest, ATapOrActivationHandsTheItemToTheScreen) {
    auto related = std::vector<AlsoFeaturedInFooterView::Collection>{collection(900, "First"), collection(901, "Second")};
    auto badges = std::vector<AlsoFeaturedInFooterView::Badge>{badge(90, "Earned")};
    auto footer = shownFooter(related, badges);
    ASSERT_TRUE(footer);
    auto grid = footer->footerCollectionView();

    EXPECT_TRUE(driver->tap(grid->cellForItem(IndexPath::forItem(1, 1)))) << "no block set: nothing to call";
    EXPECT_TRUE(driver->tap(grid->cellForItem(IndexPath::forItem(0, 0))));
    // Clears what the first taps selected, so the same two cards can be chosen afresh once the
    // blocks are set.
    for (const auto& path : grid->indexPathsForSelectedItems()) grid->deselectItem(path, false);

    std::vector<AlsoFeaturedInFooterView::Collection> chosen;
    std::vector<AlsoFeaturedInFooterView::Badge> chosenBadges;
    // The blocks hold the two vectors by reference, so they are good for the length of this test
    // and no longer.
    footer->didSelectCollectionBlock = [&](const AlsoFeaturedInFooterView::Collection& c) { chosen.push_back(c); };
    footer->didSelectBadgeBlock = [&](const AlsoFeaturedInFooterView::Badge& b) { chosenBadges.push_back(b); };
    ASSERT_TRUE(driver->tap(grid->cellForItem(IndexPath::forItem(1, 1))));
    ASSERT_TRUE(driver->tap(grid->cellForItem(IndexPath::forItem(0, 0))));
    // Item 1 of the collections row must give the second record passed in, which shows that the
    // row keeps the given order.
    EXPECT_EQ(chosen, (std::vector<AlsoFeaturedInFooterView::Collection>{related[1]}));
    EXPECT_EQ(chosenBadges, badges);
    // The check on the selection after the voice activation expects exactly one path, so the
    // tapped cards are deselected first.
    for (const auto& path : grid->indexPathsForSelectedItems()) grid->deselectItem(path, false);

    auto card = std::dynamic_pointer_cast<zova::CollectionCell>(grid->cellForItem(IndexPath::forItem(0, 1)));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->accessibilityActivate());
    // Activation selects the card in the grid as well as calling the block, so chosen now holds
    // the second record and then the first.
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{IndexPath::forItem(0, 1)});
    EXPECT_EQ(chosen, (std::vector<AlsoFeaturedInFooterView::Collection>{related[1], related[0]}));

    // This card was never put in a grid, so there is nothing to select and no block to call, yet
    // it still reports the activation as handled.
    auto loose = zova::CollectionCell::loadFromLayout();
    EXPECT_TRUE(loose->accessibilityActivate()) << "handled even outside a grid";
}

// Duplicates go (first kept), then the reference (the parent the learner came from, else the
// primary); with no reference at all, the records without an ID. A record without an ID counts
// as 0.
TEST_F(AlsoFeaturedInFooterViewTest, RelatedCollectionsLeaveOutDuplicatesAndTheReference) {
    auto p = collection(1001, "P");
    auto q = collection(1002, "Q");
    auto r = collection(1003, "R");
    auto nameless = collection({.title = std::string("No ID")});
    // A second record without an ID, a different object from the first. Both count as 0, so using
    // this one as the reference also removes the other, which shows that records are matched by ID
    // and not by identity.
    auto nameless2 = collection({.title = std::string("No ID either")});
    using List = std::vector<AlsoFeaturedInFooterView::Collection>;
    // With candidates Q, Q, R and reference P, the second Q goes as a duplicate and P matches
    // nothing, leaving Q, R. A null reference counts as 0, so a candidate without an ID goes. A
    // null candidate is dropped even when the reference has an ID.
    struct Case {
        const char* name;
        List candidates;
        AlsoFeaturedInFooterView::Collection reference;
        List related;
    } cases[] = {
        // Primary Q, parents P and R.
        {"opened from parent P", {q, p, r}, p, {q, r}},
        // The same, opened directly: the primary is the reference.
        {"opened directly", {q, p, r}, q, {p, r}},
        {"primary also a parent", {q, q, r}, p, {q, r}},
        {"no reference", {q, nameless, r}, nullptr, {q, r}},
        {"a reference without an ID", {q, nameless, r}, nameless2, {q, r}},
        {"no candidates", {}, p, {}},
        {"a missing record", {nullptr, q}, p, {q}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function is called on the class, so no footer or window is involved; the comparison
        // also holds the survivors to their original order.
        EXPECT_EQ(AlsoFeaturedInFooterView::relatedCollections(c.candidates, c.reference), c.related);
    }
}

// The description must name each row's records by ID and include the titles on the cards.
// Searching for fragments leaves the rest of the format free, and a failure prints the whole text.
TEST_F(AlsoFeaturedInFooterViewTest, DescribesItsRows) {
    auto footer = shownFooter({collection(1101, "Service Basics")}, {badge(7, "Service Star")});
    ASSERT_TRUE(footer);
    const auto text = platform::describe(*footer);
    EXPECT_NE(text.find("badges: 7"), std::string::npos) << text;
    EXPECT_NE(text.find("also featured in: 1101"), std::string::npos) << text;
    EXPECT_NE(text.find("Service Basics"), std::string::npos) << text;
    EXPECT_NE(text.find("Service Star"), std::string::npos) << text;
}

}  // namespace alsofeaturedinfootertest
