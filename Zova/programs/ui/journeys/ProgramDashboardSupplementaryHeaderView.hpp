#pragma once
// The older dashboard's compliance section header (layout resource
// "ProgramDashboardSupplementaryHeaderView"): one wrapping headline title, spoken as a header.
// Reuse clears the title. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Label;
}

namespace zova {

class ProgramDashboardSupplementaryHeaderView : public platform::ReusableView {
public:
    static constexpr const char* LayoutName = "ProgramDashboardSupplementaryHeaderView";

    ProgramDashboardSupplementaryHeaderView();
    explicit ProgramDashboardSupplementaryHeaderView(platform::Rect frame);
    std::string_view className() const override { return "ProgramDashboardSupplementaryHeaderView"; }

    static void registerLayout();
    static std::shared_ptr<ProgramDashboardSupplementaryHeaderView> loadFromLayout(
        const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> title() const { return title_.lock(); }

    void awakeFromNib() override;
    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> title_;
};

}  // namespace zova
