#pragma once
// An open menu: a list card at its control, above everything else in the control's window, over
// a clear layer that takes the taps outside it. Our rules (docs/toolkit/presentations.md): the card
// goes below the control, or above it where there is no room below (PopoverPlacement without the
// arrow, Gap away from the control), within the window's safe area less the popover's screen
// margin; it is MinimumWidth wide (scaled with the body text size) or as wide as its longest row;
// each row shows the title, and the symbol at its trailing end, red for a destructive action, grey
// for a disabled one. It does not adapt to the width class. A choice closes the menu, then runs the
// action; a tap outside the card closes it and runs nothing. One menu is open at a time: opening
// one closes the other. While open only its rows are reachable by accessibility. Main thread only.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/Menu.hpp"

namespace platform {

class BarButtonItem;
class Control;

class MenuView : public View {
public:
    static constexpr double Gap = 6;
    static constexpr double MinimumWidth = 250;
    static constexpr double CornerRadius = 13;

    // At `anchor` in the coordinates of `anchorView` (its bounds when none), in its window. A
    // menu with no actions at this opening, or an anchor in no window, opens nothing.
    static std::shared_ptr<MenuView> open(const std::shared_ptr<Menu>& menu, const std::shared_ptr<View>& anchorView,
                                          std::optional<Rect> anchor = {});
    // At the bar button item where a bar shows it.
    static std::shared_ptr<MenuView> open(const std::shared_ptr<Menu>& menu, const BarButtonItem& item);
    // The open menu, if any.
    static std::shared_ptr<MenuView> current();

    explicit MenuView(std::shared_ptr<Menu> menu);
    std::string_view className() const override { return "Menu"; }

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    // The actions this opening shows.
    const Menu::Actions& actions() const { return actions_; }
    bool isOpen() const { return window() != nullptr; }
    void close();
    // As a tap on the action's row: closes the menu, then runs the action. False (and the menu
    // stays) for a disabled action or one it does not show.
    bool choose(const std::shared_ptr<MenuAction>& action);
    // The card, and the row of the first action titled so.
    std::shared_ptr<View> card() const { return card_; }
    std::shared_ptr<Control> rowFor(std::string_view title) const;

    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    // Menu "title" items=["Share","Delete"(destructive),"Save"(disabled)]
    void describeInto(DescribeNode& node) const override;

private:
    void build();

    std::shared_ptr<Menu> menu_;
    Menu::Actions actions_;
    std::weak_ptr<View> anchorView_;
    Rect anchor_;
    std::shared_ptr<View> card_;
    std::vector<std::shared_ptr<Control>> rows_;
    std::vector<std::shared_ptr<View>> separators_;
};

}  // namespace platform
