/*
 * Draws a row of button items and turns a tap into the action of the item under it. slots() is the
 * single source of geometry: layout of custom views, drawing and hit testing each call it afresh,
 * so they agree on where an item sits. Items report changes through a handler the bar installs,
 * which asks for a new layout.
 */
#include "Platform/ui/controllers/Toolbar.hpp"

#include <algorithm>
#include <optional>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/BarItemDrawing.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

Toolbar::Toolbar() { setFrame({0, 0, 0, DefaultHeight}); }

Toolbar::~Toolbar() {
    // Items are shared and may outlive the bar, so its handlers are taken off them.
    for (auto& item : items_) item->setChangeHandler(nullptr);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    ui_detail::requireMainThread("Toolbar::setItems");
    // Old handlers are cleared before new ones are set; in the other order, an item present in
    // both lists would end up with none.
    for (auto& item : items_) item->setChangeHandler(nullptr);
    items_ = std::move(items);
    // The bar owns its items, so a strong capture in their handlers would form a cycle.
    std::weak_ptr<Object> weak = shared_from_this();
    for (auto& item : items_)
        item->setChangeHandler([weak] {
            if (auto bar = std::static_pointer_cast<Toolbar>(weak.lock())) bar->itemsChanged();
        });
    // The cross-fade runs only in a window; otherwise the change applies at once.
    if (animated && window()) {
        View::transition(std::static_pointer_cast<View>(shared_from_this()), ItemsFadeDuration, 0, [this] { itemsChanged(); });
        return;
    }
    itemsChanged();
}

void Toolbar::itemsChanged() { setNeedsLayout(); }

void Toolbar::setBarStyle(BarStyle style) { style_ = style; }
void Toolbar::setTranslucent(bool translucent) { translucent_ = translucent; }
void Toolbar::setBarTintColor(std::optional<Color> color) { barTint_ = color; }
void Toolbar::setBackgroundImage(std::shared_ptr<Image> image) { background_ = std::move(image); }
void Toolbar::setShadowImage(std::shared_ptr<Image> image) { shadow_ = std::move(image); }

// A bar 78 high with a bottom inset of 34 gives a 44 row. An inset taller than the bar gives 0,
// and a negative one cannot push the row past the bar's height.
double Toolbar::itemRowHeight() const {
    double below = safeAreaInsets().bottom;
    return std::max(0.0, std::min(bounds().height(), bounds().height() - below));
}

// Take a width of 320, no side insets, and items of 44, flexible, 60, flexible. The room is 8 to
// 312, or 304; the fixed widths take 104, so each flexible space gets 100 and the slots start at
// 8, 52, 152 and 212.
std::vector<Toolbar::Slot> Toolbar::slots() const {
    std::vector<Slot> slots;
    double row = itemRowHeight();
    EdgeInsets safe = safeAreaInsets();
    double left = EdgeMargin + safe.left, right = bounds().width() - EdgeMargin - safe.right;
    // Each item measured once (a title is laid out); flexible spaces share what is left.
    std::vector<std::optional<double>> widths;
    widths.reserve(items_.size());
    double fixed = 0;
    int flexible = 0;
    for (auto& item : items_) {
        if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
            // An empty entry marks a flexible space, whose width is known only once the fixed ones
            // are summed.
            widths.emplace_back();
            ++flexible;
        } else {
            fixed += widths.emplace_back(ui_detail::barItemWidth(*item)).value();
        }
    }
    // When fixed items overfill the bar, flexible spaces shrink to 0 and later items run past the
    // right margin.
    double share = flexible ? std::max(0.0, right - left - fixed) / flexible : 0;
    double x = left;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        double width = widths[i].value_or(share);
        slots.push_back({items_[i], {x, 0, width, row}});
        x += width;
    }
    return slots;
}

Size Toolbar::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), DefaultHeight}; }

// Custom views are the bar's subviews, centred in their slots.
void Toolbar::layoutSubviews() {
    std::vector<std::shared_ptr<View>> wanted;
    for (auto& slot : slots())
        if (auto view = slot.item->customView()) {
            // The view keeps its own size; only its position is set.
            Size size = view->frame().size;
            view->setFrame({slot.frame.midX() - size.width / 2, slot.frame.midY() - size.height / 2, size.width, size.height});
            wanted.push_back(view);
        }
    // shownViews_ holds what the last pass placed. A view no longer wanted is removed only if it
    // is still in this bar, since another parent may have taken it.
    for (auto& view : shownViews_)
        if (std::find(wanted.begin(), wanted.end(), view) == wanted.end() && view->superview().get() == this)
            view->removeFromSuperview();
    for (auto& view : wanted)
        if (view->superview().get() != this) addSubview(view);
    shownViews_ = std::move(wanted);
}

void Toolbar::draw(GraphicsContext& context, const Rect&) {
    Rect b = bounds();
    bool black = style_ == BarStyle::Black;
    // A background image replaces the fill entirely, so tint and translucency have no effect with
    // one.
    if (background_) {
        context.drawImage(*background_, b);
    } else {
        Color fill = barTint_.value_or(black ? Color::fromHex(0x1C1C1E) : SystemColor::secondarySystemBackground());
        // Scales the colour's own alpha, so 0.5 becomes 0.47.
        if (translucent_) fill = fill.withAlphaComponent(fill.a * 0.94);
        context.setFillColor(fill);
        context.fillRect(b);
    }
    // One device pixel: 0.5 at scale 2. The lower bound of 1 also prevents division by zero.
    double line = 1 / std::max(1.0, context.scale());
    if (shadow_) {
        context.drawImage(*shadow_, {0, 0, b.width(), std::max(line, double(shadow_->size().height))});
    } else {
        context.setFillColor(black ? Color::fromHex(0x38383A) : SystemColor::separator());
        context.fillRect({0, 0, b.width(), line});
    }
    // White items go with the black style's own fill; once a bar tint is set, the view's tint
    // applies instead.
    Color tint = black && !barTint_ ? Color::white() : tintColor();
    for (auto& slot : slots()) ui_detail::drawBarItem(context, *slot.item, slot.frame, tint);
}

void Toolbar::describeInto(DescribeNode& node) const {
    if (style_ == BarStyle::Black) node.addWord("black");
    std::string out = "[";
    for (auto& item : items_) {
        if (out.size() > 1) out += ", ";
        std::string name;
        switch (item->systemItem()) {
            case BarButtonItem::SystemItem::FlexibleSpace: name = "flexible"; break;
            case BarButtonItem::SystemItem::FixedSpace: name = "fixed"; break;
            // Named by the first it has of custom view, title and image name, with barItemTitle as
            // the last resort.
            case BarButtonItem::SystemItem::None:
                if (item->customView()) name = "custom";
                else if (!item->title().empty()) name = DescribeNode::quoted(item->title());
                else if (item->image() && !item->image()->name().empty()) name = item->image()->name();
                else name = DescribeNode::quoted(ui_detail::barItemTitle(*item));
                break;
        }
        out += name + (item->isEnabled() ? "" : "(disabled)");
    }
    node.addWord(out + "]");
}

// Nothing happens on touch down: the item under the finger when it lifts gets the action, wherever
// the touch began.
void Toolbar::touchesBegan(const TouchSet&, const Event&) {}

void Toolbar::touchesEnded(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    Point at = touches.front()->locationInView(this);
    // Points in the edge margins or the bottom safe area fall in no slot. Each slot shares
    // ownership of its item, so an action that replaces the bar's items does not destroy the one
    // being sent.
    for (auto& slot : slots())
        if (slot.frame.contains(at)) {
            slot.item->send(&event);
            return;
        }
}

}  // namespace platform
