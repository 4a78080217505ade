#pragma once
// The For You tab's screen: the learner's up-next entries (the first unfinished entries of the
// learning path, each a path cell in the For You style) under a title with See All, which opens
// the whole path; one progress card per program of the learner (a tap opens that program's
// dashboard); the programs' task cards (each program's new and due-soon tasks, then its open
// current sublevel as next steps; a tap opens the collection screen); and the weekly streak card
// below, the week's knowledge boost card (a tap opens the boost's detail while one of its
// resources is open), and the events section: its title whose See All opens the learner's events
// (showAllEvents) over For You's events as event rows, a tap opening the event's detail through
// the router; closing an event's detail reads them again.
// All are read from the store on every appearance; a learner without programs, a learning
// path or a streak sees none of them. The list keeps the localized large
// title, the sidebar toggle and, at compact width, the profile button in its bar. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/kit/TabScreenController.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"

namespace platform {
class CompositionalLayout;
class ManagedObject;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class LearnerPathDetailPresentationHandler;
class LearningPathViewController;
class NUVTrainingEvent;
class NUVBoost;
class NUVGuidedLearningUserData;
class NUVStreakLevel;
class NUVWeeklyStreak;
class TitleSupplementaryViewDelegate;
class ZOVAEntity;

class ForYouViewController : public TabScreenController, public platform::GridViewDelegate {
public:
    enum class Section { UpNext, Events, Programs, ProgramTasks, Streak, KnowledgeBoost };
    // One row: a program's progress card (by its program's ids, `program` its place in
    // programDetails), a program task or sublevel card (`record`), an up-next entry (by its
    // identifier) or the streak card.
    struct Item {
        std::string identifier;
        std::shared_ptr<ZOVAEntity> entity;
        std::shared_ptr<platform::ManagedObject> record;
        std::optional<std::size_t> program;
        friend bool operator==(const Item& a, const Item& b) { return a.identifier == b.identifier; }
    };
    using DataSource = platform::GridDiffableDataSource<Section, Item>;

    static constexpr const char* TitleKey = "VST.FORYOU.TAB.TITLE";
    static constexpr const char* UpNextTitleKey = "VST.FORYOU.UPNEXT.TITLE";
    static constexpr const char* SeeAllTitleKey = "VST.SEEALL.TITLE";
    static constexpr const char* UpNextHeaderIdentifier = "forYouUpNextHeader";
    static constexpr const char* EventsHeaderIdentifier = "title-supplementary-reuse-identifier-events";
    static constexpr const char* EventsTitleKey = "VST.EVENTS.TITLE";
    static constexpr const char* StreakItemIdentifier = "weeklyStreak";
    // Followed by the boost record's key, its boost ID and its week: one item per stored boost.
    static constexpr const char* BoostItemPrefix = "knowledgeBoost-";
    static constexpr const char* EventFrom = "learning";
    static constexpr std::size_t UpNextCount = 3;
    static constexpr double SideInset = 20;
    static constexpr double ProgramCardSpacing = 12;

    ForYouViewController();
    std::string_view className() const override { return "ForYouViewController"; }

    // ---- What the screen shows (read again on every appearance) ---------------------------------
    std::shared_ptr<NUVGuidedLearningUserData> learningPath;
    std::vector<std::shared_ptr<ZOVAEntity>> upNextEntries;
    std::shared_ptr<NUVWeeklyStreak> weeklyStreak;
    std::shared_ptr<NUVStreakLevel> streakLevel;
    // The learner's stored knowledge boost, none without one.
    std::shared_ptr<NUVBoost> boost;
    std::shared_ptr<DataSource> dataSource;
    // The learner's programs with their details, by title; and the task section's cards in order
    // (tasks and sublevels).
    std::vector<ProgramWithDetails> programDetails;
    std::vector<std::shared_ptr<platform::ManagedObject>> programTaskCards;
    // Whether the learner has a stored event: the events section's title shows then.
    bool hasEvents = false;
    // For You's events (at most three), one row each under the events title.
    std::vector<std::shared_ptr<NUVTrainingEvent>> forYouEvents;

