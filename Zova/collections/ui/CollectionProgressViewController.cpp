/*
 * Drives a table screen from four inputs: the collection, its parsed sections, a section flag and
 * a choice between section rows and a single no-sections row. Loading the view registers the cell
 * layouts and builds the header from those inputs, so they have to be in place by then. The first
 * appearance looks up the badges and, if there are some, swaps the empty footer for a badge grid.
 * Layout passes then measure header and footer again, because a table header or footer takes its
 * height from its frame. The row and section-header callbacks branch on sectionView first and read
 * sections only in the other case.
 */
#include "Zova/collections/ui/CollectionProgressViewController.hpp"

#include <string>
#include <utility>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/ui/AchievementBadgesDetailController.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/data/CollectionDatasource.hpp"
#include "Zova/collections/ui/CollectionBadgesFooterView.hpp"
#include "Zova/collections/ui/CollectionProgressHeaderView.hpp"
#include "Zova/collections/ui/CollectionProgressRule.hpp"
#include "Zova/collections/ui/CollectionProgressSectionListCell.hpp"
#include "Zova/collections/ui/NoResultCell.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string progressScreenLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The integers of a stored badge list; a list holding anything else gives none of them.
void progressScreenAppendBadgeIDs(std::vector<std::int64_t>& into, const platform::Array& list) {
    // Collected apart and appended only at the end, so a bad element leaves the target as it was:
    // with 5 already there, a list of 7 and a text still yields just 5.
    std::vector<std::int64_t> found;
    for (const auto& value : list) {
        auto id = NUVJSONFields::integerOf(value);
        if (!id) return;
        found.push_back(*id);
    }
    into.insert(into.end(), found.begin(), found.end());
}

// Takes a metadata field as it is stored: a missing value, or one that is not an array, adds
// nothing.
void progressScreenAppendBadgeIDs(std::vector<std::int64_t>& into, const std::optional<platform::Value>& list) {
    if (list && list->array()) progressScreenAppendBadgeIDs(into, *list->array());
}

// Gives the first object of a layout, or null when the layout is missing, empty or starts with an
// object of another type. Callers have to check for null.
template <class T>
std::shared_ptr<T> progressScreenFirstObject(const char* layoutName, const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(layoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(layoutName, owner);
    if (objects.empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(objects.front());
}

// Unspecified becomes Large, so the comparisons and font scaling that use the result work from a
// real text size.
platform::ContentSizeCategory progressScreenCategory(const platform::TraitCollection& traits) {
    auto category = traits.preferredContentSizeCategory;
    return category == platform::ContentSizeCategory::Unspecified ? platform::ContentSizeCategory::Large : category;
}

}  // namespace

CollectionProgressViewController::CollectionProgressViewController() : ListViewController(platform::ListView::Style::Plain) {}

CollectionProgressViewController::~CollectionProgressViewController() = default;

bool CollectionProgressViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<CollectionProgressViewController>(); });
}

void CollectionProgressViewController::configureForCollection(const Collection& shown) {
    collection = shown;
    auto meta = shown ? shown->guidedLearningMetaData() : nullptr;
    hasSections = meta && meta->sectionEnabled().value_or(false);
    CollectionSection::Sections read;
    auto records = meta ? meta->guidedLearningSections().objects() : NUVGuidedLearningSection::Sections{};
    if (!records.empty()) read = CollectionDatasource().parseSections(NUVGuidedLearningSection::fetchSections(records, false));
    // Decided before the next line moves the list away, since its content can't be relied on after
    // the move.
    sectionView = read.empty() ? SectionUpdate::noSection : SectionUpdate::section;
    sections = std::move(read);
}

void CollectionProgressViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    // A layout already present under a name is kept; the class supplies its own only where the
    // name is free. This comes before the table registrations that refer to the same names.
    if (!platform::LayoutResource::exists(CollectionProgressSectionListCell::LayoutName)) CollectionProgressSectionListCell::registerLayout();
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    if (!platform::LayoutResource::exists(NoResultCell::LayoutName)) NoResultCell::registerLayout();
    table->registerCellResource(CollectionProgressSectionListCell::ReuseIdentifier, CollectionProgressSectionListCell::LayoutName);
    table->registerHeaderFooterResource(SectionHeaderIdentifier, SectionHeaderView::LayoutName);
    table->registerCellResource(NoResultCell::ReuseIdentifier, NoResultCell::LayoutName);
    table->setRowHeight(platform::ListView::AutomaticDimension);
    // Rows get their real height from their content; 72 is only the estimate.
    table->setEstimatedRowHeight(72);

    // The controller owns the observation, so a strong capture in its callback would keep the
    // controller alive through itself. shared_from_this also requires that the controller is held
    // by a shared_ptr, as registerScreen creates it.
    std::weak_ptr<CollectionProgressViewController> weak =
        std::static_pointer_cast<CollectionProgressViewController>(shared_from_this());
    contentSizeObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::ContentSizeCategoryDidChangeNotification, nullptr, nullptr,
        [weak](const platform::Notification& notification) {
            if (auto screen = weak.lock()) screen->userUpdatedDynamicTypeSettingsWithNotification(notification);
        });

    setupHeaderView();
    configureCloseButton();
    setTitle(progressScreenLocalized(TitleKey));
    // Placeholder footer, which stays when the first appearance finds no badges.
    table->setTableFooterView(std::make_shared<platform::View>());
}

void CollectionProgressViewController::close() { dismiss(true); }

void CollectionProgressViewController::configureCloseButton() {
    // The closeItem_ test makes repeated calls harmless, which matters because both viewDidLoad
    // and viewWillAppear call this. A screen that is not presented modally gets no button.
    if (closeItem_ || !AppViewControllerHelpers::isPresentedModally(*this)) return;
    std::weak_ptr<CollectionProgressViewController> weak =
        std::static_pointer_cast<CollectionProgressViewController>(shared_from_this());
    closeItem_ = std::make_shared<platform::BarButtonItem>(
        progressScreenLocalized(CloseTitleKey), platform::BarButtonItem::Style::Done, shared_from_this(),
        platform::Action(CloseActionName, [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->close();
        }));
    navigationItem()->setLeftBarButtonItem(closeItem_);
}

void CollectionProgressViewController::userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification&) {
    refreshForTextSize();
}

void CollectionProgressViewController::setupHeaderView() {
    auto table = listView();
    // Runs again on each trait change, so the old header is taken off first. If the layout can't
    // be loaded, the table is left without a header and headerView is null.
    table->setTableHeaderView(nullptr);
    headerView = progressScreenFirstObject<CollectionProgressHeaderView>(CollectionProgressHeaderView::LayoutName, shared_from_this());
    if (!headerView) return;
    auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
    if (auto title = headerView->collectionTitle())
        title->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    if (sections) {
        // The count is 0 when the section flag is off, whatever the list holds: four sections show
        // 4 with the flag on and 0 with it off.
        if (auto count = headerView->sectionCountLabel()) count->setText(std::to_string(hasSections ? sections->size() : 0));
        if (auto indicator = headerView->progressIndicator()) indicator->setProgress(1);
        headerView->configure(*sections);
    }
    // The header gets the table's width before it is installed. A table not laid out yet has width
    // 0, and then the header keeps its own width.
    auto frame = headerView->frame();
    frame.size.width = table->bounds().width() > 0 ? table->bounds().width() : frame.size.width;
    headerView->setFrame(frame);
    table->setTableHeaderView(headerView);
    // Has to follow the installation above, because the measuring asks the table for its header
    // instead of using headerView.
    sizeHeaderToFit();
    updateSectionBarInsets();
}

