/*
 * Builds and feeds a footer grid of up to two rows that scroll sideways. configure stores the
 * lists, derives sections_ from them, then installs a fresh layout and reloads; from then on the
 * position in sections_ is the grid's section number, and the layout, data source and tap methods
 * look up the row's kind there. Row and header heights are not fixed: real cells and headers are
 * loaded, filled and measured off screen with the footer's traits whenever a section is laid out
 * or its height is asked for. Configure the footer before relying on either.
 */
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"

#include <algorithm>
#include <string>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/achievements/ui/SeparatorView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/CollectionCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;

constexpr const char* FooterCellFailure = "Cannot create new cell for height estimates";
constexpr const char* FooterHeaderFailure = "Cannot create new header supplementary";
constexpr const char* FooterRelatedTitleKey = "VST.COLLECTION.RELATED.TITLE";
constexpr const char* FooterBadgesTitleKey = "VST.PROGRESS.BADGES.TITLE";
constexpr const char* FooterBackgroundColorName = "FooterViewBackground";
constexpr double FooterCompactInset = 20;
// Used twice: as the section's bottom inset and as the last term of collectionsSectionHeight. The
// two uses must stay equal, or the height reported for the row no longer matches its layout.
constexpr double FooterCollectionsBottomInset = 20;
constexpr double FooterBadgesBottomInset = 10;
constexpr double FooterCollectionsSpacing = 16;
constexpr double FooterSeparatorHeight = 0.5;
constexpr double FooterHeaderLeadingMargin = 20;
// Fitting: the width is required, the height as small as it fits.
constexpr float FooterFitWidthPriority = 1000;
constexpr float FooterFitHeightPriority = 50;

// A sizing view sees no window, so it takes the footer's traits from this host: fonts and line
// counts follow the text size the rows are measured for.
class FooterSizingHost : public platform::View {
public:
    explicit FooterSizingHost(const platform::TraitCollection& traits) : traits_(traits) {}
    std::string_view className() const override { return "View"; }
    // Called once the host is built, because the View constructor runs before traits_ exists and
    // cannot reach the inheritedTraits override. No style is forced; the call passes none.
    void adoptTraits() { setOverrideUserInterfaceStyle(std::nullopt); }

private:
    platform::TraitCollection inheritedTraits() const override { return traits_; }
    platform::TraitCollection traits_;
};

std::shared_ptr<FooterSizingHost> footerSizingHost(const platform::TraitCollection& traits) {
    auto host = std::make_shared<FooterSizingHost>(traits);
    host->adoptTraits();
    return host;
}

template <class T>
std::shared_ptr<T> footerLoad(const char* name, const char* failure) {
    // A name that is not registered is treated like a layout with no objects. Both cases, and a
    // last object of another type, end in the same fatal call with the caller's message. The
    // wanted view must therefore be the last top-level object of its layout.
    auto objects = platform::LayoutResource::exists(name) ? platform::LayoutResource::load(name, nullptr) : std::vector<std::shared_ptr<platform::Object>>{};
    std::shared_ptr<T> made = objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.back());
    if (!made) platform::detail::fatal(failure);
    return made;
}

// Fills the view inside the host and measures it at the width.
double footerMeasure(FooterSizingHost& host, const std::shared_ptr<platform::View>& view, double width,
                     const std::function<void()>& fill) {
    // The order matters: the view joins the host and gets its width before it is filled, so that
    // configuring it can already see the host's traits and the final width. It is taken out again
    // afterwards, which lets one host measure a whole row of cells in turn.
    host.addSubview(view);
    view->setFrame({0, 0, width, 0});
    fill();
    const double height = view->systemLayoutSizeFitting({width, 0}, FooterFitWidthPriority, FooterFitHeightPriority).height;
    view->removeFromSuperview();
    return height;
}

std::string footerLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

const char* footerTitleKey(AlsoFeaturedInFooterView::SectionKind kind) {
    return kind == AlsoFeaturedInFooterView::SectionKind::badges ? FooterBadgesTitleKey : FooterRelatedTitleKey;
}

}  // namespace

AlsoFeaturedInFooterView::AlsoFeaturedInFooterView() : AlsoFeaturedInFooterView(platform::Rect{}) {}

AlsoFeaturedInFooterView::AlsoFeaturedInFooterView(platform::Rect frame) : View(frame) {
    // The outlet names, spelled exactly like this, are the ones registerLayout connects. Renaming
    // one side alone would leave the weak member empty, and the grid code then skips its work or
    // measures at zero width.
    declareOutlet("footerCollectionView", footerCollectionView_);
    declareOutlet("collectionHeightContraint", collectionHeightContraint_);
}

