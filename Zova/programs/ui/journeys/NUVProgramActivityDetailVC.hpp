#pragma once
// One activity of the learner's program: a task or the level-up sublevel of the current level.
// The table's header shows the activity's picture, title, due date (tasks only), description and a
// progress bar with its text; the rows are the entries of the activity's section. An asset or
// course opens the learn pager (pushed on a phone, a 630-point sheet on a tablet), a collection
// pushes the guided-learning screen. Every refresh reads the section again, so counts and ticks
// follow what the pager changed. The caller sets `task` or `subLevel` before the view loads.
// Contributed to the "ForYou" scene as "NUVProgramActivityDetailVC". Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class ProgressView;
class StackView;
}  // namespace platform

namespace zova {

class NUVProgramCollection;
class NUVProgramSublevel;
class NUVProgramTask;

enum class ActivityType { Task, Sublevel };

class NUVProgramActivityDetailVC : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "NUVProgramActivityDetailVC";
    static constexpr const char* HeaderLayoutName = "NUVProgramActivityDetailHeader";
    static constexpr const char* CardViewSegue = "activityDetailCardViewSegue";
    static constexpr const char* CardViewTavixSegue = "activityDetailCardViewTavixSegue";
    // The pager's identifier in the "ForYou" scene (the learn pager, made from its own scene).
    static constexpr const char* PagerIdentifier = "SBIDLearnAssetDetailCollectionVC";
    static constexpr const char* TaskTitleKey = "NUV.PROGRAM.ACTIVITIES.SECTION.TITLE";
    static constexpr const char* SublevelTitleKey = "NUV.PROGRAM.LEVELUP.ACTIVITIES.SECTION.TITLE";
    static constexpr const char* ProgressOptionalKey = "NUV.PROGRAM.ACTIVITIES.COMPLETION.PROGRESS.OPTIONAL.TITLE";
    static constexpr const char* ProgressKey = "NUV.PROGRAM.ACTIVITIES.COMPLETION.PROGRESS.TITLE";
    static constexpr const char* DueDateTemplate = "MMMd, y";
    static constexpr double RowHeight = 90;
    static constexpr double TavixSquareSize = 630;

    NUVProgramActivityDetailVC();
    ~NUVProgramActivityDetailVC() override;
    std::string_view className() const override { return "NUVProgramActivityDetailVC"; }

    // The screen, its two segues to the pager and the pager in the "ForYou" scene; the layouts.
    static bool registerScreen();
    static void registerLayouts();

    // ---- Outlets (the header's layout) ---------------------------------------------------------
    std::shared_ptr<platform::ImageView> activityImage() const { return activityImage_.lock(); }
    std::shared_ptr<platform::Label> activityTitle() const { return activityTitle_.lock(); }
    std::shared_ptr<platform::Label> activityDueDate() const { return activityDueDate_.lock(); }
    std::shared_ptr<platform::ProgressView> activityProgress() const { return activityProgress_.lock(); }
    std::shared_ptr<platform::Label> activityProgressDescription() const { return activityProgressDescription_.lock(); }
    std::shared_ptr<platform::Label> activityDescription() const { return activityDescription_.lock(); }
    std::shared_ptr<platform::View> tableHeader() const { return tableHeader_.lock(); }
    std::shared_ptr<platform::StackView> headerStackView() const { return headerStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> activityDescriptionHeightConstraint() const {
        return activityDescriptionHeightConstraint_.lock();
    }

    // ---- State ---------------------------------------------------------------------------------
    std::shared_ptr<NUVProgramTask> task;
    std::shared_ptr<NUVProgramSublevel> subLevel;
    ActivityType activityType = ActivityType::Task;
    std::int64_t totalEntityCount = 0;
    std::int64_t completedEntityCount = 0;
    std::optional<NUVGuidedLearningSectionInfo> section;
    std::optional<platform::Dictionary> taskData;
    std::optional<platform::Dictionary> subLevelData;
    platform::Size lastLayoutSize{};

    // ---- Operations ----------------------------------------------------------------------------
    void configureView();
    void updateDescriptionHeight();
    void resizeTableHeader();
    void assetDetailModalDismissed(const platform::Notification& notification);
    // The task shown, looked up again from `taskData` when none is held.
    std::shared_ptr<NUVProgramTask> currentTask();
    std::shared_ptr<NUVProgramSublevel> currentSublevel();
    // The task or the sublevel, as `activityType` says.
    std::shared_ptr<NUVProgramCollection> currentActivity();

    // The bar's share: required 0 full; completed of required (capped) when there are enough
    // entries; else all-or-nothing. No entries at all: empty.
    static float progressFraction(std::int64_t total, std::int64_t completed, std::int64_t required);
    // "completed of total" when total = required, else the three-value text.
    static std::string progressText(std::int64_t total, std::int64_t completed, std::int64_t required);

    // ---- Controller and table callbacks --------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;
    std::string describeLine() const override;

private:
    void openCollection(const NUVGuidedLearningSectionEntity& entry);
    void openAsset(const NUVGuidedLearningSectionEntity& entry, const std::string& type);

    std::weak_ptr<platform::ImageView> activityImage_;
    std::weak_ptr<platform::Label> activityTitle_, activityDueDate_, activityProgressDescription_, activityDescription_;
    std::weak_ptr<platform::ProgressView> activityProgress_;
    std::weak_ptr<platform::View> tableHeader_;
    std::weak_ptr<platform::StackView> headerStackView_;
    std::weak_ptr<platform::LayoutConstraint> activityDescriptionHeightConstraint_;
    // The header's objects live as long as the screen.
    std::shared_ptr<platform::View> header_;
    platform::NotificationCenter::Observation dismissObservation_;
};

}  // namespace zova
