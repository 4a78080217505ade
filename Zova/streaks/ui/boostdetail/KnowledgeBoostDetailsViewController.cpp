/*
 * Shows one boost as a grid of at most two kinds of section: a card with the overview, and a card
 * of resources under the topic's title. The sections vector decides everything: layout, item
 * counts, cells and taps all look up their kind in it by index. Whoever makes the screen sets
 * boost, boostTopic and resources before it appears; the resources section is added on appearance
 * once there is something to list. Later appearances fetch the boost again and reload on the main
 * queue. While it is showing, the screen also restyles the navigation bar and gives it back on
 * leaving.
 */
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostDetailsViewController.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/ReadableSideMargin.hpp"
#include "Zova/kit/RoundedRectDecorationView.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostOverviewCell.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostResourceListCell.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using platform::BoundarySupplementaryItem;
using platform::LayoutDimension;
using platform::LayoutSection;

// A packaging fault: the end in a dev build; in release one log line and the caller goes on with
// a plain view.
void boostDetailProgrammingError(const char* message) {
#ifndef NDEBUG
    platform::detail::fatal(message);
#else
    // exchange returns the earlier value, so just the first call writes, even if two threads
    // arrive together. The flag is shared by all messages: once one is logged, a different one
    // stays silent too.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) NUVConsole::write(NUVConsole::Level::Error, message);
#endif
}

// Self-sizing rows one under another on a rounded card. Not the toolkit's list section: that one
// lays out its own header, insets and card, and drops a section's own boundary items and
// decorations (the topic's title and the card starting below it).
LayoutSection cardSection() {
    // The one size serves both the item and its group, so each group holds a single full-width
    // row. The height is an estimate that the cell's own measurement replaces.
    const platform::LayoutSize row{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(KnowledgeBoostDetailsViewController::EstimatedRowHeight)};
    return LayoutSection(platform::LayoutGroup::vertical(row, {platform::LayoutItem::withSize(row)}));
}

}  // namespace

// The bounds check comes before the cast, so just 0 and 1 become a SectionKind. A third kind would
// need the upper bound raised here as well.
std::optional<KnowledgeBoostDetailsViewController::SectionKind> KnowledgeBoostDetailsViewController::sectionKindFromRawValue(int raw) {
    if (raw < 0 || raw > 1) return std::nullopt;
    return static_cast<SectionKind>(raw);
}

KnowledgeBoostDetailsViewController::KnowledgeBoostDetailsViewController()
    : KnowledgeBoostDetailsViewController(std::make_shared<platform::GridLayout>()) {}

KnowledgeBoostDetailsViewController::KnowledgeBoostDetailsViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

KnowledgeBoostDetailsViewController::~KnowledgeBoostDetailsViewController() = default;

// shared_from_this needs a shared owner, so this cannot be called from the constructor. The
// callbacks take the weak form so that they do not keep a closed screen alive.
std::weak_ptr<KnowledgeBoostDetailsViewController> KnowledgeBoostDetailsViewController::weakSelf() {
    return std::static_pointer_cast<KnowledgeBoostDetailsViewController>(shared_from_this());
}

// Made at the first opening of a resource and kept, so later openings go through the same
// presenter.
std::shared_ptr<ActivityDetailPresentationController> KnowledgeBoostDetailsViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void KnowledgeBoostDetailsViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    applyBackground();
    auto grid = gridView();
    // cellForItem dequeues with these same identifiers, and viewForSupplementaryElement with the
    // ones below, so both sides have to change together.
    grid->registerCellResource(KnowledgeBoostOverviewCell::ReuseIdentifier, KnowledgeBoostOverviewCell::LayoutName);
    grid->registerCellResource(KnowledgeBoostResourceListCell::ReuseIdentifier, KnowledgeBoostResourceListCell::LayoutName);
    grid->registerSupplementaryResource(HeaderKind, TitleHeaderIdentifier, TitleSupplementaryView::LayoutName);
    grid->registerSupplementaryView<RoundedRectDecorationView>(BackgroundKind, BackgroundIdentifier);
    // What any other kind is answered with.
    grid->registerSupplementaryView<platform::ReusableView>(HeaderKind, PlainReusableIdentifier);
    grid->registerSupplementaryView<platform::ReusableView>(BackgroundKind, PlainReusableIdentifier);
    // Installed after the registrations: its first pass dequeues at once.
    grid->setCollectionViewLayout(makeLayout());
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
}

