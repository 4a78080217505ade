#pragma once
// The header above each section of a guided-learning collection (layout file
// "NUVGuidedLearningSectionHeaderTavix", reuse identifier "CIDGuidedLearningSectionHeaderCell"):
// title, description, instruction, the completion label ("2/5") and a radial completion indicator
// that turns into a check mark. Its height follows the texts it holds (calculateHeight). The label
// shows on a tablet only, and with the indicator only while progress display is on; a completed
// section shows its check mark even with progress display off. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class ShapeLayer;
}  // namespace platform

namespace zova {

class NUVRadialCompletionIndicator;

class NUVGuidedLearningSectionHeaderView : public platform::ReusableView {
public:
    static constexpr const char* NibName = "NUVGuidedLearningSectionHeaderTavix";
    static constexpr const char* ReuseIdentifier = "CIDGuidedLearningSectionHeaderCell";
    static constexpr double IndicatorSide = 23;

    NUVGuidedLearningSectionHeaderView();
    explicit NUVGuidedLearningSectionHeaderView(platform::Rect frame);
    std::string_view className() const override { return "NUVGuidedLearningSectionHeaderView"; }

    static void registerLayout();
    static const char* nibName() { return NibName; }
    // A fresh header from the layout file; nothing when it is not registered.
    static std::shared_ptr<NUVGuidedLearningSectionHeaderView> getFromNib();

    std::shared_ptr<platform::Label> sectionTitle() const { return sectionTitle_.lock(); }
    std::shared_ptr<platform::Label> sectionDescription() const { return sectionDescription_.lock(); }
    std::shared_ptr<platform::Label> instructions() const { return instructions_.lock(); }
    std::shared_ptr<platform::Label> completionLabel() const { return completionLabel_.lock(); }
    std::shared_ptr<NUVRadialCompletionIndicator> completionIndicator() const { return completionIndicator_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> titleToTop() const { return titleToTop_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> titleToDescription() const { return titleToDescription_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> descriptionToInstructions() const { return descriptionToInstructions_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> instructionsToBottom() const { return instructionsToBottom_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> topHairlineHeight() const { return topHairlineHeight_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> bottomHairlineHeight() const { return bottomHairlineHeight_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> leftHairlineWidth() const { return leftHairlineWidth_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> rightHairlineWidth() const { return rightHairlineWidth_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> completionIndicatorTopConstraint() const {
        return completionIndicatorTopConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> completionIndicatorRightConstraint() const {
        return completionIndicatorRightConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> completionIndicatorToLabelConstraint() const {
        return completionIndicatorToLabelConstraint_.lock();
    }
    double titleToDescriptionOriginalValue() const { return titleToDescriptionOriginalValue_; }
    double descriptionToInstructionsOriginalValue() const { return descriptionToInstructionsOriginalValue_; }
    const std::shared_ptr<platform::ShapeLayer>& borderLayer() const { return borderLayer_; }

    bool showProgress() const { return showProgress_; }
    void setShowProgress(bool show) { showProgress_ = show; }

    // The three texts, each label sized to fit (empty texts allowed).
    void setTexts(const std::string& title, const std::string& description, const std::string& instruction);
    // Rounded up to a whole point; never below minimumHeaderHeight.
    double calculateHeight();
    double minimumHeaderHeight();
    // "completed/total"; the indicator at progress with progress display, else only at exactly 1.
    void setTotalEntityCount(std::int64_t total, std::int64_t completed, double progress);
    void updateCompletionIndicatorVisibility();

    void awakeFromNib() override;
    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> sectionTitle_;
    std::weak_ptr<platform::Label> sectionDescription_;
    std::weak_ptr<platform::Label> instructions_;
    std::weak_ptr<platform::Label> completionLabel_;
    std::weak_ptr<NUVRadialCompletionIndicator> completionIndicator_;
    std::weak_ptr<platform::LayoutConstraint> titleToTop_;
    std::weak_ptr<platform::LayoutConstraint> titleToDescription_;
    std::weak_ptr<platform::LayoutConstraint> descriptionToInstructions_;
    std::weak_ptr<platform::LayoutConstraint> instructionsToBottom_;
    std::weak_ptr<platform::LayoutConstraint> topHairlineHeight_;
    std::weak_ptr<platform::LayoutConstraint> bottomHairlineHeight_;
    std::weak_ptr<platform::LayoutConstraint> leftHairlineWidth_;
    std::weak_ptr<platform::LayoutConstraint> rightHairlineWidth_;
    std::weak_ptr<platform::LayoutConstraint> completionIndicatorTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> completionIndicatorRightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> completionIndicatorToLabelConstraint_;
    double titleToDescriptionOriginalValue_ = 0;
    double descriptionToInstructionsOriginalValue_ = 0;
    double instructionsToBottomOriginalValue_ = 0;
    std::shared_ptr<platform::ShapeLayer> borderLayer_;
    bool showProgress_ = false;
};

}  // namespace zova