AlsoFeaturedInFooterView::~AlsoFeaturedInFooterView() = default;

void AlsoFeaturedInFooterView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double width = 375, height = 1;
        auto footer = build.makeTopLevel<AlsoFeaturedInFooterView>(platform::Rect{0, 0, width, height});
        // The footer gives the grid its real layout when it is configured.
        auto grid = build.make<platform::GridView>(platform::Rect{0, 0, width, height},
                                                   std::make_shared<platform::CompositionalLayout>(platform::LayoutSection{}));
        // Without this the grid's frame would be turned into constraints of its own, which would
        // compete with the ones activated below.
        grid->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The rows sit inside the list's footer; its safe area is the list's business.
        grid->setContentInsetAdjustmentBehavior(platform::ScrollView::ContentInsetAdjustment::Never);
        footer->addSubview(grid);
        // Starts at 1 and is handed out as an outlet, so the row heights can be put into its
        // constant later. The footer's own height follows through the top and bottom constraints.
        auto gridHeight = grid->heightAnchor().constraintEqualToConstant(height);
        // Fitting takes the grid's height; a frame set before the next fit does not fight it.
        auto bottom = footer->bottomAnchor().constraintEqualTo(grid->bottomAnchor());
        bottom->setPriority(999);
        platform::LayoutConstraint::activate({gridHeight, grid->topAnchor().constraintEqualTo(footer->topAnchor()),
                                              grid->leadingAnchor().constraintEqualTo(footer->leadingAnchor()),
                                              footer->trailingAnchor().constraintEqualTo(grid->trailingAnchor()), bottom});
        build.outlet(footer, "footerCollectionView", grid);
        build.outlet(footer, "collectionHeightContraint", gridHeight);
    });
}

std::shared_ptr<AlsoFeaturedInFooterView> AlsoFeaturedInFooterView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    // Unlike footerLoad, a missing layout, an empty one or a last object of another type gives
    // none here instead of a fatal call, so callers have to check the result.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<AlsoFeaturedInFooterView>(objects.back());
}

void AlsoFeaturedInFooterView::awakeFromNib() {
    OutletHolder::awakeFromNib();
    setBackgroundColor(NUVColorAdditions::namedColor(FooterBackgroundColorName));
    // The clear grid lets the footer's named background colour show through behind the rows.
    if (auto grid = footerCollectionView()) grid->setBackgroundColor(platform::Color::clear());
}

std::vector<AlsoFeaturedInFooterView::Collection> AlsoFeaturedInFooterView::relatedCollections(const std::vector<Collection>& candidates,
                                                                                             const Collection& reference) {
    std::vector<Collection> related;
    for (const auto& candidate : candidates)
        if (candidate && std::find(related.begin(), related.end(), candidate) == related.end()) related.push_back(candidate);
    // Without any reference only records without an ID go (they name no collection to open).
    const std::int64_t excluded = reference ? reference->guidedLearningID().value_or(0) : 0;
    // Removal goes by ID, not by object. With candidates of IDs 7, 9 and none and a reference of
    // ID 7, the records 9 and none remain; without a reference the excluded ID is 0, so 7 and 9
    // remain. A reference that has no ID acts like no reference.
    std::erase_if(related, [excluded](const Collection& c) { return c->guidedLearningID().value_or(0) == excluded; });
    return related;
}

void AlsoFeaturedInFooterView::configure(std::vector<Collection> collections, std::vector<Badge> badges) {
    collections_ = std::move(collections);
    badges_ = std::move(badges);
    isConfigured_ = true;
    // Rebuilt from the new lists before the grid is touched, since the layout and the data source
    // read all three. An empty list gets no section: badges alone make badges section 0,
    // collections alone make collections section 0, and with both the collections are section 1.
    // With neither the grid has no sections.
    sections_.clear();
    if (!badges_.empty()) sections_.push_back(SectionKind::badges);
    if (!collections_.empty()) sections_.push_back(SectionKind::relatedCollections);
    setupCollectionView();
    if (auto grid = footerCollectionView()) grid->reloadData();
}

