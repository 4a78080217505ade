#pragma once
// The pre-work or post-work of one training event: the quizzes, polls, surveys and resources the
// courses of its sessions ask for, one section per calendar day of the sessions (device zone),
// each under a day header on a rounded card, the items still to do first and the completed ones
// after them. A tapped assessment opens the quiz screen, a tapped resource its asset through the
// entity router; back on this screen the event is asked for again and the screen rebuilt from
// the store. Openers make it from the "Discover" scene (or ContentScreenHooks::makeCourseWork),
// set `config`, call buildCourseWork and push it. The item lists are derived from the stored
// courses at every request; only the days are kept. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class CompositionalLayout;
struct LayoutSection;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class NUVTrainingCourse;
class NUVTrainingEvent;
class NUVTrainingSession;

class CourseWorkCollectionViewController : public platform::GridViewController {
public:
    using Item = platform::Dictionary;
    using Items = std::vector<Item>;
    using Session = std::shared_ptr<NUVTrainingSession>;
    using Sessions = std::vector<Session>;

    static constexpr const char* StoryboardIdentifier = "CourseWorkCollectionViewController";
    static constexpr const char* HeaderIdentifier = "course-work-section-header";
    static constexpr const char* DecorationKind = "rounded-rect-element-kind";
    static constexpr const char* PreWorkTitleKey = "VST.EVENT.PREREQUISITES";
    static constexpr const char* PostWorkTitleKey = "VST.EVENT.POST.WORK";
    // Shown as it is, in every language.
    static constexpr const char* CompletedText = "Completed";
    static constexpr const char* DayTitleTemplate = "EEEE MMM d yyyy";
    static constexpr const char* HeaderFailure = "Cannot create new header supplementary";
    static constexpr const char* ResourceEntityType = "ASSET";
    static constexpr const char* EventFrom = "Course";
    static constexpr double InterSectionSpacing = 15;
    static constexpr double CompactInset = 20;
    static constexpr double EstimatedItemHeight = 44;
    static constexpr double EstimatedGroupHeight = 1;
    static constexpr double EstimatedHeaderHeight = 20;

    struct Config {
        std::shared_ptr<NUVTrainingEvent> event;
        std::optional<CourseWorkType> type;
    };

    explicit CourseWorkCollectionViewController(std::shared_ptr<platform::GridLayout> layout);
    ~CourseWorkCollectionViewController() override;
    std::string_view className() const override { return "CourseWorkCollectionViewController"; }

    // Contributes the screen to the "Discover" scene and installs the course-work hook.
    static void registerScreen();
    // The screen from the scene with `config` set and the days built; none when the scene has no
    // such screen.
    static std::shared_ptr<CourseWorkCollectionViewController> make(const std::shared_ptr<NUVTrainingEvent>& event,
                                                                    std::optional<CourseWorkType> type);

    bool viewHasAppeared = false;
    Config config;
    // One list per calendar day, sessions in start order; changed only by buildCourseWork.
    std::vector<Sessions> sessionDays;
    // The entity router resources open through, made on first use.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    void buildCourseWork();
    // The day's first session's start as "EEEE MMM d yyyy" (device zone); "" outside the days.
    std::string dayTitle(std::size_t section) const;
    // The day's items still to do, then its completed ones; none without a type, outside the days
    // or for a day without items.
    std::optional<Items> itemsForDay(std::size_t section) const;

    // Surveys, quizzes, polls, resources whose completion flag equals `completed`, each kind
    // ordered on its own; items whose flag is missing or not a truth value, or of another kind,
    // are left out.
    static Items orderItemsByKind(const Items& items, bool completed);
    static Items incompleteThenCompleted(const Items& items);
    // Plain text order of "title" ("" when missing), case-sensitive.
    static bool compareByTitle(const Item& a, const Item& b);
    // By "displayPosition" (0 when not whole) when both have one, else by title. Not a strict weak
    // order, so it is only used through the insertion sort below.
    static bool compareByPositionThenTitle(const Item& a, const Item& b);
    // Stable, and defined for any comparison: each item moves left past those it precedes.
    static void insertionSort(Items& items, const std::function<bool(const Item&, const Item&)>& precedes);
    // A quiz's "isPassed" when it is a truth value, else "isCompleted" when it is one, else false.
    static bool isItemCompleted(const Item& item);

    // 20 in the compact width, else the readable guide's leading edge.
    double horizontalInset();
    // The day header fitted at the list's width less both insets, with its title set.
    double headerHeight(std::size_t section);
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    platform::LayoutSection sectionLayout(std::size_t section);

    void selectItem(const platform::IndexPath& path);
    void openAssessment(const Item& item, const std::shared_ptr<NUVTrainingCourse>& course);
    void openAsset(const Item& item, std::int64_t courseID);
    // Asks the back end for the event, then takes the stored one (none when gone) and rebuilds.
    void refreshFromStore();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfSections(platform::GridView&) override { return sessionDays.size(); }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

private:
    bool isPostWork() const { return config.type == CourseWorkType::Post; }
    std::shared_ptr<CourseWorkCollectionViewController> self();

    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
};

}  // namespace zova
