/*
 * Lays out, draws and describes a navigation bar for its stack of items, and sends taps to the
 * button under them. The top item supplies the title and buttons, the one below it the back
 * button. slots() works out the button frames afresh on each call, and layout, drawing, title
 * placement and touches all go by it, so what is drawn and what is tapped agree. Titles and
 * ordinary items are painted in draw(), while custom views, the title view and the search field
 * are subviews placed by layoutSubviews(). Changes to items come back through itemsChanged().
 */
#include "Platform/ui/controllers/NavigationBar.hpp"

#include <algorithm>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/AppWideTint.hpp"
#include "Platform/ui/internal/BarItemDrawing.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

// Kept free at both ends of the bar, by the buttons and by a title with no buttons beside it.
constexpr double edgeGap = 8;
// Between the title and the items beside it.
constexpr double TitleItemGap = 8;
// The back button's room for its arrow, which is drawn from 4 to 12 within it; the back title
// starts at its end.
constexpr double chevronWidth = 20;
// The bar's side margins unless set; the large title starts at the left one.
constexpr double barSideMargin = 16;

using ui_detail::barItemFont;
using ui_detail::barItemTitle;
using ui_detail::barItemWidth;
using ui_detail::barTextWidth;

Font titleFont() { return Font::systemFont(17, FontWeight::Semibold); }
Font largeTitleFont() { return Font::systemFont(34, FontWeight::Bold); }

// One tint shared by all bars. It is never freed, so a bar destroyed during static destruction can
// still call forget().
ui_detail::AppWideTint& navigationBarsTint() {
    static auto* tint = new ui_detail::AppWideTint;
    return *tint;
}

}  // namespace

// adopt() is paired with forget() in the destructor. largeTitleMargin_ starts equal to the left
// margin, so the first layout does not ask for a redraw on its account.
NavigationBar::NavigationBar() {
    setFrame({0, 0, 0, DefaultHeight});
    setLayoutMargins({8, barSideMargin, 8, barSideMargin});
    largeTitleMargin_ = barSideMargin;
    navigationBarsTint().adopt(*this);
}

// Others may hold the items longer than the bar lives, so their handlers are taken off here.
NavigationBar::~NavigationBar() {
    navigationBarsTint().forget(*this);
    for (auto& item : items_) item->setChangeHandler(nullptr);
}

std::optional<Color> NavigationBar::appearanceTintColor() { return navigationBarsTint().color(); }
void NavigationBar::setAppearanceTintColor(std::optional<Color> color) { navigationBarsTint().set(color); }

// The old items lose their handlers before the new ones get theirs; the other way round, an item
// in both lists would end up without one. The bar must already be owned by a shared_ptr, so this
// cannot run from the constructor.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    for (auto& item : items_) item->setChangeHandler(nullptr);
    items_ = std::move(items);
    // Weak, because the bar owns the items: a strong pointer in their handlers would keep the bar
    // alive in a cycle.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    for (auto& item : items_)
        item->setChangeHandler([weak] {
            if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->itemsChanged();
        });
    itemsChanged();
}

void NavigationBar::itemsChanged() {
    setNeedsLayout();
    setNeedsDisplay();  // the top item's appearance may have changed
    if (auto parent = superview()) parent->setNeedsLayout();  // the height may change
}

void NavigationBar::setPrefersLargeTitles(bool prefers) {
    prefersLargeTitles_ = prefers;
    itemsChanged();
}

// Walks the stack from the bottom, and the last item that is not Automatic decides; the Automatic
// ones above it inherit its choice. Never then Automatic gives no large title, Never then Always
// gives one, and a stack of Automatic items shows it.
bool NavigationBar::showsLargeTitle() const {
    if (!prefersLargeTitles_ || items_.empty()) return false;
    bool shown = true;
    for (auto& item : items_) {
        auto mode = item->largeTitleDisplayMode();
        if (mode != NavigationItem::LargeTitleDisplayMode::Automatic)
            shown = mode == NavigationItem::LargeTitleDisplayMode::Always;
    }
    return shown;
}