void AlsoFeaturedInFooterView::setupCollectionView() {
    auto grid = footerCollectionView();
    if (!grid) return;
    // Registered first: setting the source or the layout may realise views at once.
    grid->registerCellResource(CollectionCell::ReuseIdentifier, CollectionCell::LayoutName);
    grid->registerCellResource(AchievementBadgesCell::ReuseIdentifier, AchievementBadgesCell::LayoutName);
    grid->registerSupplementaryView<SeparatorView>(platform::GridView::ElementKindSectionFooter, SeparatorReuseIdentifier);
    grid->registerSupplementaryResource(HeaderElementKind, HeaderReuseIdentifier, TitleSupplementaryView::LayoutName);
    // The delegate and data source need a shared pointer to the footer, so it must already be
    // owned by one when it is configured; a footer on the stack would not do.
    auto self = std::dynamic_pointer_cast<AlsoFeaturedInFooterView>(shared_from_this());
    grid->setDelegate(self);
    grid->setDataSource(self);
    grid->setBounces(false);
    // The footer holds the grid as a subview and the grid is given this layout, so a strong
    // capture would close an ownership cycle and keep the footer alive. Once the footer is gone
    // the provider returns no section.
    std::weak_ptr<AlsoFeaturedInFooterView> weakSelf = self;
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weakSelf](std::size_t section, const platform::LayoutEnvironment&) -> std::optional<platform::LayoutSection> {
            auto footer = weakSelf.lock();
            if (!footer) return std::nullopt;
            return *footer->sectionLayout(section);
        });
    // A new layout on each configure means the sections are built, and their heights measured,
    // from the current lists rather than from those of the previous call.
    grid->setCollectionViewLayout(layout);
}

