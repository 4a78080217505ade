#pragma once
// The note under the program dashboard's workshops, built in code: a fixed English footnote in
// the secondary colour, wrapping, 12 points inside each edge. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Label;
}

namespace zova {

class ProgramWorkshopFooterView : public platform::ReusableView {
public:
    static constexpr const char* NoteText =
        "After you attend a workshop, its name will appear above. It may take up to two weeks to get your badge.";
    static constexpr double Inset = 12;

    ProgramWorkshopFooterView();
    explicit ProgramWorkshopFooterView(platform::Rect frame);
    std::string_view className() const override { return "ProgramWorkshopFooterView"; }

    std::shared_ptr<platform::Label> footerNoteLabel() const { return footerNoteLabel_; }

    void didMoveToSuperview() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    // The label's edges to the view's own: made once the view is owned.
    void pinLabel();

    std::shared_ptr<platform::Label> footerNoteLabel_;
    bool pinned_ = false;
};

}  // namespace zova
