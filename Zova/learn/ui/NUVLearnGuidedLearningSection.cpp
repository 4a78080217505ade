/*
 * Feeds a grid from a guided-learning collection's section list and reacts to its taps.
 * hasSections() is read afresh at each use and picks between two grid shapes: with sections, grid
 * numbers run one ahead of list numbers; without them, much of the layout work goes to the base
 * class. Cells and sectioned taps find their item through entityForIndexPath. Header sizes and
 * section header views both take their height from sectionHeaderHeight, which prefers the heights
 * held by the flow layout. configureFlowLayout, reached from insetForSection, gives that layout
 * its values and returns early while nothing relevant has changed.
 */
#include "Zova/learn/ui/NUVLearnGuidedLearningSection.hpp"

#include <algorithm>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionFlowLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningTavixHeaderCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningProgress.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"

namespace zova {

namespace {

// The tablet pager of a single tapped asset lists it as what's new, as the collection screen does.
constexpr std::int64_t guidedSectionSingleAssetCategory = -2;

// A null collection gives null metadata, so callers need a single null check before reading a
// flag.
std::shared_ptr<NUVGuidedLearningMetaData> guidedSectionMetaData(const std::shared_ptr<NUVGuidedLearningUserData>& c) {
    return c ? c->guidedLearningMetaData() : nullptr;
}

// Courses count as asset-like because both kinds are shown through assetUserData(). An item
// without a type matches neither.
bool guidedSectionIsAssetLike(const std::optional<std::string>& type) {
    return type == NUVLearnGuidedLearningSection::AssetType || type == NUVLearnGuidedLearningSection::CourseType;
}

}  // namespace

std::shared_ptr<NUVLearnGuidedLearningSection> NUVLearnGuidedLearningSection::make(
    Infos sections, const std::shared_ptr<platform::NavigationController>& navigation,
    std::shared_ptr<NUVGuidedLearningUserData> collection) {
    // made() runs before the fields below are filled, so during it the list is empty, the
    // collection is null and hasSections() is false.
    auto made = NUVLearnMultipleAssetCollectionControllerTavix::made(
        std::shared_ptr<NUVLearnGuidedLearningSection>(new NUVLearnGuidedLearningSection()));
    made->sections_ = std::move(sections);
    made->navigationController_ = navigation;
    made->guidedLearningUserData_ = std::move(collection);
    return made;
}

// A missing collection, missing metadata and an unset flag all count as no sections. The answer
// moves grid numbering by one, so a change of collection has to be followed by a reload before old
// paths are used again.
bool NUVLearnGuidedLearningSection::hasSections() const {
    auto meta = guidedSectionMetaData(guidedLearningUserData_);
    return meta && meta->sectionEnabled().value_or(false);
}

// The result points into the given list, so it is valid only until that list is changed or
// replaced. With sections, path (2, 0) reads sections[1].entities[0]; without, it reads
// sections[2].entities[0].
const NUVLearnGuidedLearningSection::Entity* NUVLearnGuidedLearningSection::entityForIndexPath(
    const Infos& sections, const platform::IndexPath& path, bool withSections) {
    std::size_t section = path.section;
    // Grid section 0 is left at 0 rather than wrapped below zero, so here it still reads list
    // section 0. The member overload rejects that path before calling.
    if (withSections && section >= 1) section -= 1;
    if (section >= sections.size()) return nullptr;
    const auto& entities = sections[section].entities;
    if (path.item() >= entities.size()) return nullptr;
    return &entities[path.item()];
}

const NUVLearnGuidedLearningSection::Entity* NUVLearnGuidedLearningSection::entityForIndexPath(
    const platform::IndexPath& path) const {
    // With sections grid section 0 is the collection header's alone: it has no items.
    if (hasSections() && path.section == 0) return nullptr;
    return entityForIndexPath(sections_, path, hasSections());
}

// None means either that the path has no item or that the item carries no type.
std::optional<std::string> NUVLearnGuidedLearningSection::typeForIndexPath(const platform::IndexPath& path) const {
    const Entity* item = entityForIndexPath(path);
    return item ? item->entityType() : std::nullopt;
}

// The type is not checked: this returns whatever asset the item holds, so a course's asset comes
// back too.
std::shared_ptr<NUVLearnAssetUserData> NUVLearnGuidedLearningSection::assetForIndexPath(const platform::IndexPath& path) {
    const Entity* item = entityForIndexPath(path);
    return item ? item->assetUserData() : nullptr;
}

// Reads the same field as assetForIndexPath. A caller that must tell a course from an asset has to
// ask typeForIndexPath.
std::shared_ptr<NUVLearnAssetUserData> NUVLearnGuidedLearningSection::courseForIndexPath(const platform::IndexPath& path) const {
    const Entity* item = entityForIndexPath(path);
    return item ? item->assetUserData() : nullptr;
}

std::shared_ptr<NUVGuidedLearningUserData> NUVLearnGuidedLearningSection::guidedLearningForIndexPath(
    const platform::IndexPath& path) const {
    const Entity* item = entityForIndexPath(path);
    return item ? item->collectionUserData() : nullptr;
}

// With sections, grid 3 gives list 2 and grid 0 gives none; without, the number passes through
// unchanged. The result is not checked against the list's length, so callers compare it with
// sections_.size() before indexing.
std::optional<std::size_t> NUVLearnGuidedLearningSection::listSectionFor(std::size_t gridSection) const {
    if (!hasSections()) return gridSection;
    if (gridSection == 0) return std::nullopt;
    return gridSection - 1;
}

// The path's item is ignored; its section alone decides the list. Courses, nested collections and
// assets without an ID are left out, so positions in the result need not match item positions in
// the grid.
std::vector<std::int64_t> NUVLearnGuidedLearningSection::assetIDListForSection(const platform::IndexPath& path) const {
    std::vector<std::int64_t> ids;
    auto listSection = listSectionFor(path.section);
    if (!listSection || *listSection >= sections_.size()) return ids;
    for (const auto& item : sections_[*listSection].entities) {
        if (item.entityType() != AssetType) continue;
        if (auto asset = item.assetUserData(); asset && asset->assetID()) ids.push_back(*asset->assetID());
    }
    return ids;
}

// Compares against the layout's lastRowOfSections, which counts items from 1: a stored 5 matches
// item 4. The answer is false until the layout holds a value for the section, and for any other
// kind of layout.
bool NUVLearnGuidedLearningSection::isLastCellInSection(const platform::IndexPath& path) const {
    if (path.section < 1 || !collectionView()) return false;
    auto layout = std::dynamic_pointer_cast<NUVGuidedLearningSectionFlowLayout>(collectionView()->collectionViewLayout());
    if (!layout) return false;
    const auto& lastRows = layout->lastRowOfSections();
    std::size_t listSection = path.section - 1;
    // lastRows is indexed by list section, one less than the grid section. The length check comes
    // first because the layout may hold fewer entries than the list.
    return listSection < lastRows.size() && lastRows[listSection] == static_cast<std::int64_t>(path.item()) + 1;
}

// The extra section is the collection header's. With an empty list and sections on, the grid
// therefore still has one section, which keeps that header on screen.
std::size_t NUVLearnGuidedLearningSection::numberOfSections(platform::GridView& grid) {
    if (!hasSections()) return NUVLearnMultipleAssetCollectionControllerTavix::numberOfSections(grid);
    return sections_.size() + 1;
}

// The header's own section and sections past the list have 0 items, matching the paths for which
// entityForIndexPath returns null.
std::size_t NUVLearnGuidedLearningSection::numberOfItems(platform::GridView&, std::size_t section) {
    auto listSection = listSectionFor(section);
    if (!listSection || *listSection >= sections_.size()) return 0;
    return sections_[*listSection].entities.size();
}

// The cells are registered before the dequeue, which needs the identifier to be known. If the cell
// is of another class or the path has no item, the dequeued cell is returned without content, so
// the grid still gets a cell.
std::shared_ptr<platform::GridCell> NUVLearnGuidedLearningSection::fetchCellForTavix(platform::GridView& grid,
                                                                                    const platform::IndexPath& path) {
    registerCells();
    auto dequeued = grid.dequeueReusableCell(cellReusedIdentfier(), path);
    auto cell = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionViewCellTavix>(dequeued);
    const Entity* item = entityForIndexPath(path);
    if (!cell || !item) return dequeued;
    auto type = item->entityType();
    if (guidedSectionIsAssetLike(type)) {
        // An item whose asset or nested collection is missing keeps its cell, but no details are
        // set on it.
        if (auto asset = item->assetUserData()) cell->updateWithAssetDetails(asset, asyncImageLoad(), path);
    } else if (type == CollectionType) {
        if (auto nested = item->collectionUserData()) cell->updateWithGuidedLearningDetails(nested, asyncImageLoad(), path);
    }
    // Phone styling comes after the details are set, so it overrides any border, background or
    // title colour that step may apply. The title takes textColor() only without sections and when
    // one is set.
    if (!NUVDeviceAdditions::isTavix()) {
        cell->layer()->setBorderColor(platform::Color::clear());
        if (hasSections()) {
            cell->setBackgroundColor(NUVColorAdditions::colorFromHexString(PhoneSectionCellColor).value_or(platform::Color::clear()));
            if (isLastCellInSection(path)) cell->setHairlineFullLength(true);
        } else if (textColor()) {
            if (auto title = cell->assetTitleLabel()) title->setTextColor(*textColor());
        }
    }
    return cell;
}

// The controller is ignored: this class runs no fetch of its own, so any change reported here
// simply makes the grid read the section list again.
void NUVLearnGuidedLearningSection::controllerDidChangeContent(platform::FetchedResultsController&) {
    if (auto grid = collectionView()) grid->reloadData();
}

// Without sections the base class handles the tap. With them the item's type decides: nested
// collections open the same way on both devices, assets and courses differ by device, and an
// unknown or missing type does nothing.
void NUVLearnGuidedLearningSection::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    if (!hasSections()) {
        NUVLearnMultipleAssetCollectionControllerTavix::didSelectItem(grid, path);
        return;
    }
    // An empty list has no item to open, so a tablet refreshes the grid instead.
    if (NUVDeviceAdditions::isTavix() && sections_.empty()) {
        grid.reloadData();
        return;
    }
    const Entity* item = entityForIndexPath(path);
    if (!item) return;
    auto type = item->entityType();
    if (type == CollectionType) {
        openNestedCollection(*item);
    } else if (guidedSectionIsAssetLike(type)) {
        if (NUVDeviceAdditions::isTavix())
            selectOnTablet(grid, path, *item);
        else
            selectOnPhone(path, *item);
    }
}

