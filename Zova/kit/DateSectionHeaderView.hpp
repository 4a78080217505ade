#pragma once
// A list header with one label ("DateSectionHeaderView", registered under "dateHeaderView"): the
// event schedule sets the label's font and its section's date. Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"

namespace platform {
class Label;
}

namespace zova {

class DateSectionHeaderView : public platform::ListHeaderFooterView {
public:
    static constexpr const char* LayoutName = "DateSectionHeaderView";
    static constexpr const char* ReuseIdentifier = "dateHeaderView";

    DateSectionHeaderView();
    std::string_view className() const override { return "DateSectionHeaderView"; }

    static void registerLayout();
    // Measured by the layout file's constraints inside the content view.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    std::shared_ptr<platform::Label> headerLabel() const { return headerLabel_.lock(); }
    void setHeaderLabel(const std::shared_ptr<platform::Label>& label) { headerLabel_ = label; }

private:
    std::weak_ptr<platform::Label> headerLabel_;
};

}  // namespace zova
