/*
 * Shows a menu's actions as rows on a card, inside a view that covers the whole window and so
 * receives the touches beside the card. Opening first closes the menu that is up, then fetches the
 * actions, adds the view to the window and builds the rows. Layout styles, measures and places
 * everything again at each pass, so text size and window changes are followed. A tapped row goes
 * through choose, which closes the menu before it runs the action.
 */
#include "Platform/ui/presentations/MenuView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/BarItemPlace.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

constexpr double menuRowPadding = 16;
constexpr double menuSymbolWidth = 28;
// Symbols grow with the text up to this size, leaving the title room at the largest sizes.
constexpr double menuSymbolLargest = 28;

double symbolSize(const TraitCollection& traits) {
    return std::min(textSize(TextStyle::Body, traits.preferredContentSizeCategory), menuSymbolLargest);
}

// The menu last opened. Being weak, the slot does not keep a view alive after the window lets go
// of it; current also asks isOpen, as someone else may still hold a closed view.
std::weak_ptr<MenuView>& openMenuSlot() {
    static std::weak_ptr<MenuView> slot;
    return slot;
}

// One action's row: the title, and the symbol at the trailing end.
class MenuRow : public Control {
public:
    // The row refers to its menu weakly, since the menu holds its rows and a strong pointer back
    // would keep both alive for good.
    MenuRow(std::shared_ptr<MenuAction> action, std::weak_ptr<MenuView> menu) : action_(std::move(action)), menu_(std::move(menu)) {
        title_ = std::make_shared<Label>();
        title_->setText(action_->title());
        title_->setNumberOfLines(0);
        addSubview(title_);
        symbol_ = std::make_shared<ImageView>();
        addSubview(symbol_);
        setEnabled(!action_->isDisabled());
    }
    std::string_view className() const override { return "MenuItem"; }

    const std::shared_ptr<MenuAction>& action() const { return action_; }
    Color color() const {
        if (action_->isDisabled()) return SystemColor::tertiaryLabel();
        return action_->isDestructive() ? SystemColor::systemRed() : SystemColor::label();
    }
    // Sets the font, image and symbol width that naturalWidth and heightFor measure with, so it
    // has to run before them.
    void style(const TraitCollection& traits) {
        title_->setFont(Font::systemFont(textSize(TextStyle::Body, traits.preferredContentSizeCategory)));
        title_->setTextColor(color());
        std::shared_ptr<Image> image;
        if (!action_->symbolName().empty())
            image = systemImageNamed(action_->symbolName(), SymbolConfiguration::withPointSize(symbolSize(traits)),
                                     traits.displayScale > 0 ? traits.displayScale : 2);
        // Without a symbol name, or when no image is found, this clears the image; the column then
        // keeps its smallest width of 28.
        symbol_->setImage(image);
        // The column grows with the symbol at the larger text sizes.
        symbolWidth_ = std::max(menuSymbolWidth, image ? std::ceil(image->size().width) : 0.0);
        symbol_->setTintColor(color());
        symbol_->setContentMode(ContentMode::Center);
    }
    double naturalWidth() const {
        // Three paddings: before the title, between title and symbol, and after the symbol. A
        // title 100 wide with a 28 symbol column needs 100 + 48 + 28 = 176, and titleWidth turns
        // 176 back into 100.
        return std::ceil(title_->sizeThatFits({0, 0}).width) + 3 * menuRowPadding + symbolWidth_;
    }
    double heightFor(double width, double body) const {
        double text = title_->sizeThatFits({titleWidth(width), 0}).height;
        // The tallest of three: 44, one line of body text with its margins, and the wrapped title
        // with its margins. Body size 17 gives 44.1, rounded up to 45; size 14 gives only 41, so
        // 44 holds.
        return std::max(std::max(44.0, std::ceil(body * 1.3 + 22)), std::ceil(text + 22));
    }
    void layoutSubviews() override {
        Rect b = bounds();
        title_->setFrame({menuRowPadding, 0, titleWidth(b.width()), b.height()});
        symbol_->setFrame({b.width() - menuRowPadding - symbolWidth_, 0, symbolWidth_, b.height()});
    }
    void setHighlighted(bool highlighted) override {
        Control::setHighlighted(highlighted);
        // No colour at all when not highlighted, so the card's background shows through.
        setBackgroundColor(highlighted ? std::optional<Color>(SystemColor::systemGray4()) : std::nullopt);
    }
    std::optional<std::string> accessibilityLabel() const override { return action_->title(); }
    std::uint64_t accessibilityTraits() const override { return Control::accessibilityTraits() | AccessibilityTrait::Button; }
    void describeInto(DescribeNode& node) const override {
        node.text = action_->title();
        node.impliedTraits = AccessibilityTrait::Button;
        node.coversSubviews = true;
        if (!action_->symbolName().empty()) node.addWord("symbol=" + DescribeNode::quoted(action_->symbolName()));
        if (action_->isDestructive()) node.addWord("destructive");
        if (action_->isDisabled()) node.addWord("disabled");
    }

protected:
    void touchEndedInside(const Touch*, const Event*) override {
        // The lock also keeps the menu alive while choose takes it out of the window.
        if (auto menu = menu_.lock()) (void)menu->choose(action_);
    }

private:
    std::shared_ptr<MenuAction> action_;
    std::weak_ptr<MenuView> menu_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<ImageView> symbol_;
    double symbolWidth_ = menuSymbolWidth;

