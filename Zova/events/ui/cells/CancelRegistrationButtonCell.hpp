#pragma once
// The cancel-registration row at the foot of the event detail (layout resource and reuse
// identifier "CancelRegistrationButtonCell"): one red button across the row. configure (the
// screen's, and again on every trait change) gives it a filled, large, medium-cornered look over
// "Primary Alert Background" with the system red title "VST.EVENT.CANCELREGISTRATION.TITLE" in the
// scaled Headline font. A tap runs cancelRegistrationHandler, which the cell owns. Main thread only.

#include <functional>
#include <memory>

#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
}

namespace zova {

class CancelRegistrationButtonCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "CancelRegistrationButtonCell";
    static constexpr const char* ReuseIdentifier = "CancelRegistrationButtonCell";
    static constexpr const char* TitleKey = "VST.EVENT.CANCELREGISTRATION.TITLE";
    static constexpr const char* BackgroundColorName = "Primary Alert Background";

    CancelRegistrationButtonCell();
    explicit CancelRegistrationButtonCell(platform::Rect frame);
    std::string_view className() const override { return "CancelRegistrationButtonCell"; }

    static void registerLayout();
    static std::shared_ptr<CancelRegistrationButtonCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Button> cancelRegistrationButton() const { return cancelRegistrationButton_.lock(); }
    std::function<void()> cancelRegistrationHandler;

    // The button's look for the current text size.
    static platform::ButtonConfiguration buttonConfiguration(platform::ContentSizeCategory category);
    void configure();
    // Runs cancelRegistrationHandler when set (the button's touch-up-inside).
    void cancelRegistrationButtonTapped();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::Button> cancelRegistrationButton_;
};

}  // namespace zova
