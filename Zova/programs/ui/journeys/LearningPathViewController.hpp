#pragma once
// The learning path of one guided-learning collection as one list: a title row per section and
// the section's numbered entries, under a header with the progress text and the button that hides
// or shows the completed entries (hidden at first); a footer congratulates when nothing is left to
// show. A tap opens the entry (or the locked sheet) through the path presenter; resource and
// collection rows swipe to like, dislike, save, share or report. The learner's true position is
// asked of the back end on every appearance and when badges were earned.
//
// An opener makes it (the layout handed in does not matter: the screen installs its own), calls
// fetchSections with the collection and pushes it. A collection without sections shows an empty
// list without header, and the refresh and the toggle do nothing until there is a data source.
// One class over files by concern: the core here, the rows and the layout in ...Cells.cpp, taps
// and swipes in ...Actions.cpp. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"
#include "Zova/programs/ui/journeys/LearningDatasource.hpp"
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"

namespace platform {
class CompositionalLayout;
class TransitionCoordinator;
}  // namespace platform

namespace zova {

class CollectionSection;
class LearnerPathDetailPresentationHandler;
class NUVGuidedLearningUserData;
class ZOVAEntity;

class LearningPathViewController : public platform::GridViewController, public UpNextTitleSupplementaryViewDelegate {
public:
    enum class Section { Main };

    // One row: a section's title (group) or one entry.
    struct LearningPathItem {
        // The section title of a group; the entry's entityID in decimal for an entry.
        std::optional<std::string> title;
        bool isGroup = false;
        std::shared_ptr<ZOVAEntity> entity;
        bool isLastItem = false;
        // A group: its sectionID; an entry: entityID "-" sectionID "-" number.
        std::string identifier;

        static LearningPathItem group(const CollectionSection& section);
        static LearningPathItem entry(const std::shared_ptr<ZOVAEntity>& entity, std::int64_t sectionID, bool isLastItem);
        // All five fields; the entry by its identifier.
        friend bool operator==(const LearningPathItem& a, const LearningPathItem& b);
    };

    using DataSource = platform::GridDiffableDataSource<Section, LearningPathItem>;
    using Snapshot = platform::DiffableSnapshot<Section, LearningPathItem>;
    using SectionsData = std::vector<NUVGuidedLearningSectionInfo>;

    static constexpr const char* reuseIdentifier = "learningPathCellReuseIdentifier";
    static constexpr const char* GroupReuseIdentifier = "group-title-reuse-identifier";
    static constexpr const char* HeaderReuseIdentifier = "up-nexttitle-supplementary-reuse-identifier";
    static constexpr const char* FooterReuseIdentifier = "upnext-completed-supplementary-reuse-identifier";
    static constexpr const char* TitleKey = "VST.LEARNINGPATH.TITLE";
    static constexpr const char* ShowTitleKey = "VST.LEARNINGPATH.SHOW.TITLE";
    static constexpr const char* HideTitleKey = "VST.LEARNINGPATH.HIDE.TITLE";
    static constexpr const char* EventFrom = "learningSeeAll";
    static constexpr double SeparatorInset = 20;
    static constexpr double SavedReloadDelay = 0.5;

    // The layout handed in does not matter: the screen installs its own when its view loads.
    LearningPathViewController();
    explicit LearningPathViewController(std::shared_ptr<platform::GridLayout> layout);
    ~LearningPathViewController() override;
    std::string_view className() const override { return "LearningPathViewController"; }

    // ---- State ---------------------------------------------------------------------------------
    std::shared_ptr<NUVGuidedLearningUserData> learningPathCollection;
    std::optional<SectionsData> sectionsData;
    std::optional<LearningDatasource> learningPathDatasource;
    std::optional<std::vector<std::shared_ptr<CollectionSection>>> sections;
    std::optional<std::string> progressText;
    bool shouldHideCompletedEntities = true;
    // Made when the sections arrive.
    std::shared_ptr<DataSource> dataSource;
    // Made on first use and kept.
    std::shared_ptr<LearnerPathDetailPresentationHandler> activityPresentationController();

    // ---- Operations ----------------------------------------------------------------------------
    // Keeps the collection and reads its sections from the store (answered before this returns).
    void fetchSections(const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    void didFetchSections(SectionsData fetched);
    // A new data source from the sections and the collection's stored true position.
    void rebuildDatasource();
    // The collection's stored true position when it is a dictionary, else none.
    static std::optional<platform::Value> truePositionOf(const NUVGuidedLearningUserData& collection);
    std::vector<LearningPathItem> makeItems() const;
    Snapshot makeSnapshot() const;
    // Asks the back end for the collection's true position, then refreshKeepingOffset.
    void fetchTruePosition();
    void reloadDatasource();
    // Rebuilds and shows the new rows where the list was scrolled to.
    void refreshKeepingOffset();
    void toggleCompletedEntities();
    void hideButtonPressed(const std::shared_ptr<platform::Button>& sender) override;
    // Re-styles the header on screen.
    void refreshUpNextHeader();
    void applyBackground();
    // The row of this identifier, reloaded when it is still shown (nothing otherwise).
    void reloadItem(const std::string& identifier);

    // ---- Rows and layout (LearningPathViewControllerCells.cpp) ---------------------------------
    std::shared_ptr<platform::GridCell> cellProvider(platform::GridView& grid, const platform::IndexPath& path,
                                                     const LearningPathItem& item);
    std::shared_ptr<platform::ReusableView> supplementaryViewProvider(platform::GridView& grid, const std::string& kind,
                                                                      const platform::IndexPath& path);
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    std::optional<platform::LayoutSection> makeListSection(const platform::LayoutEnvironment& environment);

    // ---- Taps and swipes (LearningPathViewControllerActions.cpp) -------------------------------
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    bool canFocusItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::SwipeActionsConfiguration> leadingSwipeActions(const platform::IndexPath& path);
    std::shared_ptr<platform::SwipeActionsConfiguration> trailingSwipeActions(const platform::IndexPath& path);
    // The entry as Discover's asset with the learner's saved and liked state; none for courses,
    // sections, short videos and records of another kind.
    static std::optional<Asset> makeAsset(const ZOVAEntity& entry);
    void handleSwipeCompletion(SwipeAction action, const Asset& asset, const platform::IndexPath& indexPath);

    // ---- Controller callbacks ------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    // Until a data source takes over the grid the screen answers no sections.
    std::size_t numberOfSections(platform::GridView&) override { return 0; }
    std::string describeLine() const override;

private:
    // The list's top inset at the last layout: a list at its top stays there when the bars'
    // inset grows (the navigation bar's part can arrive after the first layout).
    std::optional<double> lastTopInset_;
    std::weak_ptr<LearningPathViewController> weakSelf();
    std::shared_ptr<platform::SwipeActionsConfiguration> swipeActions(const platform::IndexPath& path, bool trailing);
    void configureCollectionView();
    // The entries of allSections and how many of them are completed.
    std::pair<std::size_t, std::size_t> entryCounts() const;
    // The split view's button, the background and the layout after a change of traits or size.
    void adaptToTraits();

    std::shared_ptr<LearnerPathDetailPresentationHandler> presenter_;
    platform::NotificationCenter::Observation badgesObservation_;
};

}  // namespace zova

template <>
struct std::hash<zova::LearningPathViewController::LearningPathItem> {
    std::size_t operator()(const zova::LearningPathViewController::LearningPathItem& item) const noexcept;
};