    // Never negative, even when the row is narrower than its paddings and symbol.
    double titleWidth(double width) const { return std::max(0.0, width - 3 * menuRowPadding - symbolWidth_); }
};

// Takes the touches that miss a row, so that they do not close the menu.
class MenuCard : public View {
public:
    std::string_view className() const override { return "View"; }
    void touchesEnded(const TouchSet&, const Event&) override {}
};

}  // namespace

void MenuAction::perform() {
    // Calling an empty std::function would throw, so an action without a handler does nothing.
    if (isDisabled() || !handler_) return;
    handler_(*this);
}

const Menu::Actions& Menu::actionsForOpening() {
    // A deferred menu replaces its stored list here, and actions() then returns this list until
    // the next opening. A menu with fixed actions returns the same list each time.
    if (builder_) actions_ = builder_();
    return actions_;
}

MenuView::MenuView(std::shared_ptr<Menu> menu) : menu_(std::move(menu)) {
    setAccessibilityViewIsModal(true);
    // The view follows the window's size, so it goes on covering the window after a rotation or
    // resize.
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    card_ = std::make_shared<MenuCard>();
    card_->setBackgroundColor(SystemColor::secondarySystemBackground());
    card_->layer()->setCornerRadius(CornerRadius);
    card_->setClipsToBounds(true);
    card_->layer()->setShadowColor(Color::black());
    card_->layer()->setShadowOpacity(0.2f);
    card_->layer()->setShadowRadius(12);
    card_->layer()->setShadowOffset({0, 4});
    addSubview(card_);
}

std::shared_ptr<MenuView> MenuView::current() {
    auto open = openMenuSlot().lock();
    return open && open->isOpen() ? open : nullptr;
}

std::shared_ptr<MenuView> MenuView::open(const std::shared_ptr<Menu>& menu, const std::shared_ptr<View>& anchorView,
                                         std::optional<Rect> anchor) {
    ui_detail::requireMainThread("MenuView::open");
    // Comes before the checks below, so an open that fails or has no actions to show still closes
    // the menu that was up.
    if (auto other = current()) other->close();
    if (!menu || !anchorView) return nullptr;
    auto window = anchorView->window();
    if (!window) return nullptr;
    auto view = std::make_shared<MenuView>(menu);
    // The actions are fetched once per opening, which runs a deferred menu's builder; rows and
    // choose then work from this one list.
    view->actions_ = menu->actionsForOpening();
    if (view->actions_.empty()) return nullptr;
    view->anchorView_ = anchorView;
    view->anchor_ = anchor.value_or(anchorView->bounds());
    view->setFrame(window->bounds());
    window->addSubview(view);
    // Rows are built here and not in the constructor, because shared_from_this works only once a
    // shared_ptr owns the view.
    view->build();
    view->layoutIfNeeded();
    openMenuSlot() = view;
    return view;
}

std::shared_ptr<MenuView> MenuView::open(const std::shared_ptr<Menu>& menu, const BarButtonItem& item) {
    auto place = ui_detail::findBarItem(item);
    if (!place) {
        // An item with no place on screen closes the open menu too, as the other overload does
        // when it fails.
        if (auto other = current()) other->close();
        return nullptr;
    }
    return open(menu, place->view, place->rect);
}

