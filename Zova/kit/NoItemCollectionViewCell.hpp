#pragma once
// A collection cell with one wrapping description that stands in for a section's missing items
// (layout file and reuse identifier "NoItemCollectionViewCell"). Every use sets the text and both
// margins; a reused cell keeps what its last use set. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NoItemCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "NoItemCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "NoItemCollectionViewCell";

    NoItemCollectionViewCell();
    explicit NoItemCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "NoItemCollectionViewCell"; }

    static void registerLayout();
    // Measured by the layout file's constraints inside the content view.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    std::shared_ptr<platform::Label> noItemDescriptionLabel() const { return noItemDescriptionLabel_.lock(); }
    void setNoItemDescriptionLabel(const std::shared_ptr<platform::Label>& label) { noItemDescriptionLabel_ = label; }
    std::shared_ptr<platform::LayoutConstraint> labelTopConstraint() const { return labelTopConstraint_.lock(); }
    void setLabelTopConstraint(const std::shared_ptr<platform::LayoutConstraint>& c) { labelTopConstraint_ = c; }
    std::shared_ptr<platform::LayoutConstraint> labelBottomConstraint() const { return labelBottomConstraint_.lock(); }
    void setLabelBottomConstraint(const std::shared_ptr<platform::LayoutConstraint>& c) { labelBottomConstraint_ = c; }

    void awakeFromNib() override;

private:
    std::weak_ptr<platform::Label> noItemDescriptionLabel_;
    std::weak_ptr<platform::LayoutConstraint> labelTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> labelBottomConstraint_;
};

}  // namespace zova