void CollectionProgressViewController::sizeHeaderToFit() {
    if (!isViewLoaded()) return;
    auto table = listView();
    auto header = std::dynamic_pointer_cast<CollectionProgressHeaderView>(table->tableHeaderView());
    if (!header) return;
    header->setBackgroundColor(platform::SystemColor::systemBackground());
    auto indicator = header->progressIndicator();
    // The ring's square side follows the text, which the measure must not count twice.
    if (indicator && platform::isAccessibilityCategory(progressScreenCategory(view()->traitCollection()))) indicator->setHidden(true);
    const double width = table->bounds().width() > 0 ? table->bounds().width() : header->frame().size.width;
    // The width is binding while the target height of 0 has a priority of only 50, so the
    // content's constraints decide the height.
    const double height = header->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required, 50).height;
    // Undoes the hiding straight after the measurement, so the ring is never left hidden by this
    // method.
    if (indicator) indicator->setHidden(false);
    auto frame = header->frame();
    // Assigning the header again makes the table take over the new height. As this runs in every
    // layout pass, an unchanged size is left alone.
    if (height != frame.size.height || width != frame.size.width) {
        frame.size = {width, height};
        header->setFrame(frame);
        table->setTableHeaderView(header);
    }
}

// Sets the same inset on both sides of the section bar. Off Tavix it is 16, or 2 from
// ExtraExtraExtraLarge upwards, which relies on the categories being ordered by size. On Tavix it
// is the left edge of the readable area plus 20, or plus 8 at accessibility sizes: an edge at 100
// gives 120 or 108.
void CollectionProgressViewController::updateSectionBarInsets() {
    if (!headerView || !isViewLoaded()) return;
    const auto category = progressScreenCategory(view()->traitCollection());
    double inset;
    if (!NUVDeviceAdditions::isTavix()) {
        inset = category >= platform::ContentSizeCategory::ExtraExtraExtraLarge ? 2 : 16;
    } else {
        auto table = listView();
        inset = table->readableContentGuide()->layoutFrame().origin.x + (platform::isAccessibilityCategory(category) ? 8 : 20);
    }
    if (auto leading = headerView->sectionBarStackViewLeadingConstraint()) leading->setConstant(inset);
    if (auto trailing = headerView->sectionBarStackViewTrailingConstraint()) trailing->setConstant(inset);
    headerView->setNeedsLayout();
    // Laid out at once, so the new constants take effect without waiting for the next pass.
    headerView->layoutIfNeeded();
}

// An entry counts as an asset first and as a nested collection only if it has no asset record. A
// nested collection gives its own badge list; its entries are not walked. Null sections, sections
// without entries and null entries are skipped.
std::vector<std::int64_t> CollectionProgressViewController::badgeIdentifiers() const {
    std::vector<std::int64_t> IDs;
    if (sections) {
        for (const auto& section : *sections) {
            if (!section || !section->entities) continue;
            for (const auto& entry : *section->entities) {
                if (!entry) continue;
                if (auto asset = entry->assetRecord()) {
                    if (auto meta = asset->metaData()) progressScreenAppendBadgeIDs(IDs, meta->badgeIDs());
                } else if (auto nested = entry->collectionRecord()) {
                    if (auto meta = nested->guidedLearningMetaData()) progressScreenAppendBadgeIDs(IDs, meta->badgeIDs());
                }
            }
        }
    }
    // Independent of the loop above, so a collection without sections can still show its own
    // badges.
    if (collection)
        if (auto meta = collection->guidedLearningMetaData()) progressScreenAppendBadgeIDs(IDs, meta->associatedBadgeIDs());
    return IDs;
}

void CollectionProgressViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // The view may load before the presentation that shows it is in place: asked again here.
    configureCloseButton();
    auto table = listView();
    // No line under the one no-sections row.
    if (sectionView == SectionUpdate::noSection) table->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
    // Badges are looked up on the first appearance only. Coming back, for example from a pushed
    // badge detail, just reloads the grid with the badges already held.
    if (!viewHasAppeared) {
        if (collection) {
            auto found = NUVAchievementPersistentService::achievementsBadgesWithIDs(badgeIdentifiers());
            if (found && !found->empty()) {
                // Stored before setupFooterView runs, because that method copies the list into the
                // footer.
                associatedBadges = std::move(*found);
                setupFooterView();
                if (footerView) {
                    auto frame = footerView->frame();
                    if (table->bounds().width() > 0) frame.size.width = table->bounds().width();
                    footerView->setFrame(frame);
                }
                table->setTableFooterView(footerView);
                // Measures whatever footer the table now holds, so it comes after the assignment;
                // a footer that failed to load is null and ends it early.
                sizeFooterToFit();
            }
        }
    } else if (footerView) {
        if (auto grid = footerView->badgesCollectionView()) grid->reloadData();
    }
    viewHasAppeared = true;
}

// The badges are handed over before setupCollectionView, so the grid is set up with its data in
// place. The table's background changes even when the footer layout can't be loaded.
void CollectionProgressViewController::setupFooterView() {
    footerView = progressScreenFirstObject<CollectionBadgesFooterView>(CollectionBadgesFooterView::LayoutName, shared_from_this());
    listView()->setBackgroundColor(NUVColorAdditions::namedColor(FooterBackgroundColorName));
    if (associatedBadges && footerView) {
        footerView->badges = *associatedBadges;
        footerView->setupCollectionView();
    }
    if (footerView) {
        // The controller holds the footer and the footer holds this block, so a strong capture
        // would tie the two into a cycle.
        std::weak_ptr<CollectionProgressViewController> weak =
            std::static_pointer_cast<CollectionProgressViewController>(shared_from_this());
        footerView->badgeDetailViewBlock = [weak](const Badge& badge) {
            if (auto screen = weak.lock()) screen->showBadgeDetail(badge);
        };
    }
}

// At regular width the detail opens as a form sheet in a navigation controller of its own. At
// other widths it is pushed, and nothing opens when this screen has no navigation controller.
void CollectionProgressViewController::showBadgeDetail(const Badge& badge) {
    auto detail = std::make_shared<AchievementBadgesDetailController>();
    detail->setAchievementBadge(badge);
    if (view()->traitCollection().horizontalSizeClass != platform::SizeClass::Regular) {
        if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
        return;
    }
    // A null badge or an unset earned value counts as not earned; the result only selects the
    // sheet size.
    const bool earned = badge && badge->earnedBadge().value_or(false);
    auto sheet = platform::NavigationController::withRoot(detail);
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    sheet->setPreferredContentSize(modal::scaledSheetSize(earned ? Modal::BadgeDetailEarned : Modal::BadgeDetail,
                                                          progressScreenCategory(view()->traitCollection())));
    present(sheet, true);
}

// Same scheme as sizeHeaderToFit: fixed width, height from the content, assigned again only on a
// change. It works on any footer, including the empty placeholder.
void CollectionProgressViewController::sizeFooterToFit() {
    if (!isViewLoaded()) return;
    auto table = listView();
    auto footer = table->tableFooterView();
    if (!footer) return;
    const double width = table->bounds().width() > 0 ? table->bounds().width() : footer->frame().size.width;
    const double height = footer->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                          platform::LayoutPriority::FittingSizeLevel).height;
    auto frame = footer->frame();
    if (height != frame.size.height || width != frame.size.width) {
        frame.size = {width, height};
        footer->setFrame(frame);
        table->setTableFooterView(footer);
    }
}