// The first appearance draws the data handed in; each later one, such as a return from an opened
// resource, asks the network for the boost again. viewHasAppeared is set after that test, or the
// first appearance would take the refresh branch too.
void KnowledgeBoostDetailsViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    if (viewHasAppeared)
        refreshBoost();
    else
        reload();
    configureSplitViewControllerDisplayModeButtonItem(*this);
    if (auto navigation = navigationController()) {
        // The bar's background takes the screen's colour, without the hairline. Its buttons keep
        // their tint: in the background's colour the back button could not be seen.
        auto bar = navigation->navigationBar();
        // Saved only while nothing is saved: if the screen is told twice that it will appear
        // without disappearing in between, the second pass must not store the altered look as the
        // original.
        if (!barLookBeforeShowing_) barLookBeforeShowing_ = bar->standardAppearance();
        // Works on a copy of the saved look, so everything but the background and the shadow stays
        // as it was, and repeated passes start from the same base.
        auto look = *barLookBeforeShowing_;
        look.backgroundColor = platform::SystemColor::systemGroupedBackground();
        look.shadowColor = platform::Color::clear();
        bar->setStandardAppearance(look);
    }
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    viewHasAppeared = true;
    // The search keeps the section from being added twice over repeated appearances. The extra
    // reload is needed because the one above may have run before the section existed.
    if (!listedResources().empty() &&
        std::find(sections.begin(), sections.end(), SectionKind::resources) == sections.end()) {
        sections.push_back(SectionKind::resources);
        reload();
    }
}

void KnowledgeBoostDetailsViewController::viewWillDisappear(bool animated) {
    platform::GridViewController::viewWillDisappear(animated);
    // The next screen finds the bar as it was before this one showed.
    if (auto navigation = navigationController(); navigation && barLookBeforeShowing_)
        navigation->navigationBar()->setStandardAppearance(*barLookBeforeShowing_);
    // Cleared even when there is no navigation controller any more, so the next appearance saves
    // the bar's look afresh instead of restoring an old one.
    barLookBeforeShowing_.reset();
}

void KnowledgeBoostDetailsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    if (!isViewLoaded()) return;
    // Side margins and the title's height are worked out in sectionLayout and can depend on the
    // traits, so the sections have to be asked for again. Before the view is loaded there is
    // nothing to redo, as viewDidLoad sets up both background and layout.
    gridView()->collectionViewLayout()->invalidateLayout();
    applyBackground();
}

void KnowledgeBoostDetailsViewController::applyBackground() {
    // The grouped background is the general case. On a tablet the named colour replaces it, or the
    // system background if no colour of that name is found.
    platform::Color color = platform::SystemColor::systemGroupedBackground();
    if (view()->traitCollection().userInterfaceIdiom == platform::UserInterfaceIdiom::Pad)
        color = platform::Color::named(TabletBackgroundColorName).value_or(platform::SystemColor::systemBackground());
    gridView()->setBackgroundColor(color);
    view()->setBackgroundColor(color);
}

void KnowledgeBoostDetailsViewController::reload() {
    // Before the view is loaded this does nothing, so a caller may change the data early without
    // forcing the grid into being.
    if (isViewLoaded()) gridView()->reloadData();
}

// The request's reply goes through three steps: take the record's object ID, hop to the main
// queue, and look the record up again in the main context. The grid keeps showing the old boost
// until the last step is done.
void KnowledgeBoostDetailsViewController::refreshBoost() {
    auto weak = weakSelf();
    NUVStreaksNetworkService::requestBoostOfTheWeek([weak](const std::shared_ptr<NUVBoost>& fetched, const std::optional<platform::Error>&) {
        // The record is the streaks context's: only its identity crosses to the main queue, where
        // the main context's copy is read.
        std::optional<platform::ObjectID> identity;
        if (fetched) identity = fetched->objectID();
        platform::DispatchQueue::main()->async([weak, identity] {
            // The screen may have been closed while the request ran. The lock then gives null and
            // the reply is dropped.
            auto screen = weak.lock();
            if (!screen) return;
            std::shared_ptr<NUVBoost> shown;
            auto main = NUVStreaksPersistentService::store().mainObjectContext();
            // shown stays null when the reply had no record or the main context does not give back
            // an NUVBoost for the ID, and boost is then set to null.
            if (identity && main) shown = std::dynamic_pointer_cast<NUVBoost>(main->existingObjectWithID(*identity));
            screen->boost = shown;
            screen->reload();
        });
    });
}

// ---- Layout ------------------------------------------------------------------------------------

std::shared_ptr<platform::CompositionalLayout> KnowledgeBoostDetailsViewController::makeLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.interSectionSpacing = InterSectionSpacing;
    configuration.scrollDirection = platform::CompositionalConfiguration::ScrollDirection::Vertical;
    // The grid holds the layout, the layout holds this closure, and the screen holds the grid. A
    // strong pointer here would close that ring and the screen would never be freed.
    auto weak = weakSelf();
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t index, const platform::LayoutEnvironment& environment) -> std::optional<LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->sectionLayout(index, environment);
        },
        configuration);
    // The layout makes decoration views by kind, so this must be the same kind that sectionLayout
    // puts into decorationItems.
    layout->registerDecorationView<RoundedRectDecorationView>(BackgroundKind);
    return layout;
}

