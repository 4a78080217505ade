/*
 * Shows a list of spotlights over a gradient and opens the entity of the one tapped. Loading swaps
 * in the gradient view first and then builds the grid on it, with a layout that calls back into
 * the screen to measure its rows. Measuring and dequeuing both ask usesLargeCell, so a row's
 * height and its kind of cell agree. Trait and text-size changes meet in remeasure, which
 * refreshes the spacing, invalidates the layout and reloads. The spotlights have to be set before
 * the grid loads, because setting them reloads nothing.
 */
#include "Zova/discover/tab/SpotlightListViewController.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/SpotlightConfigurable.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

SpotlightListViewController::SpotlightListViewController() = default;
SpotlightListViewController::~SpotlightListViewController() = default;

std::shared_ptr<ActivityDetailPresentationController> SpotlightListViewController::activityPresentationController() {
    // The check takes no lock, so it relies on main-thread use to make a single presenter.
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

void SpotlightListViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto gradient = std::make_shared<GradientView>(view()->bounds());
    gradient->setFirstColor(NUVColorAdditions::namedColor(GradientColorOneName));
    gradient->updateGradient();
    gradient->setSecondColor(NUVColorAdditions::namedColor(GradientColorTwoName));
    gradient->updateGradient();
    // The gradient has to become the view before setupCollectionView runs, because the grid takes
    // its bounds from view() and is added to it.
    setView(gradient);

    navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    setupCollectionView();
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);

    // The notification center keeps the blocks, so they hold the screen weakly: they do not keep
    // it alive, and a notification that comes after it is gone does nothing.
    std::weak_ptr<SpotlightListViewController> weak = std::static_pointer_cast<SpotlightListViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    contentSizeObservation_ = center.observe(platform::Application::ContentSizeCategoryDidChangeNotification, nullptr, nullptr,
                                             [weak](const platform::Notification& notification) {
                                                 if (auto screen = weak.lock()) screen->contentSizeCategoryDidChangeWithNotification(notification);
                                             });
    reduceMotionObservation_ = center.observe(platform::Accessibility::ReduceMotionStatusDidChangeNotification, nullptr, nullptr,
                                              [weak](const platform::Notification& notification) {
                                                  if (auto screen = weak.lock()) screen->accessibilityReduceMotionDidChangeWithNotification(notification);
                                              });
}

void SpotlightListViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Runs on each appearance rather than once at load, so the item is set again on return from a
    // pushed screen.
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

void SpotlightListViewController::setupCollectionView() {
    // A repeated call replaces the grid; without this the old one would stay on screen beneath the
    // new one.
    if (collectionView_) collectionView_->removeFromSuperview();
    auto root = view();
    // On the first call collectionView_ is still null while makeLayout runs, so the initial
    // spacing comes from the view's traits and not the grid's.
    collectionView_ = std::make_shared<platform::GridView>(root->bounds(), makeLayout());
    collectionView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    collectionView_->setBackgroundColor(platform::Color::clear());
    // Both kinds are registered before the data source is set, so cellForItem can dequeue either
    // one by its identifier.
    collectionView_->registerCellResource(LargeFeaturedCollectionViewCell::ReuseIdentifier, LargeFeaturedCollectionViewCell::LayoutName);
    collectionView_->registerCellResource(CompactFeaturedCollectionViewCell::ReuseIdentifier,
                                          CompactFeaturedCollectionViewCell::LayoutName);
    root->addSubview(collectionView_);
    auto self = std::static_pointer_cast<SpotlightListViewController>(shared_from_this());
    collectionView_->setDelegate(self);
    collectionView_->setDataSource(self);
}

void SpotlightListViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ViewController::traitCollectionDidChange(previous);
    // Redone on each trait change, ahead of the early return below, which guards only the rows.
    if (auto gradient = std::dynamic_pointer_cast<GradientView>(view())) gradient->updateGradient();
    // A view taken out of the window while a pushed screen shows loses its traits and gets them
    // back on return: the same traits measure the same rows, and a reload would drop the
    // selection the list keeps.
    auto root = viewIfLoaded();
    // measuredTraits_ is empty until makeSection has run with spotlights, and an empty optional
    // equals no traits, so the first change seen in a window does remeasure.
    if (!root || !root->window() || measuredTraits_ == root->traitCollection()) return;
    remeasure();
}