platform::TraitCollection AlsoFeaturedInFooterView::footerTraits() const {
    const auto& own = traitCollection();
    // The fallback needs both the size class and the text size to be unset. If just one of them is
    // known the footer's own traits are used as they are.
    if (own.horizontalSizeClass == platform::SizeClass::Unspecified &&
        own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

double AlsoFeaturedInFooterView::collectionCardWidth() const {
    const auto category = footerTraits().preferredContentSizeCategory;
    // Tested first, so accessibility sizes get 164 whatever the comparison below would say. Of the
    // other sizes, those from ExtraExtraLarge up get 194 and the smaller ones 134.
    if (platform::isAccessibilityCategory(category)) return 164;
    return category >= platform::ContentSizeCategory::ExtraExtraLarge ? 194 : 134;
}

double AlsoFeaturedInFooterView::badgeCardWidth() const {
    return platform::isAccessibilityCategory(footerTraits().preferredContentSizeCategory) ? 340 : 118;
}

double AlsoFeaturedInFooterView::horizontalInset() const {
    // An unspecified size class also takes the fixed 20; only Regular follows the readable width,
    // and so changes with the footer's bounds, margins and text size.
    if (footerTraits().horizontalSizeClass != platform::SizeClass::Regular) return FooterCompactInset;
    // Where the readable-content guide starts in the footer's width and margins.
    return platform::LayoutGuide::readableContentInsets(bounds().width(), layoutMargins(), footerTraits().preferredContentSizeCategory).left;
}

double AlsoFeaturedInFooterView::collectionsRowHeight() {
    const double width = collectionCardWidth();
    auto host = footerSizingHost(footerTraits());
    // The tallest card sets the height of the whole row: cards of 180, 210 and 195 give 210.
    // Starting at 1 keeps the result above zero for an empty list. Each call loads and fills a new
    // cell for every collection, so the cost grows with the list and is paid again on every layout
    // pass that asks for the section.
    double height = 1;
    for (const auto& collection : collections_) {
        auto cell = footerLoad<CollectionCell>(CollectionCell::LayoutName, FooterCellFailure);
        height = std::max(height, footerMeasure(*host, cell, width, [&] { cell->configure(*collection); }));
    }
    return height;
}

double AlsoFeaturedInFooterView::badgesRowHeight() {
    const double width = badgeCardWidth();
    auto host = footerSizingHost(footerTraits());
    double height = 1;
    // Works like collectionsRowHeight, with the badge cell and the badge width. A long text on a
    // single badge therefore raises the row for all of them.
    for (const auto& badge : badges_) {
        auto cell = footerLoad<AchievementBadgesCell>(AchievementBadgesCell::LayoutName, FooterCellFailure);
        height = std::max(height, footerMeasure(*host, cell, width, [&] { cell->configure(badge); }));
    }
    return height;
}

double AlsoFeaturedInFooterView::headerHeight(SectionKind kind) {
    auto grid = footerCollectionView();
    const double inset = horizontalInset();
    // The header is measured at the width left between the side insets: a 375 wide grid with
    // insets of 20 gives 335. The clamp covers a grid narrower than its insets, such as before it
    // has been given its real width, and a missing grid counts as 0. The result depends on the
    // grid's bounds, so a change of width calls for a new measurement.
    const double available = grid ? std::max(0.0, grid->bounds().width() - 2 * inset) : 0;
    auto header = footerLoad<TitleSupplementaryView>(TitleSupplementaryView::LayoutName, FooterHeaderFailure);
    auto host = footerSizingHost(footerTraits());
    return footerMeasure(*host, header, available, [&] {
        TitleSupplementaryView::Configuration configuration;
        configuration.title = footerLocalized(footerTitleKey(kind));
        configuration.isSeeAllHidden = true;
        configuration.leadingInset = FooterHeaderLeadingMargin;
        header->configure(configuration);
    });
}

double AlsoFeaturedInFooterView::collectionsSectionHeight() {
    // For example, a row of 210 under a header of 44 gives 210 + 44 + 20 = 274.
    return collectionsRowHeight() + headerHeight(SectionKind::relatedCollections) + FooterCollectionsBottomInset;
}

double AlsoFeaturedInFooterView::badgesSectionHeight() { return badgesRowHeight() + headerHeight(SectionKind::badges); }

platform::BoundarySupplementaryItem AlsoFeaturedInFooterView::headerItem(SectionKind kind) {
    platform::BoundarySupplementaryItem item;
    // The measured height is fixed into the item, so a later change of text size or width shows
    // only when the section is built again.
    item.size = {LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(headerHeight(kind))};
    item.elementKind = HeaderElementKind;
    item.alignment = platform::BoundarySupplementaryItem::Alignment::Top;
    return item;
}

std::optional<platform::LayoutSection> AlsoFeaturedInFooterView::sectionLayout(std::size_t index) {
    // The grid may ask by a number that sections_ does not hold; that gives none rather than
    // reading past the end.
    if (index >= sections_.size()) return std::nullopt;
    return sections_[index] == SectionKind::badges ? badgesSection() : collectionsSection();
}

platform::LayoutSection AlsoFeaturedInFooterView::collectionsSection() {
    const double width = collectionCardWidth();
    const double rowHeight = collectionsRowHeight();
    // One card per group; the group repeats along the row.
    LayoutItem item = collections_.empty()
                          ? LayoutItem::withSize({LayoutDimension::absolute(width), LayoutDimension::absolute(1)})
                          : LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(rowHeight)});
    // The group has the absolute card width and the measured row height, and its one item fills
    // that width. The item's height is only an estimate, so a card may settle at its own height
    // while the row keeps room for the tallest.
    LayoutGroup group = LayoutGroup::horizontal({LayoutDimension::absolute(width), LayoutDimension::absolute(rowHeight)},
                                                std::vector<platform::LayoutElement>{item});
    platform::LayoutSection section(group);
    section.interGroupSpacing = FooterCollectionsSpacing;
    const double inset = horizontalInset();
    section.contentInsets = {0, inset, FooterCollectionsBottomInset, inset};
    // Scrolling is continuous but comes to rest with a card's leading edge at the start of the
    // row, not in the middle of a card.
    section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::ContinuousGroupLeadingBoundary;
    section.boundarySupplementaryItems.push_back(headerItem(SectionKind::relatedCollections));
    return section;
}

platform::LayoutSection AlsoFeaturedInFooterView::badgesSection() {
    const double width = badgeCardWidth();
    const double rowHeight = badgesRowHeight();
    // Unlike the collection cards, a badge takes the full height of its group, so all badges in
    // the row are as tall as the tallest one.
    LayoutItem item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::fractionalHeight(1)});
    LayoutGroup group = LayoutGroup::horizontal({LayoutDimension::absolute(width), LayoutDimension::absolute(rowHeight)},
                                                std::vector<platform::LayoutElement>{item});
    platform::LayoutSection section(group);
    const bool regular = footerTraits().horizontalSizeClass == platform::SizeClass::Regular;
    section.interGroupSpacing = regular ? 24 : 10;
    const double inset = horizontalInset();
    section.contentInsets = {0, inset, FooterBadgesBottomInset, inset};
    section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::ContinuousGroupLeadingBoundary;
    section.boundarySupplementaryItems.push_back(headerItem(SectionKind::badges));
    // The line divides the two rows, so it is added only when the collections row follows. Its
    // kind is the standard section footer, which viewForSupplementaryElement answers with the
    // separator view.
    if (!collections_.empty()) {
        platform::BoundarySupplementaryItem separator;
        separator.size = {LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(FooterSeparatorHeight)};
        separator.elementKind = platform::GridView::ElementKindSectionFooter;
        separator.alignment = platform::BoundarySupplementaryItem::Alignment::Bottom;
        // Negative insets widen the line by 20 on each side, the same amount as the compact row
        // inset.
        separator.contentInsets = {0, -FooterCompactInset, 0, -FooterCompactInset};
        section.boundarySupplementaryItems.push_back(separator);
    }
    return section;
}

