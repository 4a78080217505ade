/*
 * Builds a fresh bar of buttons for each show and drops it on hide. showMenu asks the responder
 * chain which items apply, puts the bar in the window, measures and places it, and stores bar_ and
 * shown_ last, for the other methods to read. Button taps and calls from code meet in chooseItem.
 * Visibility is worked out on demand, because the bar can hide itself during layout without
 * telling the menu.
 */
#include "Platform/ui/presentations/EditMenu.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/ApplicationOwned.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

constexpr const char* editMenuKey = "platform.ui.editMenu";
constexpr double editMenuPadding = 12;
constexpr double editMenuRadius = 8;

Color editMenuBackground() { return Color::dynamic(Color::withWhite(0.16, 0.96), Color::withWhite(0.3, 0.96)); }

}  // namespace

// The bar: one button per shown item with a hairline between them.
struct EditMenu::Bar : public View {
    std::string_view className() const override { return "EditMenu"; }

    // Weak, so the menu does not keep the view alive; once the view is gone the menu counts as
    // hidden.
    std::weak_ptr<View> source;
    // The window's size at the show. layoutSubviews compares against it, since the bar's position
    // was worked out for that size alone.
    Size shownIn;
    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<std::shared_ptr<View>> separators;

    void layoutSubviews() override {
        // A rotation or a resize while it is up hides it, as does its view leaving the window.
        auto from = source.lock();
        if (!window() || !from || from->window() != window() || window()->bounds().size != shownIn) setHidden(true);
        double x = 0;
        double line = traitCollection().displayScale > 0 ? 1 / traitCollection().displayScale : 0.5;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (i) {
                // Separator i - 1 stands before button i, so there is one separator fewer than
                // buttons and the first button has none.
                separators[i - 1]->setFrame({x, 0, line, bounds().height()});
                x += line;
            }
            double w = buttonWidth(*buttons[i]);
            buttons[i]->setFrame({x, 0, w, bounds().height()});
            x += w;
        }
    }
    // The title's width rounded up to a whole point, plus padding on both sides: a title 30.2 wide
    // gives 31 + 24 = 55.
    static double buttonWidth(Button& button) {
        return std::ceil(button.titleLabel()->sizeThatFits({0, 0}).width) + 2 * editMenuPadding;
    }
    // Sets the buttons' fonts as well as measuring, so it must run before the bar is laid out:
    // layoutSubviews takes its widths from the same labels. The height follows the text but is at
    // least 36: size 15 gives 35.5, rounded up to 36, and size 21 gives 43.3, rounded up to 44.
    Size contentSize(const TraitCollection& traits) {
        double size = textSize(TextStyle::Subheadline, traits.preferredContentSizeCategory);
        double width = 0;
        double line = traits.displayScale > 0 ? 1 / traits.displayScale : 0.5;
        for (auto& button : buttons) {
            button->titleLabel()->setFont(Font::systemFont(size));
            width += buttonWidth(*button);
        }
        width += line * double(separators.size());
        return {width, std::max(36.0, std::ceil(size * 1.3 + 16))};
    }
    void describeInto(DescribeNode& node) const override {
        std::string items = "items=[";
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (i) items += ",";
            items += DescribeNode::quoted(buttons[i]->currentTitle().value_or(""));
        }
        node.addWord(items + "]");
        node.coversSubviews = true;
    }
};

EditMenu& EditMenu::shared() {
    ui_detail::requireMainThread("EditMenu::shared");
    if (auto menu = ui_detail::applicationOwned<EditMenu>(editMenuKey)) return *menu;
    // Created on first use and never deleted, so references to it stay valid until the process
    // ends.
    static EditMenu* process = new EditMenu();
    return *process;
}

EditMenu::EditMenu() = default;

EditMenu::~EditMenu() {
    // The window holds the bar too, and its button actions capture this menu, so the bar must not
    // stay on screen after the menu is gone.
    if (bar_) bar_->removeFromSuperview();
}

bool EditMenu::isMenuVisible() const {
    if (!bar_ || !bar_->window() || bar_->isHidden()) return false;
    // The source view is checked here as well as in the bar's layout, so the answer is right even
    // before the next layout pass.
    auto source = bar_->source.lock();
    return source && source->window() == bar_->window();
}

std::vector<EditMenu::Item> EditMenu::shownItems() const { return isMenuVisible() ? shown_ : std::vector<Item>{}; }

std::shared_ptr<View> EditMenu::barView() const { return isMenuVisible() ? bar_ : nullptr; }