// Opens the helper for the tapped item alone, identified by its asset ID. Without an asset, an ID
// or a helper, the tap has no effect.
void NUVLearnGuidedLearningSection::selectOnTablet(platform::GridView& grid, const platform::IndexPath& path,
                                                   const Entity& item) {
    auto asset = item.assetUserData();
    if (!asset || !asset->assetID()) return;
    const auto& helper = displayModalHelper();
    if (!helper) return;
    helper->setView(std::dynamic_pointer_cast<platform::View>(grid.shared_from_this()));
    // Set on every tap, to none for a plain asset, so that the course type of an earlier tap does
    // not stay on the shared helper.
    helper->setResourceType(item.isCourse() ? std::optional<std::string>(CourseType) : std::nullopt);
    helper->show("", static_cast<std::int64_t>(path.item()), guidedSectionSingleAssetCategory, *asset->assetID(),
                 delegate());
}

// Pushes a pager. A plain asset can be paged through with the other assets of its list section,
// while a course gets a list holding just itself.
void NUVLearnGuidedLearningSection::selectOnPhone(const platform::IndexPath& path, const Entity& item) {
    auto asset = item.assetUserData();
    if (!asset || !asset->assetID()) return;
    auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(
        NUVStoryboardAdditions::instantiateLearnAssetDetailVC());
    // Asset pagers go onto the parent navigation controller; nested collections go onto the one
    // passed to make() or setNavigationController.
    auto navigation = parentNavigationController();
    if (!pager || !navigation) return;
    std::vector<std::int64_t> ids;
    if (item.isCourse()) {
        ids.push_back(*asset->assetID());
        pager->setResourceType(std::string(CourseType));
    } else {
        ids = assetIDListForSection(path);
    }
    // Right-to-left layouts get the list backwards: 11, 12, 13 becomes 13, 12, 11. The current
    // asset is set by ID below, not by position, so the reversal does not change which one is
    // selected.
    if (NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft)
        std::reverse(ids.begin(), ids.end());
    pager->setAssetIDs(std::move(ids));
    pager->setCurrentAssetID(static_cast<std::uint64_t>(*asset->assetID()));
    auto meta = asset->metaData();
    pager->setCategoryTitle(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    pager->setUseDisplayOrder(true);
    if (!pushDelegate_) pushDelegate_ = std::make_shared<NUVNavigationControllerDelegate>();
    // The delegate has to be in place before the push, since the navigation controller asks it for
    // the transition when the push starts. The same object serves later taps.
    navigation->setDelegate(pushDelegate_);
    navigation->pushViewController(pager, true);
}

// The navigation controller is held weakly, so if it is gone, or the item has no nested
// collection, nothing is pushed.
void NUVLearnGuidedLearningSection::openNestedCollection(const Entity& item) {
    auto nested = item.collectionUserData();
    auto navigation = navigationController();
    if (!nested || !navigation) return;
    if (auto screen = NUVLearnGuidedLearningTavix::instantiateForCollection(nested))
        navigation->pushViewController(screen, true);
}

// ---- Headers ---------------------------------------------------------------------------------------

void NUVLearnGuidedLearningSection::registerHeaders(platform::GridView& grid) {
    // The flag lets both the size and the view callbacks call this freely; the registration
    // happens on the first call. It belongs to this object, not to the grid.
    if (headersRegistered_) return;
    headersRegistered_ = true;
    NUVGuidedLearningSectionHeaderView::registerLayout();
    grid.registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, sectionHeaderReuseIdentifier(),
                                       NUVGuidedLearningSectionHeaderView::NibName);
}