// The one source of the side margin for content, cards and the measured title. If they used
// different values, the title could wrap at another width than the one it was measured for.
double KnowledgeBoostDetailsViewController::sideMargin() {
    return readableSideMargin(*view(), CompactSideMargin);
}

// Finds the height of the topic's title by loading a spare header from its layout, giving it the
// real text and measuring it. The result goes into the layout as an absolute height, so a title
// that wraps to two lines makes the section's top taller.
double KnowledgeBoostDetailsViewController::headerHeight() {
    std::shared_ptr<TitleSupplementaryView> header;
    if (platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) {
        auto objects = platform::LayoutResource::load(TitleSupplementaryView::LayoutName, shared_from_this());
        // The header is expected as the last of the loaded objects. Anything else there casts to
        // null and ends in the failure branch.
        if (!objects.empty()) header = std::dynamic_pointer_cast<TitleSupplementaryView>(objects.back());
    }
    if (!header) {
        boostDetailProgrammingError(HeaderFailure);
        // With a height of 0 the section still lays out: the title takes no room and the card
        // starts at the section's top.
        return 0;
    }
    configureHeader(*header);
    const double margin = sideMargin();
    // Both margins come off the grid's width: 375 with a margin of 16 leaves 343. The clamp keeps
    // a grid that has no size yet from giving a negative width, as 0 - 32 would.
    const double width = isViewLoaded() ? std::max(0.0, gridView()->bounds().width() - 2 * margin) : 0;
    // The width is held at priority 1000 while the target height of 0 has only 50, so the height
    // is free to follow the text.
    const double height = header->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    header->prepareForReuse();
    return height;
}

std::optional<LayoutSection> KnowledgeBoostDetailsViewController::sectionLayout(std::size_t index,
                                                                               const platform::LayoutEnvironment&) {
    // The layout can ask about an index that sections does not have; an empty answer stands for no
    // section.
    if (index >= sections.size()) return std::nullopt;
    const double margin = sideMargin();
    switch (sections[index]) {
        case SectionKind::knowledgeBoostOverview: {
            auto section = cardSection();
            section.contentInsets = {OverviewTopInset, margin, 0, margin};
            // The card takes the same insets as the content, so its edges and those of the row
            // meet.
            section.decorationItems.push_back({BackgroundKind, {OverviewTopInset, margin, 0, margin}, -1});
            return section;
        }
        case SectionKind::resources: {
            auto section = cardSection();
            section.contentInsets = {0, margin, 0, margin};
            // Measured once and used twice, as the title's height and as the card's top inset.
            // With a height of 44 the title fills the first 44 points and the card begins right
            // under it.
            const double height = headerHeight();
            section.boundarySupplementaryItems.push_back(
                {{LayoutDimension::fractionalWidth(1.0), LayoutDimension::absolute(height)}, HeaderKind, BoundarySupplementaryItem::Alignment::Top, {}, 1});
            // The rounded card starts below the topic's title.
            section.decorationItems.push_back({BackgroundKind, {height, margin, 0, margin}, -1});
            return section;
        }
    }
    return std::nullopt;
}

// ---- Data source -------------------------------------------------------------------------------

std::size_t KnowledgeBoostDetailsViewController::numberOfItems(platform::GridView&, std::size_t section) {
    if (section >= sections.size()) return 0;
    switch (sections[section]) {
        case SectionKind::knowledgeBoostOverview: return 1;
        // Counts the filtered list, not resources itself. cellForItem and openResource index the
        // same filtered list, so a row number means the same record in all three.
        case SectionKind::resources: return listedResources().size();
    }
    return 0;
}