    // Reads the learning path's unfinished entries and the current weekly streak, then shows them.
    void reloadContent();
    void applySnapshot();
    // See All: the whole path on its own screen, pushed.
    std::shared_ptr<LearningPathViewController> showLearningPath();
    // The events section's See All: the all-events list from its scene (nothing when the scene
    // gives another screen), given the learner's three event lists and pushed, animated, once
    // they are read.
    void showAllEvents();
    // Made on first use and kept.
    std::shared_ptr<LearnerPathDetailPresentationHandler> activityPresentationController();
    // The height an up-next entry's cell takes at the width, measured on a cell from the layout.
    static double measuredEntryHeight(const std::shared_ptr<ZOVAEntity>& entry, double width);
    // The same for a program's progress card and for a task or sublevel card.
    static double measuredProgramHeight(const ProgramWithDetails& details, double width);
    static double measuredTaskCardHeight(const std::shared_ptr<platform::ManagedObject>& card, double width,
                                         const platform::TraitCollection& traits);
    // The task section's cards of the programs, in their order.
    static std::vector<std::shared_ptr<platform::ManagedObject>> programTaskCardsOf(const std::vector<ProgramWithDetails>& programs);
    // A progress card's tap: the program's dashboard, pushed at regular width, else presented in
    // a navigation controller of its own.
    std::shared_ptr<platform::ViewController> showProgramDashboard(const ProgramWithDetails& details);
    // Made on first use and kept: what a task card's tap goes through.
    std::shared_ptr<ActivityDetailPresentationController> router();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    bool shouldHighlightItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::string describeLine() const override;
    // An event row's tap: the event's detail through the router's event route, pushed.
    void openEvent(const std::shared_ptr<NUVTrainingEvent>& event);
    // The boost card's tap: the boost's detail with its stored topic and its open resources (in
    // the boost's order), pushed, animated; nothing while every resource has expired.
    std::shared_ptr<platform::ViewController> openKnowledgeBoost();
    // The height an event row takes at the width, measured on a row from the layout.
    static double measuredEventRowHeight(const std::shared_ptr<NUVTrainingEvent>& event, double width);

private:
    std::weak_ptr<ForYouViewController> weakSelf();
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    std::optional<platform::LayoutSection> sectionLayout(std::size_t section, const platform::LayoutEnvironment& environment);
    std::shared_ptr<platform::GridCell> cellFor(platform::GridView& grid, const platform::IndexPath& path, const Item& item);
    void readUpNext();
    void readStreak();
    void readPrograms();
    std::shared_ptr<platform::GridCell> programCellFor(platform::GridView& grid, const platform::IndexPath& path, const Item& item);
    // The events section: its title header and its rows (ForYouViewControllerEvents.cpp).
    void readEvents();
    void registerEventsHeader(platform::GridView& grid);
    std::shared_ptr<platform::ReusableView> eventsHeaderFor(platform::GridView& grid, const std::string& kind, const platform::IndexPath& path);
    std::optional<platform::LayoutSection> eventsSectionLayout() const;
    // The section's items (the rows' heights measured at the width); the row of an event's item,
    // none for other items.
    std::vector<Item> eventItems(double width);
    std::shared_ptr<platform::GridCell> eventRowFor(platform::GridView& grid, const platform::IndexPath& path, const Item& item);
    // The knowledge boost card (ForYouViewControllerBoost.cpp).
    void readBoost();
    std::optional<Item> boostItem() const;
    // The card of a boost item, none for other items.
    std::shared_ptr<platform::GridCell> boostCardFor(platform::GridView& grid, const platform::IndexPath& path, const Item& item);
    static bool isBoostItem(const Item& item);

    std::shared_ptr<LearnerPathDetailPresentationHandler> presenter_;
    // The measured heights of the shown entries, by row.
    std::vector<double> entryHeights_;
    std::vector<double> programHeights_;
    std::vector<double> taskCardHeights_;
    std::vector<double> eventRowHeights_;
    platform::NotificationCenter::Observation eventDetailDismissed_;
    std::shared_ptr<ActivityDetailPresentationController> router_;
    // Hears the events header's See All (the header holds it weakly).
    std::shared_ptr<TitleSupplementaryViewDelegate> eventsHeaderDelegate_;
    // The boost items whose ring has animated: each animates once.
    std::set<std::string> animatedBoostItems_;
    // Set as the boost is read on appearing: only then is the card filled again, so the
    // sections answering later do not cut its ring's first animation short.
    bool boostNeedsConfigure_ = false;
};

}  // namespace zova

template <>
struct std::hash<zova::ForYouViewController::Item> {
    std::size_t operator()(const zova::ForYouViewController::Item& item) const noexcept {
        return std::hash<std::string>()(item.identifier);
    }
};