// Answers section headers only. Without sections even a grid section of 1 or more takes the
// collection header path.
std::shared_ptr<platform::ReusableView> NUVLearnGuidedLearningSection::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    if (kind != platform::GridView::ElementKindSectionHeader) return nullptr;
    if (path.section >= 1 && hasSections()) return guidedLearningSectionHeader(grid, path);
    auto header = guidedLearningHeaderView(grid, path);
    if (!NUVDeviceAdditions::isTavix()) {
        if (auto cell = std::dynamic_pointer_cast<NUVGuidedLearningTavixHeaderCell>(header)) {
            // On a phone the hairline starts at the left edge. The layout pass applies the changed
            // constraint before the header is returned.
            if (auto hairline = cell->hairlineLeftSpaceConstraint()) hairline->setConstant(0);
            cell->layoutIfNeeded();
        }
    }
    return header;
}

// Fills a reused header in a fixed order: progress flag, a roomy frame, texts, height, final
// frame, then counts. The frame has its real width before the texts are set, because wrapped text
// depends on the width.
std::shared_ptr<platform::ReusableView> NUVLearnGuidedLearningSection::guidedLearningSectionHeader(
    platform::GridView& grid, const platform::IndexPath& path) {
    registerHeaders(grid);
    auto header = std::dynamic_pointer_cast<NUVGuidedLearningSectionHeaderView>(grid.dequeueReusableSupplementaryView(
        platform::GridView::ElementKindSectionHeader, sectionHeaderReuseIdentifier(), path));
    if (!header) return nullptr;
    auto meta = guidedSectionMetaData(guidedLearningUserData_);
    header->setShowProgress(meta && meta->showProgress().value_or(false));
    const double width = sectionHeaderWidth();
    header->setBounds({0, 0, width, 10000});
    header->layoutIfNeeded();
    // Grid section 1 is list index 0. The index is signed because the section lookups take a
    // signed position.
    const auto index = static_cast<std::ptrdiff_t>(path.section) - 1;
    header->setTexts(NUVGuidedLearningSection::titleForSection(sections_, index).value_or(""),
                     NUVGuidedLearningSection::description(sections_, index).value_or(""),
                     NUVGuidedLearningSection::instructions(sections_, index).value_or(""));
    header->calculateHeight();
    // Uses sectionHeaderHeight, as referenceSizeForHeader does, so the view's frame and the space
    // reserved by the grid come from the same source.
    header->setBounds({0, 0, width, sectionHeaderHeight(path.section)});
    header->layoutIfNeeded();
    const auto* section = NUVGuidedLearningSection::infoForSection(index, sections_);
    const std::size_t total = section ? section->entities.size() : 0;
    const std::size_t completed = section ? NUVGuidedLearningSection::completedEntityCountForSection(*section) : 0;
    // If the index has no section, this becomes 0 required of 0 items, which sectionProgress
    // reports as 1.
    const double progress =
        NUVLearnGuidedLearningProgress::sectionProgress(section ? section->requiredForCompletion() : 0, total, completed);
    std::weak_ptr<NUVGuidedLearningSectionHeaderView> weak = header;
    // The numbers are copied into the block and the header is held weakly, so a block that runs
    // after the header is gone does nothing and does not keep it alive.
    NUVThreadAdditions::dispatchOnMainThread([weak, total, completed, progress] {
        if (auto shown = weak.lock())
            shown->setTotalEntityCount(static_cast<std::int64_t>(total), static_cast<std::int64_t>(completed), progress);
    });
    return header;
}

