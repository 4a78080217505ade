#pragma once
// A view that lines its arranged subviews up along an axis by constraints it makes itself (again
// whenever an arrangement property, an arranged view or its hidden flag changes). A hidden
// arranged view collapses with the spacing after it; removing an arranged view leaves it a
// subview. Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

class StackView : public View {
public:
    enum class Alignment { Fill, Leading, Trailing, Center, FirstBaseline, LastBaseline };
    enum class Distribution { Fill, FillEqually, FillProportionally, EqualSpacing };
    // The arranged views in order (also its subviews).
    explicit StackView(const std::vector<std::shared_ptr<View>>& arranged = {});
    ~StackView() override;
    std::string_view className() const override { return "StackView"; }

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution);
    // Negative spacing overlaps the views.
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    void setCustomSpacing(double spacing, const std::shared_ptr<View>& after);
    double customSpacingAfter(const std::shared_ptr<View>& view) const;
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<View>& view);
    // Past the end appends; the view also becomes a subview.
    void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    void updateConstraints() override;
    void layoutSubviews() override;
    void willRemoveSubview(View* subview) override;
    void describeInto(DescribeNode& node) const override;

private:
    void rearrange();

    std::vector<std::shared_ptr<View>> arranged_;
    std::map<const View*, double> customSpacing_;
    std::vector<std::shared_ptr<LayoutConstraint>> made_;
    std::vector<std::shared_ptr<LayoutGuide>> spacers_;
    LayoutAxis axis_ = LayoutAxis::Horizontal;
    Alignment alignment_ = Alignment::Fill;
    Distribution distribution_ = Distribution::Fill;
    double spacing_ = 0;
    bool marginsRelative_ = false;
    // Set while the stack is still being made (it cannot ask the engine before then).
    bool arrangePending_ = false;
};

}  // namespace platform
