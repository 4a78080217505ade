#pragma once
// The edit menu, one per application: a bar of items (title, action name) shown from a view and a
// rect in it. Which items it offers is decided when it shows: the standard Copy item (action
// CopyAction) and then the app's items, each only when the first responder, or a responder up its
// chain, answers canPerformAction yes for its action; with none offered nothing shows. A show
// while it is visible changes nothing. A chosen item hides the menu, then goes to the responder
// chain through Application::sendAction with the bar as its sender.
//
// Our rule for where it goes: centred above the rect, Gap away from it, kept within the window's
// safe area; below the rect where there is no room above. It hides when its view leaves the
// window. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class Button;
class View;

class EditMenu {
public:
    static constexpr const char* CopyAction = "copy";
    static constexpr const char* CopyTitle = "Copy";
    static constexpr double Gap = 8;

    struct Item {
        std::string title;
        std::string action;
        bool operator==(const Item&) const = default;
    };

    // The installed application's (a process-wide one while none is installed).
    static EditMenu& shared();

    EditMenu();
    ~EditMenu();
    EditMenu(const EditMenu&) = delete;
    EditMenu& operator=(const EditMenu&) = delete;

    // The app's items; they take effect at the next show.
    const std::vector<Item>& menuItems() const { return items_; }
    void setMenuItems(std::vector<Item> items) { items_ = std::move(items); }

    // `rect` in the view's coordinates.
    void showMenu(const std::shared_ptr<View>& view, Rect rect);
    void hideMenu();
    bool isMenuVisible() const;
    // What the visible menu offers, in order (none while hidden).
    std::vector<Item> shownItems() const;
    // As a tap on the shown item titled so; false when none is shown so.
    bool chooseItem(std::string_view title);
    // The bar (while visible) and the button of a shown item.
    std::shared_ptr<View> barView() const;
    std::shared_ptr<Button> buttonFor(std::string_view title) const;

private:
    struct Bar;
    std::vector<Item> items_;
    std::vector<Item> shown_;
    std::shared_ptr<Bar> bar_;
};

}  // namespace platform