void EditMenu::showMenu(const std::shared_ptr<View>& view, Rect rect) {
    ui_detail::requireMainThread("EditMenu::showMenu");
    if (isMenuVisible()) return;
    // A bar that hid itself is still in its window and in bar_; this clears it before a new one is
    // made.
    hideMenu();
    auto window = view ? view->window() : nullptr;
    auto first = Responder::currentFirstResponder();
    if (!window || !first) return;
    auto bar = std::make_shared<Bar>();
    auto chainCan = [&](const std::string& action) {
        // Walks from the first responder upwards and stops at the first yes. The new bar is passed
        // as the sender, which is why it is made before the items are known.
        for (auto r = first; r; r = r->nextResponder())
            if (r->canPerformAction(action, bar.get())) return true;
        return false;
    };
    std::vector<Item> offered;
    if (chainCan(CopyAction)) offered.push_back({CopyTitle, CopyAction});
    for (auto& item : items_)
        if (chainCan(item.action)) offered.push_back(item);
    if (offered.empty()) return;

    bar->source = view;
    bar->shownIn = window->bounds().size;
    bar->setBackgroundColor(editMenuBackground());
    bar->layer()->setCornerRadius(editMenuRadius);
    bar->setClipsToBounds(true);
    bar->layer()->setShadowColor(Color::black());
    bar->layer()->setShadowOpacity(0.2f);
    bar->layer()->setShadowRadius(6);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (i) {
            auto separator = std::make_shared<View>();
            separator->setBackgroundColor(Color::withWhite(1, 0.3));
            separator->setUserInteractionEnabled(false);
            bar->addSubview(separator);
            bar->separators.push_back(separator);
        }
        auto button = std::make_shared<Button>(Button::Type::Custom);
        button->setTitle(offered[i].title);
        button->setTitleColor(Color::white());
        button->setTitleColor(Color::withWhite(1, 0.5), ControlState::Highlighted);
        // The title is captured by value, because offered is moved into shown_ at the end of this
        // method.
        button->addTarget(nullptr, Action("editMenuItemTapped", [this, title = offered[i].title](Object*, const Event*) {
            (void)chooseItem(title);
        }), ControlEvent::TouchUpInside);
        bar->addSubview(button);
        bar->buttons.push_back(button);
    }
    // The bar joins the window before it is measured, so that its traits, and with them the text
    // size and hairline width, are those of the window.
    window->addSubview(bar);
    Size size = bar->contentSize(bar->traitCollection());
    Rect at = view->convertRect(rect, nullptr);
    Rect area = window->bounds().insetBy(window->safeAreaInsets()).insetBy(PopoverPresentationController::ScreenMargin,
                                                                           PopoverPresentationController::ScreenMargin);
    size.width = std::min(size.width, std::max(0.0, area.width()));
    // Centres the bar on the rect, then keeps it in the area: with an area from 10 to 310, a bar
    // 100 wide over a midpoint of 30 would start at -20 and is moved to 10. The inner max keeps
    // the upper limit from falling below the lower one, which std::clamp requires.
    double x = std::clamp(at.midX() - size.width / 2, area.minX(), std::max(area.minX(), area.maxX() - size.width));
    double y = at.minY() - Gap - size.height;
    // With a rect from y 100 to 120 and a bar 36 high, y is 100 - 8 - 36 = 56; if the area starts
    // at 60 the bar goes below instead, at 128.
    if (y < area.minY()) y = at.maxY() + Gap;
    bar->setFrame({x, y, size.width, size.height});
    bar->layoutIfNeeded();
    bar_ = bar;
    shown_ = std::move(offered);
}

void EditMenu::hideMenu() {
    if (bar_) bar_->removeFromSuperview();
    bar_.reset();
    shown_.clear();
}

bool EditMenu::chooseItem(std::string_view title) {
    ui_detail::requireMainThread("EditMenu::chooseItem");
    if (!isMenuVisible()) return false;
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Item& item) { return item.title == title; });
    if (it == shown_.end()) return false;
    // The action name and the bar are kept in locals because hideMenu clears shown_, which ends
    // the iterator's validity, and resets bar_, while the bar is still needed as the sender.
    std::string action = it->action;
    auto bar = bar_;
    hideMenu();
    // The result is dropped: true means that an item was chosen, not that a responder handled it.
    if (auto app = Application::shared()) (void)app->sendAction(Action(action), nullptr, bar.get(), nullptr);
    return true;
}

std::shared_ptr<Button> EditMenu::buttonFor(std::string_view title) const {
    if (!isMenuVisible()) return nullptr;
    for (auto& button : bar_->buttons)
        if (button->currentTitle() == title) return button;
    return nullptr;
}

}  // namespace platform
