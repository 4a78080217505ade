#pragma once
// The spotlights Discover left out, pushed from its "More from" footer: a gradient screen with one
// list section of the two spotlight cells. A phone shows the first as a large card and the rest as
// compact rows; a regular width shows compact rows two a row (one at accessibility text sizes); in
// staging with spotlights as primary every row is a large card. Every layout pass measures fresh
// sizing cells, never estimates. A tap records the spotlight's viewed event and opens its entity
// through the router with "Discover"; the item stays selected. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"

namespace platform {
class CompositionalLayout;
class GridView;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class NUVSpotlight;

class SpotlightListViewController : public platform::ViewController,
                                    public platform::GridViewDataSource,
                                    public platform::GridViewDelegate {
public:
    using Spotlights = std::vector<std::shared_ptr<NUVSpotlight>>;

    static constexpr const char* TitleKey = "VST.SPOTLIGHT.TITLE";
    static constexpr const char* GradientColorOneName = "viewGradientColorOne";
    static constexpr const char* GradientColorTwoName = "viewGradientColorTwo";
    static constexpr const char* SizingCellFailure = "Cannot create new cell for height estimates";
    static constexpr const char* EventFrom = "Discover";
    static constexpr const char* SourceType = "SPOTLIGHT";
    static constexpr double CompactSpacing = 10;
    static constexpr double RegularSpacing = 24;
    static constexpr double CompactSideInset = 20;
    static constexpr double RegularSideInset = 40;

    SpotlightListViewController();
    ~SpotlightListViewController() override;
    std::string_view className() const override { return "SpotlightListViewController"; }

    // Set by the creator before the screen shows; the screen never changes it.
    const std::optional<Spotlights>& spotlights() const { return spotlights_; }
    void setSpotlights(std::optional<Spotlights> spotlights) { spotlights_ = std::move(spotlights); }
    // Made when the view loads.
    const std::shared_ptr<platform::GridView>& collectionView() const { return collectionView_; }
    // Made on first use and kept.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    void setupCollectionView();
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    // None without spotlights.
    std::optional<platform::LayoutSection> makeSection(const platform::LayoutEnvironment& environment);
    // The collection view's width less the side insets, shared by `columns` with `spacing` between.
    double itemWidth(std::size_t columns, double spacing) const;
    bool usesLargeCell(const platform::IndexPath& path) const;
    void didSelectSpotlight(const platform::IndexPath& path);
    void contentSizeCategoryDidChangeWithNotification(const platform::Notification& notification);
    void accessibilityReduceMotionDidChangeWithNotification(const platform::Notification& notification);

    static bool isRegular(const platform::TraitCollection& traits);
    static double spacing(const platform::TraitCollection& traits);
    static double sideInset(const platform::TraitCollection& traits);

    // GridViewDataSource / GridViewDelegate
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView&, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView&, const platform::IndexPath& path) override;

private:
    // The traits the list lays out for: the collection view's once it exists, else the view's.
    platform::TraitCollection layoutTraits() const;
    void remeasure();

    std::shared_ptr<platform::GridView> collectionView_;
    std::optional<Spotlights> spotlights_;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    // The traits the rows were last measured for.
    std::optional<platform::TraitCollection> measuredTraits_;
    platform::NotificationCenter::Observation contentSizeObservation_;
    platform::NotificationCenter::Observation reduceMotionObservation_;
};

}  // namespace zova
