#pragma once
// One entry of a program activity's section on the activity detail (layout file
// "NUVProgramActivityDetailCell", reuse identifier "activityCell"): the entry's picture, title,
// kind (hidden for a plain asset) and a tick when the learner has completed it. Setting `details`
// fills the row at once; the picture is read from its file synchronously. Main thread only.

#include <memory>
#include <optional>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionEntity.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

enum class ActivitySubType { Asset, Collection, Course };

class NUVProgramActivityDetailCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "NUVProgramActivityDetailCell";
    static constexpr const char* ReuseIdentifier = "activityCell";
    static constexpr const char* CollectionTitleKey = "NUV.LEARN.COLLECTION.TITLE";
    static constexpr const char* CourseTitleKey = "NUV.EVENTS.COURSE.TITLE";
    static constexpr double ImageWidth = 96;
    static constexpr double ImageHeight = 58;

    NUVProgramActivityDetailCell();
    std::string_view className() const override { return "NUVProgramActivityDetailCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVProgramActivityDetailCell> loadFromLayout();

    std::shared_ptr<platform::ImageView> activityImageView() const { return activityImageView_.lock(); }
    std::shared_ptr<platform::Label> activityCompletionStatus() const { return activityCompletionStatus_.lock(); }
    std::shared_ptr<platform::Label> activityTitle() const { return activityTitle_.lock(); }
    std::shared_ptr<platform::Label> activityType() const { return activityType_.lock(); }
    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }

    ActivitySubType activitySubType = ActivitySubType::Asset;
    const std::optional<NUVGuidedLearningSectionEntity>& details() const { return details_; }
    // Fills the row from the entry (none empties it as an entry without its object does).
    void setDetails(std::optional<NUVGuidedLearningSectionEntity> entry);

    // The kind an "entityType" text names (case ignored); any other text is a plain asset.
    static ActivitySubType subTypeForEntityType(const std::string& type);

    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> activityImageView_, completionImageView_;
    std::weak_ptr<platform::Label> activityCompletionStatus_, activityTitle_, activityType_;
    std::optional<NUVGuidedLearningSectionEntity> details_;
};

}  // namespace zova