std::size_t AlsoFeaturedInFooterView::numberOfSections(platform::GridView&) { return sections_.size(); }

std::size_t AlsoFeaturedInFooterView::numberOfItems(platform::GridView&, std::size_t section) {
    if (section >= sections_.size()) return 0;
    return sections_[section] == SectionKind::badges ? badges_.size() : collections_.size();
}

std::shared_ptr<platform::GridCell> AlsoFeaturedInFooterView::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    // A section or item number outside the current lists throws here, so the lists and the grid's
    // counts must change together; configure does this by reloading right after it replaces them.
    const auto kind = sections_.at(path.section);
    if (kind == SectionKind::badges) {
        auto cell = grid.dequeueReusableCell(AchievementBadgesCell::ReuseIdentifier, path);
        if (auto badgeCell = std::dynamic_pointer_cast<AchievementBadgesCell>(cell)) badgeCell->configure(badges_.at(path.item()));
        return cell;
    }
    auto cell = grid.dequeueReusableCell(CollectionCell::ReuseIdentifier, path);
    // The checked lookup comes first, which makes the plain index on the next line valid. An empty
    // collection pointer leaves the cell unconfigured but still returns it, since the grid needs a
    // cell for every item it counted.
    if (auto card = std::dynamic_pointer_cast<CollectionCell>(cell); card && collections_.at(path.item()))
        card->configure(*collections_[path.item()]);
    return cell;
}

std::shared_ptr<platform::ReusableView> AlsoFeaturedInFooterView::viewForSupplementaryElement(platform::GridView& grid,
                                                                                             const std::string& kind,
                                                                                             const platform::IndexPath& path) {
    // Every kind other than the header's is taken for the separator. A further supplementary kind
    // would need its own branch and registration.
    if (kind != HeaderElementKind)
        return grid.dequeueReusableSupplementaryView(kind, SeparatorReuseIdentifier, path);
    auto view = grid.dequeueReusableSupplementaryView(kind, HeaderReuseIdentifier, path);
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(view);
    // The grid must be given some view, so a header of the wrong type or a section that no longer
    // exists yields a blank one.
    if (!header || path.section >= sections_.size()) return std::make_shared<platform::ReusableView>();
    // The text size is passed in explicitly from footerTraits, so the font follows the same
    // category that picks the card widths, even while the footer has no traits of its own.
    header->titleLabel()->setFont(
        FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Bold, true, footerTraits().preferredContentSizeCategory));
    TitleSupplementaryView::Configuration configuration;
    configuration.title = footerLocalized(footerTitleKey(sections_[path.section]));
    configuration.isSeeAllHidden = true;
    header->configure(configuration);
    header->setBackgroundColor(platform::Color::clear());
    return header;
}

void AlsoFeaturedInFooterView::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    if (path.section >= sections_.size()) return;
    if (sections_[path.section] == SectionKind::badges) {
        // Both blocks are optional and the item number is checked against the list, so a tap
        // without a listener or on an item no longer listed does nothing.
        if (didSelectBadgeBlock && path.item() < badges_.size()) didSelectBadgeBlock(badges_[path.item()]);
    } else if (didSelectCollectionBlock && path.item() < collections_.size()) {
        didSelectCollectionBlock(collections_[path.item()]);
    }
}

void AlsoFeaturedInFooterView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    // One word group per shown row, in display order: badges 4 and 9 give "badges: 4 9". An empty
    // pointer or a record without an ID is written as 0, so the number of entries still matches
    // the row.
    for (const auto kind : sections_) {
        if (kind == SectionKind::badges) {
            std::string words = "badges:";
            for (const auto& badge : badges_) words += " " + std::to_string(badge ? badge->badgeID().value_or(0) : 0);
            node.addWord(words);
        } else {
            std::string words = "also featured in:";
            for (const auto& collection : collections_) words += " " + std::to_string(collection ? collection->guidedLearningID().value_or(0) : 0);
            node.addWord(words);
        }
    }
}

}  // namespace zova
