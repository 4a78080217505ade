#pragma once
// One wrapper (a collection of collections): a tall picture as the table header, then the
// wrapper's sections, one row per child collection in display order, each under a header with
// the wrapper's title. The navigation bar is transparent over the picture, tinted black or white
// to read over it, and turns opaque with the app's tint once the table scrolls past the header.
// A row opens its child through the entity router with the wrapper as parent.
//
// The screen "SBIDWrapperCollectionViewDetailVC" of the scene "Discover": the wrapper list and
// the router make it there, set `collection` (which loads its sections from the store) and push
// it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItemAppearance.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/kit/ProductAnalyticsScreen.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

namespace platform {
class ImageView;
class TransitionCoordinator;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class NUVGuidedLearningUserData;

class WrapperCollectionDetailViewController : public platform::ListViewController, public ProductAnalyticsScreen {
public:
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;
    using Sections = std::vector<NUVGuidedLearningSectionInfo>;

    static constexpr const char* StoryboardIdentifier = "SBIDWrapperCollectionViewDetailVC";
    static constexpr const char* SectionHeaderIdentifier = "SectionHeaderView";
    static constexpr const char* AnalyticsStateName = "Collection Detail Wrapper";
    static constexpr const char* PageTitleKey = "page_title";
    static constexpr const char* TracklineLabel = "Wrapper Detail";
    static constexpr const char* EventFrom = "Wrapper";
    static constexpr const char* BackTitleKey = "VST.COLLECTIONS.TITLE";
    static constexpr const char* DisplayPositionKey = "entityDisplayPosition";
    static constexpr double RegularHeaderHeight = 438;
    static constexpr double CompactHeaderHeight = 188;
    static constexpr double BottomContentInset = 64;

    // Adds the screen to the scene "Discover" (before the scene is first loaded).
    static bool registerScreen();

    WrapperCollectionDetailViewController();
    ~WrapperCollectionDetailViewController() override;
    std::string_view className() const override { return "WrapperCollectionDetailViewController"; }

    // ---- State ---------------------------------------------------------------------------------
    // Made when the view loads.
    std::shared_ptr<platform::View> headerView() const { return headerView_.lock(); }
    std::shared_ptr<platform::ImageView> wrapperCollectionImageView() const { return wrapperCollectionImageView_.lock(); }
    platform::NavigationBarAppearance navigationBarAppearance;
    platform::BarButtonItemAppearance barButtonItemAppearance;
    // None until loaded; each load replaces them whole.
    std::optional<Sections> sections;
    // White or black over the header picture; none until a picture was shown.
    std::optional<platform::Color> navTintColor;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    const Collection& collection() const { return collection_; }
    // Keeps the wrapper and loads its sections.
    void setCollection(Collection wrapper);

    // ---- Content -------------------------------------------------------------------------------
    // The wrapper's sections from the store, replacing `sections` when the fetch gives a list.
    void loadSections();
    // loadSections on a later turn of the main queue.
    void reloadData();
    void goBack();
    void userUpdatedDynamicTypeSettingsWithNotification();
    // The entries of a section in display order: by "entityDisplayPosition" ascending (absent or
    // not a whole number: 0), equal ones as listed.
    std::vector<const NUVGuidedLearningSectionEntity*> entriesInDisplayOrder(std::size_t section) const;

    // ---- The bar and the header ----------------------------------------------------------------
    void loadHeaderImage();
    void updateNavigationBarAppearance();
    // Past the header (its height less the top safe area), by the table's offset.
    bool isScrolledPastHeader() const;
    platform::EdgeInsets tableLayoutMargins() const;

    std::string productAnalyticsStateName() const override { return AnalyticsStateName; }
    platform::Dictionary productAnalyticsMetaData() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override;
    std::string describeLine() const override;

    std::size_t numberOfSections(platform::ListView& list) override;
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    // The section headers size themselves.
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    void sizeHeader();
    void applyHeaderImage(const std::shared_ptr<platform::Image>& image);
    void tintNavigationBars(const platform::Color& tint);
    platform::TraitCollection screenTraits() const;

    Collection collection_;
    std::weak_ptr<platform::View> headerView_;
    std::weak_ptr<platform::ImageView> wrapperCollectionImageView_;
    std::shared_ptr<platform::View> ownedHeader_;
    std::shared_ptr<ActivityDetailPresentationController> router_;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