void MenuView::build() {
    std::weak_ptr<MenuView> weak = std::static_pointer_cast<MenuView>(shared_from_this());
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i) {
            auto separator = std::make_shared<View>();
            separator->setBackgroundColor(SystemColor::separator());
            separator->setUserInteractionEnabled(false);
            card_->addSubview(separator);
            separators_.push_back(separator);
        }
        auto row = std::make_shared<MenuRow>(actions_[i], weak);
        card_->addSubview(row);
        rows_.push_back(row);
    }
}

void MenuView::close() {
    // Only the view in the slot clears it, so closing an older view leaves a newer menu's entry
    // alone.
    if (openMenuSlot().lock().get() == this) openMenuSlot().reset();
    removeFromSuperview();
}

bool MenuView::choose(const std::shared_ptr<MenuAction>& action) {
    ui_detail::requireMainThread("MenuView::choose");
    if (!action || action->isDisabled() || !isOpen()) return false;
    // Compared by pointer: only an action of this opening counts, not an equal-looking one from
    // another build of a deferred menu.
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return false;
    // Holds the view across close, which may drop the window's reference to it. The action
    // parameter can refer to a member of one of this view's rows, so they must last until perform
    // returns.
    auto self = shared_from_this();
    // The menu is gone before the handler runs, so a handler that opens another menu does not have
    // it closed afterwards.
    close();
    action->perform();
    return true;
}

std::shared_ptr<Control> MenuView::rowFor(std::string_view title) const {
    for (auto& row : rows_)
        if (static_cast<MenuRow&>(*row).action()->title() == title) return row;
    return nullptr;
}

void MenuView::layoutSubviews() {
    const auto& traits = traitCollection();
    double body = textSize(TextStyle::Body, traits.preferredContentSizeCategory);
    // The minimum width grows with the text but does not shrink: body size 34 doubles it, while 17
    // or less leaves it as it is.
    double scale = std::max(1.0, body / 17);
    Rect area = bounds().insetBy(safeAreaInsets()).insetBy(PopoverPresentationController::ScreenMargin,
                                                            PopoverPresentationController::ScreenMargin);
    double width = MinimumWidth * scale;
    for (auto& row : rows_) {
        auto& r = static_cast<MenuRow&>(*row);
        r.style(traits);
        width = std::max(width, r.naturalWidth());
    }
    // The width is settled before any height is taken, as a narrower row can wrap its title onto
    // more lines.
    width = std::min(width, std::max(0.0, area.width()));
    double line = traits.displayScale > 0 ? 1 / traits.displayScale : 0.5;
    std::vector<double> heights;
    double height = 0;
    for (auto& row : rows_) heights.push_back(static_cast<MenuRow&>(*row).heightFor(width, body));
    for (double h : heights) height += h;
    height += line * double(separators_.size());

    auto anchorView = anchorView_.lock();
    // If the anchor view has gone or has moved to another window, an empty rect in the middle of
    // this view stands in for it.
    Rect anchor = anchorView && anchorView->window() == window() ? anchorView->convertRect(anchor_, this)
                                                                 : Rect{bounds().midX(), bounds().midY(), 0, 0};
    auto placement = PopoverPlacement::place(anchor, {width, height}, PopoverArrow::Up | PopoverArrow::Down, area);
    Rect frame = placement.frame;
    // The placement leaves room for an arrow; a menu has none.
    double pull = PopoverPlacement::ArrowHeight - Gap;
    // An up arrow means that the card lies below its anchor, so it moves up towards it; a down
    // arrow is the reverse. Either way the arrow's height is exchanged for Gap.
    if (placement.arrow == PopoverArrow::Up) frame.origin.y -= pull;
    else if (placement.arrow == PopoverArrow::Down) frame.origin.y += pull;
    card_->setFrame(frame);
    // In the card's own coordinates, hence the origin at 0, 0; set at each layout because it
    // depends on the card's size.
    card_->layer()->setShadowPath(Path::roundedRect({0, 0, frame.width(), frame.height()}, CornerRadius));

    double y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i) {
            // Rows and hairlines take the placed frame's width, which comes from the placement,
            // not the width asked for.
            separators_[i - 1]->setFrame({0, y, frame.width(), line});
            y += line;
        }
        rows_[i]->setFrame({0, y, frame.width(), heights[i]});
        y += heights[i];
    }
}

// Reached by touches that end outside the card, since this view fills the window.
void MenuView::touchesEnded(const TouchSet&, const Event&) { close(); }

void MenuView::describeInto(DescribeNode& node) const {
    if (!menu_->title().empty()) node.text = menu_->title();
}

}  // namespace platform
