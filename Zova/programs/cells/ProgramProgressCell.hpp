#pragma once
// The program progress block (layout file and reuse identifier "ProgramProgressCell"): a section
// header, then a tappable block with the current level's picture, a title and a subtitle, the
// circular progress view and a chevron. The owner fills the texts and the progress and sets
// `program`; the cell styles the labels, stacks the block vertically above the extra-extra-large
// text size (on trait changes only: the layout file's arrangement holds until the first) and keeps
// the level picture in step with the appearance. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class NUVProgram;
class StreakProgressView;

class ProgramProgressCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramProgressCell";
    static constexpr const char* ReuseIdentifier = "ProgramProgressCell";
    static constexpr const char* SectionTitleKey = "VST.PROGRAM.PROGRESS.SECTION.TITLE";
    // The picture's and the ring's width at the body style's default size; they grow with it, never shrink.
    static constexpr double MinimumSideWidth = 44;

    ProgramProgressCell();
    explicit ProgramProgressCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramProgressCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramProgressCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> programImageView() const { return programImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> chevronImageView() const { return chevronImageView_.lock(); }
    std::shared_ptr<StreakProgressView> progressView() const { return progressView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressViewWidthConstraint() const { return progressViewWidthConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> programImageWidthConstraint() const { return programImageWidthConstraint_.lock(); }
    std::shared_ptr<platform::StackView> contentStackView() const { return contentStackView_.lock(); }
    std::shared_ptr<platform::Label> headerTitleLabel() const { return headerTitleLabel_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::StackView> programProgressStackView() const { return programProgressStackView_.lock(); }

    // The program whose current level's picture shows; setting it loads nothing by itself.
    std::shared_ptr<NUVProgram> program;

    // The current level's picture for the cell's appearance: its file at once, else fetched; a
    // picture arriving after the cell moved to another level or appearance is dropped.
    void loadProgramImage();
    // The block's axis and the two widths for the text size.
    void updateLayoutForContentSize();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    struct Picture {
        std::int64_t kind = 0;
        std::int64_t id = 0;
        std::optional<std::string> address;
        bool operator==(const Picture&) const = default;
    };
    // What the program's current level wants in the cell's appearance; none without a program.
    std::optional<Picture> wantedPicture() const;
    void showPicture(const std::shared_ptr<platform::Image>& image, const Picture& picture);

    std::weak_ptr<platform::ImageView> programImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::ImageView> chevronImageView_;
    std::weak_ptr<StreakProgressView> progressView_;
    std::weak_ptr<platform::LayoutConstraint> progressViewWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> programImageWidthConstraint_;
    std::weak_ptr<platform::StackView> contentStackView_;
    std::weak_ptr<platform::Label> headerTitleLabel_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::StackView> programProgressStackView_;
    // The picture the image view shows, for describe().
    std::optional<Picture> shown_;
};

}  // namespace zova
