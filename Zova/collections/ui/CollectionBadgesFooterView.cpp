/*
 * Shows a title above a grid of achievement badges and acts as that grid's data source and
 * delegate. The registered layout builds the views and connects the outlets, then awakeFromNib
 * fills in the title and colours. Once setupCollectionView has run, the grid asks this class for
 * its cells, reading from the public badges vector, and taps go out through badgeDetailViewBlock.
 * The column count depends on the text size, and the layout is rebuilt when that size crosses into
 * or out of the accessibility range.
 */
#include "Zova/collections/ui/CollectionBadgesFooterView.hpp"

#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using platform::LayoutDimension;

}  // namespace

CollectionBadgesFooterView::CollectionBadgesFooterView() : CollectionBadgesFooterView(platform::Rect{}) {}

// The outlet names must match those passed to build.outlet in registerLayout letter for letter,
// including the spelling of collectionHeightContraint. The members are weak, as the view tree owns
// the views.
CollectionBadgesFooterView::CollectionBadgesFooterView(platform::Rect frame) : View(frame) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("badgesCollectionView", badgesCollectionView_);
    declareOutlet("collectionHeightContraint", collectionHeightContraint_);
}

CollectionBadgesFooterView::~CollectionBadgesFooterView() = default;

// The sizes in the builder are only starting values; the constraints settle the real geometry once
// the footer has its frame.
void CollectionBadgesFooterView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double width = 375;
        auto footer = build.makeTopLevel<CollectionBadgesFooterView>(platform::Rect{0, 0, width, 100});
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(0);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The footer gives the grid its real layout in setupCollectionView.
        auto grid = build.make<platform::GridView>(platform::Rect{0, 0, width, 1},
                                                   std::make_shared<platform::CompositionalLayout>(platform::LayoutSection{}));
        // Without this the starting frame would be turned into constraints that compete with the
        // ones activated below.
        grid->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The grid's height is set from its content, so extra safe area insets would push the rows
        // out of that space.
        grid->setContentInsetAdjustmentBehavior(platform::ScrollView::ContentInsetAdjustment::Never);
        footer->addSubview(title);
        footer->addSubview(grid);
        // A grid has no height of its own to offer the layout. This constraint starts at 1 and is
        // exposed as an outlet so the real content height can be set later.
        auto gridHeight = grid->heightAnchor().constraintEqualToConstant(1);
        // Priority 999 lets this constraint give way while the footer's frame and its content
        // disagree. At the start the content needs 20 + title + 12 + 1 + 20, which need not equal
        // the frame's 100, and a required constraint would then conflict with the others.
        auto bottom = footer->bottomAnchor().constraintEqualTo(grid->bottomAnchor(), 20);
        bottom->setPriority(999);
        platform::LayoutConstraint::activate(
            {title->topAnchor().constraintEqualTo(footer->topAnchor(), 20),
             title->leadingAnchor().constraintEqualTo(footer->leadingAnchor(), 16),
             footer->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 16),
             grid->topAnchor().constraintEqualTo(title->bottomAnchor(), 12),
             grid->leadingAnchor().constraintEqualTo(footer->leadingAnchor(), 16),
             footer->trailingAnchor().constraintEqualTo(grid->trailingAnchor(), 16), gridHeight, bottom});
        build.outlet(footer, "titleLabel", title);
        build.outlet(footer, "badgesCollectionView", grid);
        build.outlet(footer, "collectionHeightContraint", gridHeight);
    });
}

// Runs after the outlets are connected. Each outlet is checked, so a layout lacking one of them is
// skipped over here.
void CollectionBadgesFooterView::awakeFromNib() {
    OutletHolder::awakeFromNib();
    if (auto title = titleLabel()) {
        title->setText(platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey)));
        // Adds the header trait to the label's existing ones instead of replacing them.
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
    }
    setBackgroundColor(NUVColorAdditions::namedColor(BackgroundColorName));
    if (auto grid = badgesCollectionView()) grid->setBackgroundColor(platform::Color::clear());
}

