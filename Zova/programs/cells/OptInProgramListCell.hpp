#pragma once
// One row of the list of programs open for opt-in (layout file and reuse identifier
// "OptInProgramListCell"): the program's title, its current sublevel's description and its current
// level's picture on a rounded card, one accessibility element read as a button. The picture is
// always the light one. The title's line count follows the text size from the first trait change
// on (the layout's until then). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class NUVProgram;

class OptInProgramListCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "OptInProgramListCell";
    static constexpr const char* ReuseIdentifier = "OptInProgramListCell";
    static constexpr double kCornerRadius = 8;

    OptInProgramListCell();
    explicit OptInProgramListCell(platform::Rect frame);
    std::string_view className() const override { return "OptInProgramListCell"; }

    static void registerLayout();
    static std::shared_ptr<OptInProgramListCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);
    // The title's lines at a text size.
    static int titleLinesFor(platform::ContentSizeCategory category);

    std::shared_ptr<platform::StackView> contentStackView() const { return contentStackView_.lock(); }
    std::shared_ptr<platform::StackView> labelsStackView() const { return labelsStackView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageSizeConstraint() const { return imageSizeConstraint_.lock(); }

    void configureWithProgram(const std::shared_ptr<NUVProgram>& program);

    // The title and the description, as the platform reads a cell's labels; one set from outside
    // wins.
    std::optional<std::string> accessibilityLabel() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::StackView> contentStackView_;
    std::weak_ptr<platform::StackView> labelsStackView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::LayoutConstraint> imageSizeConstraint_;
    // The picture file the row shows or waits for; a late one for another file is dropped.
    std::string wantedPicture_;
};

}  // namespace zova