// ---- Layout ----------------------------------------------------------------------------------------

double NUVLearnGuidedLearningSection::sectionHeaderWidth() const {
    auto grid = collectionView();
    return NUVGuidedLearningSectionLayout::sectionHeaderWidth(NUVGuidedLearningSectionLayout::currentIdiom(),
                                                              grid ? grid->bounds().size.width : 0);
}

// Takes a grid section, so section 3 reads heights[2]. A height held by the layout wins; otherwise
// a separate header, never taken from the grid's reuse pool, is filled with the section's texts
// and measured.
double NUVLearnGuidedLearningSection::sectionHeaderHeight(std::size_t section) {
    if (section < 1) return 0;
    auto grid = collectionView();
    if (grid) {
        if (auto layout = std::dynamic_pointer_cast<NUVGuidedLearningSectionFlowLayout>(grid->collectionViewLayout())) {
            const auto& heights = layout->sectionHeaderHeights();
            // The height is rounded to single precision here, while the measured path returns the
            // full double. Compare the two with a tolerance.
            if (section - 1 < heights.size()) return static_cast<float>(heights[section - 1]);
        }
    }
    if (!sectionHeaderView_) sectionHeaderView_ = NUVGuidedLearningSectionHeaderView::getFromNib();
    if (!sectionHeaderView_) return 0;
    const double width = sectionHeaderWidth();
    // The width must be the one the real header will have. The height of 10000 is just ample room,
    // so the frame does not squeeze long texts while they are measured.
    sectionHeaderView_->setBounds({0, 0, width, 10000});
    sectionHeaderView_->layoutIfNeeded();
    const auto index = static_cast<std::ptrdiff_t>(section) - 1;
    sectionHeaderView_->setTexts(NUVGuidedLearningSection::titleForSection(sections_, index).value_or(""),
                                 NUVGuidedLearningSection::description(sections_, index).value_or(""),
                                 NUVGuidedLearningSection::instructions(sections_, index).value_or(""));
    // Laid out again now that the texts are in, so that the height below reflects this section and
    // not the one measured before it.
    sectionHeaderView_->layoutIfNeeded();
    auto meta = guidedSectionMetaData(guidedLearningUserData_);
    sectionHeaderView_->setShowProgress(meta && meta->showProgress().value_or(false));
    return sectionHeaderView_->calculateHeight();
}

