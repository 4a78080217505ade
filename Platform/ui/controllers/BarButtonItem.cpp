/*
 * Builds the items a bar shows and turns a tap into a sent action or an opened menu. The setters
 * here store their value and then call the item's one change handler, through which the bar
 * showing it lays out and draws again; the factories fill the fields directly, as a new item has
 * no handler yet. A tap comes in through send(), which picks the outcome from the enabled state,
 * the system item, the action and the menu, in that order of weight.
 */
#include "Platform/ui/controllers/BarButtonItem.hpp"

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/MenuView.hpp"

namespace platform {

BarButtonItem::BarButtonItem(std::string title, Style style, const std::shared_ptr<Object>& target, Action action)
    : title_(std::move(title)), style_(style), target_(target), action_(std::move(action)) {}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, Style style,
                                                        const std::shared_ptr<Object>& target, Action action) {
    auto item = std::make_shared<BarButtonItem>("", style, target, std::move(action));
    item->image_ = std::move(image);
    return item;
}

// The width is read from the view's frame once, here, and before the move, which leaves `view`
// empty. A null view gives a width of 0.
std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->width_ = view ? view->frame().width() : 0;
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = SystemItem::FixedSpace;
    item->width_ = width;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = SystemItem::FlexibleSpace;
    return item;
}

// Empty tells the caller that the item is no space, and so has to be named by its custom view or
// title.
std::string_view BarButtonItem::systemItemName() const {
    switch (systemItem_) {
        case SystemItem::FixedSpace: return "fixedSpace";
        case SystemItem::FlexibleSpace: return "flexibleSpace";
        case SystemItem::None: break;
    }
    return {};
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setStyle(Style style) {
    style_ = style;
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tint_ = color;
    changed();
}

// An action counts when it has a name or a body, and it wins over a menu. The menu opens only for
// an enabled item that is no space; the result then says whether it opened. A target that has gone
// is passed on as null.
bool BarButtonItem::send(const Event* event) {
    ui_detail::requireMainThread("BarButtonItem::send");
    bool hasAction = !action_.name.empty() || action_.body;
    if (enabled_ && systemItem_ == SystemItem::None && !hasAction && menu_) return MenuView::open(menu_, *this) != nullptr;
    if (!enabled_ || systemItem_ != SystemItem::None || !hasAction) return false;
    auto app = Application::shared();
    if (!app) return false;
    return app->sendAction(action_, target(), this, event);
}

void BarButtonItem::setTitleColor(std::optional<Color> color, bool disabled) {
    (disabled ? disabledTitle_ : enabledTitle_) = color;
    changed();
}

void BarButtonItem::setImageInsets(EdgeInsets insets) {
    imageInsets_ = insets;
    changed();
}

}  // namespace platform
