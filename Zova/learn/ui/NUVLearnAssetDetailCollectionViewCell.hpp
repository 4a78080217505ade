#pragma once
// One page of the asset detail pager ("LearnAssetDetailCollectionViewCellIdentifier"): a grid cell
// holding a transparent table of rows (title, overview or the program activity's texts, the
// learner's rating, a filler) over the asset's picture, which the layout manager of the device's
// idiom draws behind it. The page is its table's data source and delegate and forwards the table's
// scrolling to the manager. It picks the training event and course a course-like asset is taken
// in, shows the completion mark when a completion broadcast names its asset, and swaps the
// placeholder picture for the asset's own when the picture arrives. Each configuration builds a new
// manager; the previous one leaves with its views. Main thread only; the broadcasts may come from
// any thread and are handed to the main queue with the page held weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRowKind.hpp"

namespace platform {
class Image;
class LayoutConstraint;
class ListView;
}  // namespace platform

namespace zova {

class NUVLearnAssetDetailCollectionViewCellUIManagerPalmet;
class NUVLearnAssetDetailDelegate;
class NUVLearnAssetDetailRatingTableViewCell;
class NUVLearnAssetMetaData;
class NUVLearnAssetRatingView;
class NUVLearnAssetUserData;
class NUVTrainingCourse;
class NUVTrainingEvent;

class NUVLearnAssetDetailCollectionViewCell : public platform::GridCell,
                                              public platform::ListViewDataSource,
                                              public platform::ListViewDelegate {
public:
    static constexpr const char* ReuseIdentifier = "LearnAssetDetailCollectionViewCellIdentifier";
    // The rating row's heights, in training mode and otherwise.
    static constexpr double TrainingRatingRowHeight = 42;
    static constexpr double RatingRowHeight = 154;
    static constexpr double TabletFillerHeight = 44;

    NUVLearnAssetDetailCollectionViewCell();
    explicit NUVLearnAssetDetailCollectionViewCell(platform::Rect frame);
    ~NUVLearnAssetDetailCollectionViewCell() override;
    std::string_view className() const override { return "NUVLearnAssetDetailCollectionViewCell"; }

    // The page's layout and its six row cells' layouts.
    static void registerLayouts();
    // A page from its layout (awake, not configured).
    static std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> make();

    // Called by the pager, in this order: delegate, program context, configuration, modal flag,
    // the modal's widths and rotation, the bar's height.
    void setLearnDelegate(const std::shared_ptr<NUVLearnAssetDetailDelegate>& delegate) { learnDelegate_ = delegate; }
    std::shared_ptr<NUVLearnAssetDetailDelegate> learnDelegate() const { return learnDelegate_.lock(); }
    // Keys read: "title", "titleDesc", "endDate", "isMandatory", "recommendationID".
    void setTaskInfo(std::optional<platform::Dictionary> info) { taskInfo_ = std::move(info); }
    const std::optional<platform::Dictionary>& taskInfo() const { return taskInfo_; }
    void setSublevelInfo(std::optional<platform::Dictionary> info) { sublevelInfo_ = std::move(info); }
    const std::optional<platform::Dictionary>& sublevelInfo() const { return sublevelInfo_; }
    // (Re)configures the page; may run many times, each run replaces the manager.
    void initWithAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset, std::int64_t currentIndex,
                       std::shared_ptr<platform::Image> originalImage, bool isPlaceHolderImage);
    void setAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void setShownAsModalOnTavix(bool shown);
    bool isShownAsModalOnTavix() const { return shownAsModalOnTavix_; }
    // The size itself is not used: the header height and the column follow the window.
    void resizeForRotation(platform::Size size);
    void setWidthForPortrait(double width);
    double widthForPortrait() const;
    void setWidthForLandscape(double width);
    double widthForLandscape() const;
    void setNavigationBarHeight(double height);
    double navigationBarHeight() const { return navigationBarHeight_; }
    // Back to the first screen of rows.
    void repositionTitle();
    // The absolute path of the page's picture for the asset (none without one).
    std::optional<std::string> assetImagePath(const std::shared_ptr<NUVLearnAssetUserData>& asset) const;

