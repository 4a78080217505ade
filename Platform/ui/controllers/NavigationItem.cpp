/*
 * Stores what an item shows and calls the installed change handler after each write. The setters
 * here don't compare with the old value, so setting an equal one notifies again. The four bar
 * button setters all go through replace, which hands the item's handler on to the new buttons
 * before it notifies, so a later change inside a button arrives by the same route.
 */
#include "Platform/ui/controllers/NavigationItem.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"

namespace platform {

void NavigationItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::replace(Items& side, Items items) {
    side = std::move(items);
    // The handler is passed by value, so moving it back into changed_ works on a copy.
    setChangeHandler(changed_);  // the new items reach the bar too
    changed();
}

void NavigationItem::setLeftBarButtonItems(Items items) { replace(left_, std::move(items)); }

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // A null item empties the side instead of leaving a null entry in it.
    replace(left_, item ? Items{std::move(item)} : Items{});
}

void NavigationItem::setRightBarButtonItems(Items items) { replace(right_, std::move(items)); }

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    replace(right_, item ? Items{std::move(item)} : Items{});
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    supplement_ = supplement;
    changed();
}

void NavigationItem::setBackButtonTitle(std::optional<std::string> title) {
    backTitle_ = std::move(title);
    changed();
}

void NavigationItem::setBackButtonDisplayMode(BackButtonDisplayMode mode) {
    backMode_ = mode;
    changed();
}

void NavigationItem::setLargeTitleDisplayMode(LargeTitleDisplayMode mode) {
    largeMode_ = mode;
    changed();
}

void NavigationItem::setStandardAppearance(std::optional<NavigationBarAppearance> appearance) {
    standardAppearance_ = std::move(appearance);
    changed();
}

// The items' changes reach the same handler.
void NavigationItem::setChangeHandler(std::function<void()> handler) {
    changed_ = std::move(handler);
    // The list setters store their entries unchecked, so a null one can turn up here.
    for (auto* items : {&left_, &right_})
        for (auto& item : *items)
            if (item) item->setChangeHandler(changed_);
}

}  // namespace platform