// The order matters: the grid is laid out, its content height goes into the height constraint, and
// only then is the footer measured. With 240 points of badges the constraint becomes 240 and the
// footer's height follows in the same pass.
void CollectionProgressViewController::viewWillLayoutSubviews() {
    ListViewController::viewWillLayoutSubviews();
    if (footerView) {
        if (auto grid = footerView->badgesCollectionView()) {
            grid->layoutIfNeeded();
            const double height = grid->contentSize().height;
            // A content height of 0 is ignored and the constraint keeps its last value, so the
            // grid is not collapsed before it has content.
            if (height > 0)
                if (auto constraint = footerView->collectionHeightContraint()) constraint->setConstant(height);
        }
    }
    sizeHeaderToFit();
    sizeFooterToFit();
}

// Reloads the rows so they are filled again at the new text size, then calls the layout step
// directly to resize header and footer at once.
void CollectionProgressViewController::refreshForTextSize() {
    if (!isViewLoaded()) return;
    listView()->reloadData();
    viewWillLayoutSubviews();
}

// Builds the header anew instead of adjusting it, which also works out the bar insets for the new
// traits.
void CollectionProgressViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    if (isViewLoaded()) setupHeaderView();
}

// The no-sections state needs one row for its message. Otherwise there is a row per section, and
// none while sections is unset.
std::size_t CollectionProgressViewController::numberOfRows(platform::ListView&, std::size_t) {
    if (sectionView == SectionUpdate::noSection) return 1;
    return sections ? sections->size() : 0;
}

std::shared_ptr<platform::ListCell> CollectionProgressViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    if (sectionView == SectionUpdate::noSection) {
        auto cell = list.dequeueReusableCell(NoResultCell::ReuseIdentifier, path);
        if (auto empty = std::dynamic_pointer_cast<NoResultCell>(cell)) {
            if (auto subtitle = empty->subTitleLabel()) subtitle->setText(progressScreenLocalized(NoSectionsMessageKey));
            if (auto title = empty->titleLabel()) title->setText(progressScreenLocalized(NoSectionsTitleKey));
        }
        if (cell) cell->setSeparatorInset({0, 0, 0, 0});
        return cell;
    }
    auto cell = list.dequeueReusableCell(CollectionProgressSectionListCell::ReuseIdentifier, path);
    // A row past the list, or one whose section is null, returns its cell without configuring it.
    if (auto row = std::dynamic_pointer_cast<CollectionProgressSectionListCell>(cell); row && sections && path.row < sections->size())
        if (const auto& section = (*sections)[path.row]) row->configure(*section);
    return cell;
}

std::shared_ptr<platform::View> CollectionProgressViewController::viewForHeader(platform::ListView& list, std::size_t) {
    if (sectionView == SectionUpdate::noSection) return std::make_shared<platform::View>();
    auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(SectionHeaderIdentifier));
    if (!header) return nullptr;
    if (auto title = header->sectionTitleLabel()) {
        // Set on each call because header views are reused and the text size may have changed
        // since the last use.
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title2, platform::FontWeight::Bold, true,
                                                     progressScreenCategory(view()->traitCollection())));
        title->setText(progressScreenLocalized(CollectionProgressHeaderView::SectionsTitleKey));
        title->setNumberOfLines(1);
    }
    if (auto background = header->bgView()) background->setBackgroundColor(platform::SystemColor::systemBackground());
    return header;
}

std::optional<double> CollectionProgressViewController::heightForHeader(platform::ListView&, std::size_t) {
    // The empty view of the no-sections list takes no room.
    if (sectionView == SectionUpdate::noSection) return 0;
    return platform::ListView::AutomaticDimension;
}

void CollectionProgressViewController::willDisplayHeaderView(platform::ListView&, platform::View& view, std::size_t) {
    view.setBackgroundColor(platform::SystemColor::systemBackground());
}

std::string CollectionProgressViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    line += sectionView == SectionUpdate::noSection ? " noSection" : " sections=" + std::to_string(sections ? sections->size() : 0);
    if (associatedBadges) line += " badges=" + std::to_string(associatedBadges->size());
    return line;
}

}  // namespace zova