void SpotlightListViewController::contentSizeCategoryDidChangeWithNotification(const platform::Notification&) { remeasure(); }

// Only the cells are asked for again; the spacing update and the explicit layout invalidation of
// remeasure are left out.
void SpotlightListViewController::accessibilityReduceMotionDidChangeWithNotification(const platform::Notification&) {
    // Large cells choose their media again.
    if (collectionView_) collectionView_->reloadData();
}

// Only the spacing between sections has to be refreshed by hand, since makeSection works out the
// other sizes on each pass. The reload follows because a new width class can turn the first item
// from a large cell into a compact one or back.
void SpotlightListViewController::remeasure() {
    if (!collectionView_) return;
    if (auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(collectionView_->collectionViewLayout())) {
        // This is a copy, so the new spacing takes effect only once it is handed back through
        // setConfiguration.
        auto configuration = layout->configuration();
        configuration.interSectionSpacing = spacing(layoutTraits());
        layout->setConfiguration(configuration);
        layout->invalidateLayout();
    }
    collectionView_->reloadData();
}

std::size_t SpotlightListViewController::numberOfItems(platform::GridView&, std::size_t) {
    // Reporting 0 without spotlights also protects cellForItem, which dereferences the optional
    // unchecked.
    return spotlights_ ? spotlights_->size() : 0;
}

std::shared_ptr<platform::GridCell> SpotlightListViewController::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    const auto& spotlight = spotlights_->at(path.item());
    // The same test picks the sizing cell in makeSection. If the two differed, a large card could
    // land in a row measured for a compact one. In a compact width outside staging, item 0 is
    // large and items 1, 2 and so on are compact.
    if (usesLargeCell(path)) {
        auto cell = grid.dequeueReusableCell(LargeFeaturedCollectionViewCell::ReuseIdentifier, path);
        if (auto large = std::dynamic_pointer_cast<SpotlightConfigurable>(cell)) {
            large->updateLayout(layoutTraits());
            large->configure(spotlight, true);
        }
        return cell;
    }
    auto cell = grid.dequeueReusableCell(CompactFeaturedCollectionViewCell::ReuseIdentifier, path);
    if (auto compact = std::dynamic_pointer_cast<SpotlightConfigurable>(cell)) {
        compact->updateLayout();
        compact->configure(spotlight, false);
    }
    return cell;
}

void SpotlightListViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) { didSelectSpotlight(path); }

void SpotlightListViewController::didSelectSpotlight(const platform::IndexPath& path) {
    // The method is public and can be called without the grid, so the position is checked here:
    // with 3 spotlights, item 3 is ignored.
    if (!spotlights_ || path.item() >= spotlights_->size()) return;
    const auto& spotlight = spotlights_->at(path.item());
    if (!spotlight) return;
    const auto entityID = spotlight->entityID();
    const auto entityType = spotlight->entityType();
    const auto spotlightID = spotlight->spotlightID();
    const auto principalID = spotlight->principalID();
    // One missing value stops the tap altogether, so no event is recorded for a spotlight that
    // cannot be opened.
    if (!entityID || !entityType || !spotlightID || !principalID) return;

    // Recorded before the presentation starts, so the event does not depend on how that turns out.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::SpotlightViewedEvent,
                                  platform::Dictionary{{"assetID", *spotlightID}, {"principalAssetID", *principalID}, {"sourceType", SourceType}});
    // The item stays selected: the list marks what was opened last.
    const ActivityEntityInfo info(platform::Dictionary{{ActivityEntityInfo::EntityTypeKey, platform::Text::lowercased(*entityType)},
                                                       {ActivityEntityInfo::EntityIdKey, *entityID}});
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, EventFrom, *spotlightID);
}

}  // namespace zova