std::shared_ptr<platform::GridCell> KnowledgeBoostDetailsViewController::cellForItem(platform::GridView& grid,
                                                                                   const platform::IndexPath& path) {
    // A section index past the end gives an empty optional, which equals no kind, so the path goes
    // on to the resource cell and a cell is still returned.
    const auto kind = path.section < sections.size() ? std::optional(sections[path.section]) : std::nullopt;
    if (kind == SectionKind::knowledgeBoostOverview) {
        auto cell = grid.dequeueReusableCell(KnowledgeBoostOverviewCell::ReuseIdentifier, path);
        // Without a boost the cell is returned as it was dequeued.
        if (auto overview = std::dynamic_pointer_cast<KnowledgeBoostOverviewCell>(cell); overview && boost) overview->configure(boost);
        return cell;
    }
    auto cell = grid.dequeueReusableCell(KnowledgeBoostResourceListCell::ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<KnowledgeBoostResourceListCell>(cell);
    const auto listed = listedResources();
    // The index is checked again because resources can change between the grid's count and this
    // call.
    if (row && path.item() < listed.size()) row->configure(listed[path.item()]);
    return cell;
}

std::shared_ptr<platform::ReusableView> KnowledgeBoostDetailsViewController::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    if (kind == HeaderKind) {
        auto view = grid.dequeueReusableSupplementaryView(kind, TitleHeaderIdentifier, path);
        auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(view);
        // The title view comes from a layout resource, so its class is known only at run time. If
        // it is another one, the failure is reported and the grid gets the plain view that
        // viewDidLoad registered under the same kind.
        if (!header) {
            boostDetailProgrammingError(HeaderFailure);
            return grid.dequeueReusableSupplementaryView(kind, PlainReusableIdentifier, path);
        }
        configureHeader(*header);
        return header;
    }
    if (kind == BackgroundKind) return grid.dequeueReusableSupplementaryView(kind, BackgroundIdentifier, path);
    return std::make_shared<platform::ReusableView>();
}

// Builds the list anew on each call, in the order of resources, so a change to resources counts at
// once. No resources at all gives an empty list.
std::vector<std::shared_ptr<NUVLearnAssetUserData>> KnowledgeBoostDetailsViewController::listedResources() const {
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> listed;
    if (!resources) return listed;
    // A record without an asset ID could open nothing: it is not listed.
    for (const auto& resource : *resources)
        if (resource && resource->assetID()) listed.push_back(resource);
    return listed;
}

// Used for the header on screen and for the spare one in headerHeight. Both need the same
// settings, or the measured height would not fit what is shown.
void KnowledgeBoostDetailsViewController::configureHeader(TitleSupplementaryView& header) const {
    header.configure({topicTitle(), true, std::nullopt, 0.0, 0.0});
}

// A missing topic and a topic without a title both give an empty string, so the header can be
// configured either way.
std::string KnowledgeBoostDetailsViewController::topicTitle() const {
    return boostTopic ? boostTopic->title().value_or("") : std::string();
}

// ---- Selection ---------------------------------------------------------------------------------

void KnowledgeBoostDetailsViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    // A tap on the overview card does nothing; just the rows of the resources section open
    // something.
    if (path.section >= sections.size() || sections[path.section] != SectionKind::resources) return;
    openResource(path.item());
}

// The index counts listed rows. With resources A, one without an asset ID, and C, index 1 opens C.
void KnowledgeBoostDetailsViewController::openResource(std::size_t index) {
    const auto listed = listedResources();
    if (index >= listed.size()) return;
    const auto& resource = listed[index];
    // listedResources has already dropped records without an asset ID, so the fallback of 0 does
    // not come into play here.
    const std::int64_t assetID = resource->assetID().value_or(0);
    auto meta = resource->metaData();
    ActivityEntityInfo info;
    info.set(ActivityEntityInfo::EntityTypeKey, platform::Value("ASSET"));
    info.set(ActivityEntityInfo::EntityIdKey, platform::Value(assetID));
    info.setObject(ActivityEntityInfo::EntityKey, resource);
    // The event is captured before the resource is presented. Missing metadata, topic or boost is
    // sent as 0, so the dictionary has the same four keys for each tap.
    NUVMetricsEvent::captureEvent(
        NUVMetricsEvent::TappedFromBoostEvent,
        platform::Dictionary{{"assetID", assetID},
                             {"principalAssetID", meta ? meta->principalAssetID().value_or(0) : 0},
                             {"categoryID", boostTopic ? boostTopic->boostTopicID().value_or(0) : 0},
                             {"noOfAttempts", boost ? boost->weekOfTheYear().value_or(0) : 0}});
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, "", 0);
}

// Adds to the base line, for example, sections=[overview,resources] boost=301 topic="Customer
// Conversations" resources=3. The boost and topic words are left out when unset, while the
// resource count is always there and counts listed rows only.
std::string KnowledgeBoostDetailsViewController::describeLine() const {
    std::string line = platform::GridViewController::describeLine();
    line += " sections=[";
    for (std::size_t i = 0; i < sections.size(); ++i)
        line += std::string(i ? "," : "") + (sections[i] == SectionKind::resources ? "resources" : "overview");
    line += "]";
    if (boost) line += " boost=" + std::to_string(boost->boostID().value_or(0));
    if (boostTopic) line += " topic=\"" + topicTitle() + "\"";
    line += " resources=" + std::to_string(listedResources().size());
    return line;
}

}  // namespace zova