    // The training event and course a course-like asset is taken in (none until found).
    const std::shared_ptr<NUVTrainingEvent>& event() const { return event_; }
    const std::shared_ptr<NUVTrainingCourse>& course() const { return course_; }
    // Picks the event: running, else the first upcoming, else the first past, in the stored order.
    void setApplicableEventForCouseID(std::int64_t courseID);

    const std::shared_ptr<NUVLearnAssetUserData>& asset() const { return asset_; }
    std::int64_t assetIndex() const { return assetIndex_; }
    bool isOriginalImageAPlaceHolder() const { return isOriginalImageAPlaceHolder_; }
    bool isActivityOrSublevel() const { return isActivityOrSublevel_; }
    const std::vector<NUVLearnAssetDetailRowKind>& rowDataSource() const { return rowDataSource_; }
    const std::shared_ptr<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>& uiManager() const { return uiManager_; }
    std::shared_ptr<platform::ListView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> tableViewHeightConstraint() const { return tableViewHeightConstraint_.lock(); }
    std::shared_ptr<NUVLearnAssetRatingView> selectedRatingView() const { return selectedRatingView_.lock(); }
    std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell> ratingsCell() const { return ratingsCell_.lock(); }

    // The rating row's stars changed: rates the asset with the row on screen.
    void ratingsValueChanged();
    void ratedContent(const std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell>& cell);

    // The table's rows.
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::optional<double> heightForRow(platform::ListView& list, const platform::IndexPath& path) override;
    // The table's scrolling, handed to the manager.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(platform::ScrollView& scrollView, platform::Point velocity,
                                   platform::Point& targetContentOffset) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    void applyLayoutAttributes(const platform::LayoutAttributes& attributes) override;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void releaseManager();
    // Into the content view, in front of the manager's views (back at the top when a manager took it out).
    void attachTable(platform::ListView& table);
    void stopListeningToRatingView();
    void setTitleCellValues(class NUVLearnAssetDetailTitleTableViewCell& cell);
    void assetCompleted(const platform::Value& userInfo);
    void imagesFetched(const platform::Value& userInfo);
    double headerHeightForWindow(bool modal) const;
    double ratingRowHeight() const;
    double fillerRowHeight(platform::ListView& list) const;
    bool pageIsLandscape() const;

    std::shared_ptr<NUVLearnAssetUserData> asset_;
    // The asset's record, held while the page shows it: the context keeps records weakly, and the
    // page's rows and the toolbar read the title, description and type many times per layout.
    std::shared_ptr<NUVLearnAssetMetaData> assetMeta_;
    std::int64_t assetIndex_ = 0;
    bool isOriginalImageAPlaceHolder_ = false;
    std::optional<platform::Dictionary> taskInfo_;
    std::optional<platform::Dictionary> sublevelInfo_;
    bool isActivityOrSublevel_ = false;
    std::vector<NUVLearnAssetDetailRowKind> rowDataSource_;
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet> uiManager_;
    std::weak_ptr<platform::ListView> tableView_;
    std::weak_ptr<platform::LayoutConstraint> tableViewHeightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> tableViewTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> tableViewLeadingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> tableViewTrailingConstraint_;
    std::weak_ptr<NUVLearnAssetDetailDelegate> learnDelegate_;
    std::shared_ptr<NUVTrainingEvent> event_;
    std::shared_ptr<NUVTrainingCourse> course_;
    std::weak_ptr<NUVLearnAssetRatingView> selectedRatingView_;
    std::weak_ptr<NUVLearnAssetDetailRatingTableViewCell> ratingsCell_;
    double navigationBarHeight_ = 0;
    bool shownAsModalOnTavix_ = false;
    platform::Size lastLayoutSize_{};
    std::shared_ptr<platform::LayoutConstraint> tableTopToBarConstraint_;
    platform::NotificationCenter::Observation completedObservation_;
    platform::NotificationCenter::Observation imagesObservation_;
    platform::NotificationCenter::Observation landscapeImagesObservation_;
};

}  // namespace zova