// The first match wins: compact height, then the scroll edge while the large title shows, then the
// top item's own, then the bar's standard. An item's own appearance therefore does not override
// the first two.
const NavigationBarAppearance& NavigationBar::currentAppearance() const {
    if (traitCollection().verticalSizeClass == SizeClass::Compact && compact_) return *compact_;
    if (showsLargeTitle() && scrollEdge_) return *scrollEdge_;
    if (auto top = topItem(); top && top->standardAppearance()) return *top->standardAppearance();
    return standard_;
}

// No value means no back button; an empty string means the arrow alone. Left items take the back
// button's place unless the top item says they supplement it. The code relies on a back item
// implying a top item.
std::optional<std::string> NavigationBar::backButtonTitle() const {
    auto top = topItem();
    auto back = backItem();
    if (!back || (!top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton())) return std::nullopt;
    switch (back->backButtonDisplayMode()) {
        case NavigationItem::BackButtonDisplayMode::Minimal: return std::string();
        case NavigationItem::BackButtonDisplayMode::Generic: return std::string("Back");
        case NavigationItem::BackButtonDisplayMode::Default: break;
    }
    // The back item's own back title comes first, then its title, then "Back".
    if (back->backButtonTitle()) return *back->backButtonTitle();
    return back->title().value_or("Back");
}

// Frames lie in the top row, DefaultHeight tall, and a null item marks the back button. In a bar
// 320 wide, an arrow alone takes 8 to 28 and a left item 40 wide follows at 28 to 68. Right items
// 40 and 30 wide are placed inwards from 312: the first at 272 to 312, the second at 242 to 272.
std::vector<NavigationBar::Slot> NavigationBar::slots() const {
    std::vector<Slot> slots;
    auto top = topItem();
    if (!top) return slots;
    double row = DefaultHeight;
    double x = edgeGap;
    if (auto back = backButtonTitle()) {
        double width = chevronWidth + (back->empty() ? 0 : barTextWidth(*back, barItemFont(false)) + ui_detail::BarItemPadding);
        slots.push_back({nullptr, {x, 0, width, row}, *back});
        x += width;
    }
    for (auto& item : top->leftBarButtonItems()) {
        double width = barItemWidth(*item);
        slots.push_back({item, {x, 0, width, row}, barItemTitle(*item)});
        x += width;
    }
    double right = bounds().width() - edgeGap;
    for (auto& item : top->rightBarButtonItems()) {  // the first is the outermost
        double width = barItemWidth(*item);
        right -= width;
        slots.push_back({item, {right, 0, width, row}, barItemTitle(*item)});
    }
    return slots;
}

// The title is centred on the bar, and moves only as far as the buttons force it. In a bar 320
// wide with a left button ending at 100, the room runs from 108 to 312. A title 120 wide would be
// centred at 100 and is pushed to 108; one 240 wide exceeds the room of 204, so it gets all of it
// and is marked as truncated.
std::optional<NavigationBar::TitlePlacement> NavigationBar::titlePlacement() const {
    auto top = topItem();
    if (!top || top->titleView() || showsLargeTitle()) return std::nullopt;
    std::string title = top->title().value_or("");
    if (title.empty()) return std::nullopt;
    const double width = bounds().width();
    double left = edgeGap, right = width - edgeGap;
    for (const auto& slot : slots()) {
        // A slot belongs to the side its middle lies on, whichever list it came from; one exactly
        // in the middle counts as right.
        if (slot.frame.midX() < width / 2) left = std::max(left, slot.frame.maxX() + TitleItemGap);
        else right = std::min(right, slot.frame.minX() - TitleItemGap);
    }
    // Buttons that meet or overlap leave a room of 0 rather than a negative width.
    const double room = std::max(0.0, right - left);
    Size size = ui_detail::barTextLayout(title, titleFont(), std::nullopt).size();
    if (size.width <= room) {
        double x = std::clamp(width / 2 - size.width / 2, left, right - size.width);
        return TitlePlacement{{x, (DefaultHeight - size.height) / 2, size.width, size.height}, false};
    }
    return TitlePlacement{{left, (DefaultHeight - size.height) / 2, room, size.height}, true};
}