platform::TraitCollection CollectionBadgesFooterView::footerTraits() const {
    const auto& own = traitCollection();
    // Both values must be unspecified before the current traits are used; a footer that knows at
    // least one of them keeps its own.
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified &&
        own.horizontalSizeClass == platform::SizeClass::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

// Asks footerTraits and not the raw traits, so the count already suits the user's text size before
// the footer joins a window.
std::size_t CollectionBadgesFooterView::columnsForTraits() const {
    return platform::isAccessibilityCategory(footerTraits().preferredContentSizeCategory) ? 2 : 3;
}

void CollectionBadgesFooterView::setupCollectionView() {
    auto grid = badgesCollectionView();
    if (!grid) return;
    // Registered first: setting the source or the layout may realise cells at once.
    grid->registerCellResource(CellIdentifier, AchievementBadgesCell::LayoutName);
    // Needs the footer to be owned by a shared_ptr already, so this method cannot be called from a
    // constructor.
    auto self = std::dynamic_pointer_cast<CollectionBadgesFooterView>(shared_from_this());
    grid->setDelegate(self);
    grid->setDataSource(self);
    grid->setBounces(false);
    // Replaces the empty section the grid was created with.
    grid->setCollectionViewLayout(makeLayout());
}

// Records the column count as it builds, which is why columns_ is mutable. Heights are estimates
// of 1 that the cells' own sizes replace. In a footer 375 wide the grid gets 343 after the side
// margins: three columns share 323 after two gaps of 10, about 107.7 each, and two columns get
// 166.5 each.
std::shared_ptr<platform::CompositionalLayout> CollectionBadgesFooterView::makeLayout() const {
    columns_ = columnsForTraits();
    auto item = platform::LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(1)});
    auto group = platform::LayoutGroup::horizontal({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(1)}, item, columns_);
    group.interItemSpacing = ItemSpacing;
    platform::LayoutSection section(group);
    section.contentInsets = {0, 0, 0, 0};
    return std::make_shared<platform::CompositionalLayout>(section);
}

// The column count changes only at the accessibility boundary, so a move between two ordinary
// sizes returns early. Previous traits with nothing specified give no basis for comparison, and
// the layout is then rebuilt in any case.
void CollectionBadgesFooterView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    const bool wasLarge = platform::isAccessibilityCategory(previous.preferredContentSizeCategory);
    const bool isLarge = platform::isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    const bool noPrevious = previous.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified &&
                            previous.horizontalSizeClass == platform::SizeClass::Unspecified;
    if (!noPrevious && wasLarge == isLarge) return;
    // No data source means setupCollectionView has not run yet; it will make the layout itself.
    if (auto grid = badgesCollectionView(); grid && grid->dataSource()) grid->setCollectionViewLayout(makeLayout(), true);
}

// Reads the vector live, so the grid must be reloaded after badges changes.
std::size_t CollectionBadgesFooterView::numberOfItems(platform::GridView&, std::size_t) { return badges.size(); }

std::shared_ptr<platform::GridCell> CollectionBadgesFooterView::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(CellIdentifier, path);
    // A path beyond the end of badges still gets a cell, only an unconfigured one, because the
    // grid expects a cell for each path it asks about.
    if (auto badgeCell = std::dynamic_pointer_cast<AchievementBadgesCell>(cell); badgeCell && path.item() < badges.size())
        badgeCell->configure(badges[path.item()]);
    return cell;
}

void CollectionBadgesFooterView::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    // Calling an empty std::function throws, so a tap without a handler is dropped, as is one on a
    // path that badges no longer covers.
    if (path.item() >= badges.size() || !badgeDetailViewBlock) return;
    badgeDetailViewBlock(badges[path.item()]);
}

// A null badge or one without an id is written as 0. Badges 7 and 8 in three columns give "badges:
// 7 8" and "columns=3"; columns=0 means no layout has been made yet.
void CollectionBadgesFooterView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    std::string words = "badges:";
    for (const auto& badge : badges) words += " " + std::to_string(badge ? badge->badgeID().value_or(0) : 0);
    node.addWord(words);
    node.addWord("columns=" + std::to_string(columns_));
}

}  // namespace zova