// Does nothing without a grid or with another kind of layout. The section list is not part of the
// comparison, so code that changes sections_ must also reset configuredFor_, as both setters do.
void NUVLearnGuidedLearningSection::configureFlowLayout() {
    auto grid = collectionView();
    if (!grid) return;
    auto layout = std::dynamic_pointer_cast<NUVGuidedLearningSectionFlowLayout>(grid->collectionViewLayout());
    if (!layout) return;
    const ConfiguredFor wanted{grid->bounds().size.width, bottomCellPading(), layout.get()};
    if (configuredFor_ == wanted) return;
    // Recorded before the layout is configured, so if configuring leads back here through
    // insetForSection, the comparison above ends the call instead of recursing.
    configuredFor_ = wanted;
    std::vector<std::int64_t> items;
    items.reserve(sections_.size());
    for (const auto& section : sections_) items.push_back(static_cast<std::int64_t>(section.entities.size()));
    // The callback receives list sections counted from 0, while sectionHeaderHeight takes grid
    // sections, hence the + 1: list section 0 asks for grid section 1.
    NUVGuidedLearningSectionLayout::configureFlowLayout(
        *layout, NUVGuidedLearningSectionLayout::currentIdiom(), grid->bounds().size.width,
        static_cast<double>(bottomCellPading()), items,
        [this](std::size_t listSection) { return sectionHeaderHeight(listSection + 1); });
}