// Centred in the strip under the button row. LargeTitleHeight is measured from the bar's top, so
// DefaultHeight is taken off to get the strip's own height.
std::optional<Rect> NavigationBar::largeTitleFrame() const {
    auto top = topItem();
    if (!top || !showsLargeTitle()) return std::nullopt;
    std::string title = top->title().value_or("");
    if (title.empty()) return std::nullopt;
    Size size = ui_detail::barTextLayout(title, largeTitleFont(), std::nullopt).size();
    return Rect{layoutMargins().left, DefaultHeight + (LargeTitleHeight - DefaultHeight - size.height) / 2, size.width,
                size.height};
}

// A width of 0 or less means the bar's present width; the height asked for is ignored.
Size NavigationBar::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : bounds().width(), barHeight()};
}

// Custom views and the title view are the bar's subviews, placed where their items sit.
void NavigationBar::layoutSubviews() {
    // A margin set since the last pass moves the large title (setLayoutMargins lays out again).
    if (double margin = layoutMargins().left; margin != largeTitleMargin_) {
        largeTitleMargin_ = margin;
        // The large title is painted, not a subview, so moving it takes a redraw as well as a
        // layout.
        setNeedsDisplay();
    }
    std::vector<std::shared_ptr<View>> wanted;
    for (auto& slot : slots())
        if (slot.item && slot.item->customView()) {
            auto view = slot.item->customView();
            Size size = view->frame().size;
            // The view keeps its own size and is centred in its slot: in a slot from 28 to 68, a
            // view 30 wide starts at 33.
            view->setFrame({slot.frame.midX() - size.width / 2, (DefaultHeight - size.height) / 2, size.width, size.height});
            wanted.push_back(view);
        }
    // Centred on the whole bar without regard to the buttons, unlike a text title. It gives way to
    // the large title.
    if (auto top = topItem(); top && top->titleView() && !showsLargeTitle()) {
        auto view = top->titleView();
        Size size = view->frame().size;
        view->setFrame({(bounds().width() - size.width) / 2, (DefaultHeight - size.height) / 2, size.width, size.height});
        wanted.push_back(view);
    }
    if (auto field = itemSearchField()) {
        field->setFrame({0, barHeight() - searchFieldHeight(), bounds().width(), searchFieldHeight()});
        wanted.push_back(field);
    }
    // Views no longer wanted are taken out, but only while they are still this bar's subviews: one
    // that has since moved to another parent must stay there.
    for (auto& view : shownViews_)
        if (std::find(wanted.begin(), wanted.end(), view) == wanted.end() && view->superview().get() == this)
            view->removeFromSuperview();
    // Views already in the bar are not added again, so a repeated layout pass leaves the subviews
    // as they are.
    for (auto& view : wanted)
        if (view->superview().get() != this) addSubview(view);
    shownViews_ = std::move(wanted);
}

