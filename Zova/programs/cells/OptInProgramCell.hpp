#pragma once
// The card of a program open for opt-in (layout file and reuse identifier "OptInProgramCell"): the
// current level's picture, the program's title, the invitation text and a small white join capsule
// over a sideways gradient; a focus highlight the screen shows while the card has focus. Lines,
// stack axis and the capsule follow the text size; the picture follows the appearance. The card
// wires no action: the screen decides what a tap does. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class GradientView;
class NUVProgram;

class OptInProgramCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "OptInProgramCell";
    static constexpr const char* ReuseIdentifier = "OptInProgramCell";

    OptInProgramCell();
    explicit OptInProgramCell(platform::Rect frame);
    std::string_view className() const override { return "OptInProgramCell"; }

    static void registerLayout();
    static std::shared_ptr<OptInProgramCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> programImageView() const { return programImageView_.lock(); }
    std::shared_ptr<platform::Label> programTitleLabel() const { return programTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> programSubtitleLabel() const { return programSubtitleLabel_.lock(); }
    std::shared_ptr<platform::Button> joinButton() const { return joinButton_.lock(); }
    std::shared_ptr<GradientView> gradientView() const { return gradientView_.lock(); }
    std::shared_ptr<platform::StackView> labelsStackView() const { return labelsStackView_.lock(); }
    std::shared_ptr<platform::View> focusHighlightView() const { return focusHighlightView_.lock(); }
    const std::shared_ptr<NUVProgram>& program() const { return program_; }

    void configureWithProgram(const std::shared_ptr<NUVProgram>& program);
    // Line limits, stack axis and the join title for the current text size.
    void configureLayout();

    std::optional<std::string> accessibilityLabel() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void loadProgramImage();

    std::weak_ptr<platform::ImageView> programImageView_;
    std::weak_ptr<platform::Label> programTitleLabel_;
    std::weak_ptr<platform::Label> programSubtitleLabel_;
    std::weak_ptr<platform::Button> joinButton_;
    std::weak_ptr<GradientView> gradientView_;
    std::weak_ptr<platform::StackView> labelsStackView_;
    std::weak_ptr<platform::View> focusHighlightView_;
    std::shared_ptr<NUVProgram> program_;
    // The picture file the card shows or waits for; a late one for another file is dropped.
    std::string wantedPicture_;
};

}  // namespace zova
