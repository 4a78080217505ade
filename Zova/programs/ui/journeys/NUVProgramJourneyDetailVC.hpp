#pragma once
// The older journey screen of one program: a plain list of two sections, the program's activities
// (a header with See history, the featured tasks as a strip of cards, the other tasks, three at
// first with Show more) and the level-up activity (the current sublevel while it is pending). The
// title view shows the program and the current level; a learner in two or more programs taps it
// to pick another. Made by the "ForYou" scene ("NUVProgramJourneyDetailVC"); once shown it chooses
// and loads its program itself: the learner's current program when it is stored, else the first
// of the learner's programs. Store reads run on the program store's background context; the
// screen keeps the main context's copy of what they found. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/programs/ui/journeys/NUVProgramFeaturedTasksController.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailActivityInfo.hpp"

namespace platform {
class GestureRecognizer;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace zova {

class NUVProgram;
class NUVProgramSublevel;
class NUVProgramTask;
struct NUVLearnerProgram;

class NUVProgramJourneyDetailVC : public platform::ListViewController, public NUVProgramFeaturedActivityNavigationDelegate {
public:
    enum class RowType { Header, Featured, NonFeatured, More };
    using Completion = std::function<void()>;

    static constexpr const char* StoryboardIdentifier = "NUVProgramJourneyDetailVC";
    static constexpr const char* TitleViewLayoutName = "NUVProgramJourneyDetailTitleView";
    static constexpr const char* ShowProgramHistorySegue = "showProgramHistorySegue";
    static constexpr const char* ShowProgramActivityDetailSegue = "showProgramActivityDetailSegue";
    static constexpr const char* ActivityDetailCardViewSegue = "activityDetailCardViewSegue";
    static constexpr const char* ActivityDetailCardViewTavixSegue = "activityDetailCardViewTavixSegue";
    static constexpr const char* ShowProgramListSegue = "showProgramListSegue";
    static constexpr const char* ShowProgramListTavixSegue = "showProgramListTavixSegue";
    // The destinations' identifiers in the scene.
    static constexpr const char* ProgramHistoryIdentifier = "NUVProgramHistoryVC";
    static constexpr const char* ActivityDetailIdentifier = "NUVProgramActivityDetailVC";

    static constexpr const char* ActivitiesTitleKey = "NUV.PROGRAM.ACTIVITIES.SECTION.TITLE";
    static constexpr const char* LevelUpTitleKey = "NUV.PROGRAM.LEVELUP.ACTIVITIES.SECTION.TITLE";
    static constexpr const char* SeeHistoryTitleKey = "NUV.PROGRAM.ACTIVITIES.SEEHISTORY.BUTTON.TITLE";
    static constexpr const char* ShowMoreTitleKey = "NUV.PROGRAM.ACTIVITIES.SHOWMORE.TITLE";
    static constexpr const char* NoActivitiesKey = "NUV.PROGRAM.NOACTIVITIES.DESCRIPTION.TEXT";
    static constexpr const char* NoLevelUpKey = "NUV.PROGRAM.NOLEVELUPACTIVITIES.DESCRIPTION.TEXT";
    static constexpr const char* HistoryBackTitleKey = "NUV.PROGRAMJOURNEY.TAB.TITLE";

    static constexpr double ActivityRowHeight = 90;
    static constexpr double MoreRowHeight = 44;
    static constexpr double FeaturedRowExtra = 16;
    static constexpr double CardWidth = 344;
    static constexpr double CardHeight = 193;
    static constexpr double CardRatio = 0.561046511627907;
    static constexpr double PickerWidth = 375;
    static constexpr double PickerHeight = 425;
    static constexpr double PagerSquareSize = 630;
    static constexpr std::size_t VisibleTasksBeforeMore = 3;

    NUVProgramJourneyDetailVC();
    ~NUVProgramJourneyDetailVC() override;
    std::string_view className() const override { return "NUVProgramJourneyDetailVC"; }

    // The screen, its title view, its prototypes and its six segues, with the destinations it
    // brings (the picker, the pager), in the "ForYou" scene.
    static void registerLayouts();
    static bool registerScene();

    std::vector<NUVProgramSectionType> sectionList;
    std::vector<std::shared_ptr<NUVProgramTask>> featuredTasks;
    std::vector<std::shared_ptr<NUVProgramTask>> nonFeaturedTasks;
    bool shouldShowMoreCell = false;
    std::vector<RowType> tasksSectionRowTypeDatasource;
    // Fixed when the screen is made.
    const bool isStagingOn;
    std::shared_ptr<platform::Label> navigationTitleViewTitleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> navigationTitleViewSubtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> navigationTitleViewDownArrow() const { return downArrow_.lock(); }
    std::shared_ptr<platform::View> titleView;
    std::shared_ptr<NUVProgram> program;
    // Replaced, never cleared.
    std::shared_ptr<NUVProgramSublevel> currentSublevel;

    void setProgramWithUlmarProgramID(std::int64_t programID, std::int64_t storeID);
    void refreshCurrentProgram();
    void performPullToRefreshCurrentProgram();
    void updateCurrentProgramWithCompletion(Completion completion);
    void refreshCurrentProgramWithCompletion(Completion completion);
    void showProgramListWithTapRecognizer(platform::GestureRecognizer* recognizer);
    void seeAllHistoryTapped();
    void showActivityDetail(const std::shared_ptr<NUVProgramActivityInfo>& info) override;

    void loadProgram();
    void fetchProgram(std::int64_t programID, std::int64_t storeID);
    void applyFetchedProgram(const std::shared_ptr<NUVProgram>& fetched);
    void applyRefreshedProgram(const std::shared_ptr<NUVProgram>& refreshed, const Completion& completion);
    void updateNavigationTitle();
    void findCurrentSublevel();
    void buildTaskLists();
    void buildTaskRows();
    void selectProgram(const std::shared_ptr<const NUVLearnerProgram>& learnerProgram);
    void captureProgramViewedEvent();
    platform::Size featuredItemSize();
    double featuredSectionInset();
    std::optional<std::string> descriptionForSection(NUVProgramSectionType section) const;
    // A sublevel still to be done: not marked invisible, not completed by the back end.
    static bool isPending(const NUVProgramSublevel& sublevel);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

    std::size_t numberOfSections(platform::ListView&) override { return sectionList.size(); }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::optional<double> heightForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::optional<platform::IndexPath> willSelectRow(platform::ListView&, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    std::weak_ptr<NUVProgramJourneyDetailVC> weakSelf();
    bool isRegularWidth() const;
    bool isCompactWidth() const;
    bool hasFeaturedRow() const;
    std::shared_ptr<NUVProgramTask> nonFeaturedTaskForRow(std::size_t row) const;
    void applyTitleRule();
    // The program of the ids read on the background context, handed over as the main context's
    // copy (none when it is gone or not found).
    void readProgram(std::int64_t programID, std::int64_t storeID, std::function<void(std::shared_ptr<NUVProgram>)> done);
    std::optional<std::pair<std::int64_t, std::int64_t>> programIdentifiers() const;
    void refreshFromServer(Completion completion);
    void prepareProgramHistory(platform::ViewController& destination);
    void prepareActivityDetail(platform::ViewController& destination, const NUVProgramActivityInfo& info);

    std::weak_ptr<platform::Label> titleLabel_, subtitleLabel_;
    std::weak_ptr<platform::ImageView> downArrow_;
    platform::NotificationCenter::Observation programsFetched_;
};

}  // namespace zova