void NavigationBar::draw(GraphicsContext& context, const Rect&) {
    const auto& appearance = currentAppearance();
    Rect b = bounds();
    context.setFillColor(appearance.resolvedBackground());
    // A bar at the top of its container (under the status bar) takes its background up to the
    // container's top edge, behind the status bar.
    double above = frame().minY();
    // With the bar at y 20 under an inset of 20, the fill starts at -20 in the bar's own
    // coordinates, outside its bounds. The extra 0.5 allows for rounding; a bar placed lower than
    // the inset fills only itself.
    auto parent = superview();
    if (parent && above > 0 && above <= parent->safeAreaInsets().top + 0.5)
        context.fillRect({b.minX(), b.minY() - above, b.width(), b.height() + above});
    else
        context.fillRect(b);
    if (auto shadow = appearance.resolvedShadow()) {
        // One device pixel, as 0.5 at a scale of 2, along the inside of the bottom edge.
        double line = 1 / std::max(1.0, context.scale());
        context.setFillColor(*shadow);
        context.fillRect({0, b.height() - line, b.width(), line});
    }
    Color tint = tintColor();
    // The appearance's title colour goes to the button items only; the back button below keeps the
    // tint.
    const Color itemColor = appearance.buttonAppearance && appearance.buttonAppearance->normalTitleColor
                                ? *appearance.buttonAppearance->normalTitleColor
                                : tint;
    for (auto& slot : slots()) {
        if (!slot.item) {  // the back button: a chevron, then its title
            Path chevron;
            double midY = slot.frame.midY();
            chevron.moveTo({slot.frame.minX() + 12, midY - 10});
            chevron.lineTo({slot.frame.minX() + 4, midY});
            chevron.lineTo({slot.frame.minX() + 12, midY + 10});
            context.setStrokeColor(tint);
            context.setLineWidth(2.5);
            context.strokePath(chevron);
            if (!slot.title.empty())
                ui_detail::drawBarText(context, slot.title, barItemFont(false), tint,
                            {slot.frame.minX() + chevronWidth, 0, slot.frame.width() - chevronWidth, slot.frame.height()});
            continue;
        }
        ui_detail::drawBarItem(context, *slot.item, slot.frame, itemColor);
    }
    auto top = topItem();
    if (!top) return;
    std::string title = top->title().value_or("");
    // At most one of the two placements has a value, since titlePlacement() gives none while the
    // large title shows. Both give none for an empty title.
    if (auto large = largeTitleFrame()) {
        auto layout = ui_detail::barTextLayout(title, largeTitleFont(), SystemColor::label());
        context.drawTextLayout(layout, large->origin);
    } else if (auto placement = titlePlacement()) {
        TextAttributes attributes;
        attributes.font = titleFont();
        attributes.foregroundColor = SystemColor::label();
        TextLayoutOptions options;
        options.maximumLines = 1;
        // The half point of slack keeps a title measured at exactly this width from being
        // truncated by rounding.
        options.width = placement->frame.width() + 0.5;
        options.lineBreakMode = LineBreakMode::TruncateTail;
        context.drawTextLayout(TextLayout(AttributedString(title, attributes), options), placement->frame.origin);
    }
}

// Adds words for what the bar shows, and nothing when it has no items. A button is named by its
// system item, else as "custom", else by its quoted title, as in left=[custom, fixedSpace
// disabled].
void NavigationBar::describeInto(DescribeNode& node) const {
    auto top = topItem();
    if (!top) return;
    if (auto title = top->title()) node.text = *title;
    if (showsLargeTitle()) node.addWord("large");
    if (auto back = backButtonTitle()) node.addWord("back=" + DescribeNode::quoted(*back));
    auto list = [](const NavigationItem::Items& items) {
        std::string out = "[";
        for (auto& item : items) {
            // Longer than the opening bracket means an item has been written, so a comma is due.
            if (out.size() > 1) out += ", ";
            std::string name = !item->systemItemName().empty() ? std::string(item->systemItemName())
                               : item->customView()             ? std::string("custom")
                                                                : DescribeNode::quoted(barItemTitle(*item));
            out += name + (item->isEnabled() ? "" : " disabled");
        }
        return out + "]";
    };
    if (!top->leftBarButtonItems().empty()) node.addWord("left=" + list(top->leftBarButtonItems()));
    if (!top->rightBarButtonItems().empty()) node.addWord("right=" + list(top->rightBarButtonItems()));
}

void NavigationBar::touchesBegan(const TouchSet&, const Event&) {}

// Only the first touch counts, and where it ends decides, wherever it began. The first slot that
// contains it takes the tap, even if its item then refuses to send. The slots are a fresh list
// that holds its items, so an action may replace the bar's items while this runs.
void NavigationBar::touchesEnded(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    Point at = touches.front()->locationInView(this);
    for (auto& slot : slots()) {
        if (!slot.frame.contains(at)) continue;
        if (!slot.item) {
            if (back_) back_();
        } else {
            slot.item->send(&event);
        }
        return;
    }
}

}  // namespace platform