// With sections, all items share one size that depends on the idiom and grid width; the path plays
// no part.
std::optional<platform::Size> NUVLearnGuidedLearningSection::sizeForItem(platform::GridView& grid,
                                                                         platform::FlowLayout& layout,
                                                                         const platform::IndexPath& path) {
    if (!hasSections()) return NUVLearnMultipleAssetCollectionControllerTavix::sizeForItem(grid, layout, path);
    return NUVGuidedLearningSectionLayout::sectionItemSize(NUVGuidedLearningSectionLayout::currentIdiom(),
                                                           grid.bounds().size.width);
}

std::optional<platform::EdgeInsets> NUVLearnGuidedLearningSection::insetForSection(platform::GridView& grid,
                                                                                   platform::FlowLayout& layout,
                                                                                   std::size_t section) {
    if (!hasSections() || section < 1)
        return NUVLearnMultipleAssetCollectionControllerTavix::insetForSection(grid, layout, section);
    // Configuring here, before the insets are returned, is what keeps the layout's values in step
    // with a grid whose width has changed.
    configureFlowLayout();
    return NUVGuidedLearningSectionLayout::sectionInsets(NUVGuidedLearningSectionLayout::currentIdiom(),
                                                         static_cast<double>(bottomCellPading()));
}

std::optional<double> NUVLearnGuidedLearningSection::minimumLineSpacingForSection(platform::GridView& grid,
                                                                                  platform::FlowLayout& layout,
                                                                                  std::size_t section) {
    if (!hasSections())
        return NUVLearnMultipleAssetCollectionControllerTavix::minimumLineSpacingForSection(grid, layout, section);
    auto idiom = NUVGuidedLearningSectionLayout::currentIdiom();
    // Phone rows touch each other; only a tablet gets a gap between lines. The gap between items
    // in a line below uses minimumSpacing on both.
    return idiom.tablet ? NUVGuidedLearningSectionLayout::minimumSpacing(idiom) : 0.0;
}

std::optional<double> NUVLearnGuidedLearningSection::minimumInteritemSpacingForSection(platform::GridView& grid,
                                                                                       platform::FlowLayout& layout,
                                                                                       std::size_t section) {
    if (!hasSections())
        return NUVLearnMultipleAssetCollectionControllerTavix::minimumInteritemSpacingForSection(grid, layout, section);
    return NUVGuidedLearningSectionLayout::minimumSpacing(NUVGuidedLearningSectionLayout::currentIdiom());
}

// The collection header keeps the layout's own reference size. Section headers are registered
// before their size is reported, so the identifier is known by the time the grid asks for the
// view.
std::optional<platform::Size> NUVLearnGuidedLearningSection::referenceSizeForHeader(platform::GridView& grid,
                                                                                    platform::FlowLayout& layout,
                                                                                    std::size_t section) {
    if (!hasSections() || section < 1) return layout.headerReferenceSize();
    registerHeaders(grid);
    return platform::Size{sectionHeaderWidth(), sectionHeaderHeight(section)};
}

}  // namespace zova
