#pragma once
// A menu row drawn as a button (saved content, profile): the button's tap goes to the delegate.
// From its layout resource, reuse identifier "PrimaryMenuButtonTableViewCell". Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Button;
}  // namespace platform

namespace zova {

class PrimaryMenuButtonTableViewCellDelegate;

class PrimaryMenuButtonTableViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "PrimaryMenuButtonTableViewCell";
    static constexpr const char* ButtonPressedAction = "buttonPressed";

    PrimaryMenuButtonTableViewCell();
    std::string_view className() const override { return "PrimaryMenuButtonTableViewCell"; }
    static void registerLayout();

    std::shared_ptr<platform::Button> button() const { return button_.lock(); }
    // Held weakly: the menu owns the table that owns this cell.
    std::shared_ptr<PrimaryMenuButtonTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PrimaryMenuButtonTableViewCellDelegate>& delegate) { delegate_ = delegate; }

    void buttonPressed();
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::Button> button_;
    std::weak_ptr<PrimaryMenuButtonTableViewCellDelegate> delegate_;
};

}  // namespace zova
