#pragma once
// For You's card of one program task or of a program's next sublevel (layout and reuse identifier
// "ProgramTaskCollectionViewCell"): the title, the program's name when the learner has more than
// one program, the due date with a New or Due soon tag and a chevron; a featured task shows its
// picture too. A sublevel card shows the title and the program only. At compact width the picture
// stands above the texts (and the tag and date stack from the accessibility sizes on); at regular
// width the card is one centred row. One element, spoken as title, program, tag and date, hidden
// ones included. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class NUVProgram;
class NUVProgramSublevel;
class NUVProgramTask;
class StatusLabel;

class ProgramTaskCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramTaskCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "ProgramTaskCollectionViewCell";
    static constexpr const char* NewTitleKey = "VST.PROGRAMS.TASKS.NEW.TITLE";
    static constexpr const char* DueSoonTitleKey = "VST.PROGRAMS.TASKS.DUESOON.TITLE";
    static constexpr const char* NextStepsTitleKey = "VST.TASK.NEXTSTEPS.TITLE";
    static constexpr const char* DueDateTemplate = "MMMd, y";
    static constexpr const char* ChevronSymbol = "chevron.forward";
    static constexpr double ImageCornerRadius = 16;
    static constexpr double ImageBorderWidth = 0.5;

    ProgramTaskCollectionViewCell();
    explicit ProgramTaskCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramTaskCollectionViewCell"; }

    static void registerLayout();
    // A fresh card from the layout resource (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<ProgramTaskCollectionViewCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    void configureTask(const std::shared_ptr<NUVProgramTask>& task);
    // The sublevel's next-steps card.
    void configureDueSoon(const std::shared_ptr<NUVProgramSublevel>& sublevel);
    // The stacks' arrangement and the chevron for the traits (the card's own when none).
    void updateLayout(const std::optional<platform::TraitCollection>& traits = std::nullopt);

    // The file of the picture shown; none while no picture shows.
    const std::optional<std::string>& imagePath() const { return imagePath_; }
    // Whether a picture download this card started has not answered yet.
    bool imageFetchStarted() const { return !outstandingImageIDs_.empty(); }

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> programLabel() const { return programLabel_.lock(); }
    std::shared_ptr<StatusLabel> statusLabel() const { return statusLabel_.lock(); }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::StackView> statusStackView() const { return statusStackView_.lock(); }
    std::shared_ptr<platform::View> spacerView() const { return spacerView_.lock(); }
    std::shared_ptr<platform::ImageView> chevronImageView() const { return chevronImageView_.lock(); }
    std::shared_ptr<platform::StackView> contentStackView() const { return contentStackView_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }

    // Read afresh each time; setting them passes the value on to the base.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void showProgramLine(const std::shared_ptr<NUVProgram>& program);
    void showTag(const char* key, const char* colorName);
    void showTaskImage(const NUVProgramTask& task);
    void clearImage();
    // The download for the picture of that task answered (main queue).
    void imageArrived(std::int64_t taskID, const std::string& path);

    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> programLabel_;
    std::weak_ptr<StatusLabel> statusLabel_;
    std::weak_ptr<platform::Label> dateLabel_;
    std::weak_ptr<platform::StackView> statusStackView_;
    std::weak_ptr<platform::View> spacerView_;
    std::weak_ptr<platform::ImageView> chevronImageView_;
    std::weak_ptr<platform::StackView> contentStackView_;
    std::weak_ptr<platform::View> separatorView_;
    // The picture's width beside the texts (off while it stands above them).
    std::weak_ptr<platform::LayoutConstraint> imageWidthConstraint_;

    std::optional<std::string> imagePath_;
    // The tasks whose picture download this card started and that have not answered: the same
    // task starts no second one, another task its own.
    std::set<std::int64_t> outstandingImageIDs_;
    // The task whose picture the card is to show now; none on a card without a picture.
    std::optional<std::int64_t> pictureTaskID_;
};

}  // namespace zova
