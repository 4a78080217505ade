/*
 * Shows a row of tabs as buttons with badge labels and turns taps into selection. items_, buttons_
 * and badges_ run in parallel, index i in each belonging to the same tab, so setItems() rebuilds
 * them together. Changes to an item, the selection or the horizontal size class lead to refresh(),
 * which copies item state into the views and requests the layout that layoutSubviews() does. A tap
 * passes through userSelected(), where the delegate may refuse it; setSelectedItem() neither asks
 * nor tells the delegate.
 */
#include "Platform/ui/controllers/TabBar.hpp"

#include <algorithm>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controllers/TabBarDelegate.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/internal/AppWideTint.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {
constexpr double BadgeHeight = 18;
// Stacked items (compact width): a small title under the icon; side by side (regular width): a
// larger title beside it.
constexpr double StackedTitleSize = 10, SideBySideTitleSize = 13;
constexpr double StackedSpacing = 2, SideBySideSpacing = 6;
// The badge's leading edge this far before the icon's trailing edge, its middle at the icon's top.
constexpr double BadgeOverlap = 6;
}

namespace {

ui_detail::AppWideTint& tabBarsTint() {
    // Created on first use and not deleted, so a bar destroyed late in program exit can still call
    // forget() on it.
    static auto* tint = new ui_detail::AppWideTint;
    return *tint;
}

}  // namespace

TabBar::TabBar() {
    setBackgroundColor(Color::dynamic(Color(0.97, 0.97, 0.97), Color::fromHex(0x1C1C1E)));
    tabBarsTint().adopt(*this);
}

TabBar::~TabBar() {
    tabBarsTint().forget(*this);
    // Items are shared and may outlive the bar, so they should not keep a handler made for it.
    for (auto& item : items_) item->setChangeHandler({});
}

std::optional<Color> TabBar::appearanceTintColor() { return tabBarsTint().color(); }
void TabBar::setAppearanceTintColor(std::optional<Color> color) { tabBarsTint().set(color); }

void TabBar::tintColorDidChange() {
    for (auto& button : buttons_) button->setTitleColor(tintColor(), ControlState::Selected);
}

CapturePoint<TabBarDelegate*>& TabBar::delegateCapture() {
    static auto* point = new CapturePoint<TabBarDelegate*>("TabBar.setDelegate");
    return *point;
}

CapturePoint<TabBarItem*>& TabBar::didSelectItemCapture() {
    static auto* point = new CapturePoint<TabBarItem*>("TabBar.didSelectItem");
    return *point;
}

void TabBar::setDelegate(const std::shared_ptr<TabBarDelegate>& delegate) {
    ui_detail::requireMainThread("TabBar::setDelegate");
    delegate_ = delegate;
    delegateCapture().notify(*this, delegate.get());
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    ui_detail::requireMainThread("TabBar::setItems");
    // The old handlers go before the new list is walked: an item present in both lists gets a
    // fresh handler below, which clearing afterwards would wipe out.
    for (auto& item : items_) item->setChangeHandler({});
    for (auto& button : buttons_) button->removeFromSuperview();
    for (auto& badge : badges_) badge->removeFromSuperview();
    buttons_.clear();
    badges_.clear();
    items_ = std::move(items);
    std::weak_ptr<TabBar> weakSelf = std::static_pointer_cast<TabBar>(shared_from_this());
    for (auto& item : items_) {
        auto button = std::make_shared<Button>();
        button->setTitleColor(Color::gray());
        button->setTitleColor(tintColor(), ControlState::Selected);
        // The bar keeps the button and the item keeps its change handler, so both lambdas hold
        // weak pointers to avoid cycles.
        std::weak_ptr<TabBarItem> weakItem = item;
        button->addTarget(nullptr, Action("tabBarItemTapped", [weakSelf, weakItem](Object*, const Event*) {
                              auto self = weakSelf.lock();
                              auto tapped = weakItem.lock();
                              if (self && tapped) self->userSelected(tapped);
                          }),
                          ControlEvent::TouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
        auto badge = std::make_shared<Label>();
        badge->setBackgroundColor(Color::red());
        badge->setTextColor(Color::white());
        badge->setTextAlignment(TextAlignment::Center);
        badge->layer()->setCornerRadius(BadgeHeight / 2);
        badge->setClipsToBounds(true);
        addSubview(badge);
        badges_.push_back(badge);
        item->setChangeHandler([weakSelf] {
            if (auto self = weakSelf.lock()) self->refresh();
        });
    }
    // The selection survives if its item is in the new list too; otherwise it is cleared and no
    // other tab is picked.
    if (auto selected = selectedItem(); !selected || std::find(items_.begin(), items_.end(), selected) == items_.end())
        selected_.reset();
    refresh();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    // With null or an item that is not in the bar, no button shows as selected.
    selected_ = item;
    refresh();
}

std::shared_ptr<Button> TabBar::buttonFor(const TabBarItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return buttons_[i];
    return nullptr;
}

std::shared_ptr<Label> TabBar::badgeFor(const TabBarItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return badges_[i];
    return nullptr;
}

void TabBar::userSelected(const std::shared_ptr<TabBarItem>& item) {
    ui_detail::requireMainThread("TabBar::userSelected");
    // The local references keep the bar and its delegate alive through the callbacks. A refusal
    // stops everything, including the capture notice. Tapping the tab that is already selected
    // takes the same path, so the delegate hears of that as well.
    auto self = shared_from_this();
    auto delegate = this->delegate();
    if (delegate && !delegate->tabBarShouldSelectItem(*this, *item)) return;
    setSelectedItem(item);
    if (delegate) delegate->tabBarDidSelectItem(*this, *item);
    didSelectItemCapture().notify(*this, item.get());
}

void TabBar::refresh() {
    auto selected = selectedItem();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = *items_[i];
        buttons_[i]->setTitle(item.title());
        buttons_[i]->setImage(items_[i] == selected && item.selectedImage() ? item.selectedImage() : item.image());
        buttons_[i]->setSelected(items_[i] == selected);
        buttons_[i]->setAccessibilityLabel(item.title());
        // The text has to be set before the spacing is worked out, as badgeWidth() measures the
        // label.
        badges_[i]->setText(item.badgeValue());
        badges_[i]->setHidden(!item.badgeValue());
        bool sideBySide = laysItemsSideBySide();
        buttons_[i]->titleLabel()->setFont(Font::systemFont(sideBySide ? SideBySideTitleSize : StackedTitleSize, FontWeight::Medium));
        // Side by side, a badge at the icon's corner would cover the title: the title starts past it.
        double spacing = StackedSpacing;
        // The badge starts 6 before the icon's trailing edge, so a 30-wide one reaches 24 past it;
        // a spacing of 30 - 6 + 2 = 26 starts the title 2 beyond the badge.
        if (sideBySide)
            spacing = item.badgeValue() ? std::max(SideBySideSpacing, badgeWidth(i) - BadgeOverlap + 2) : SideBySideSpacing;
        buttons_[i]->setImagePlacement(sideBySide ? Button::ImagePlacement::Leading : Button::ImagePlacement::Top, spacing);
    }
    setNeedsLayout();
}

double TabBar::badgeWidth(std::size_t index) const {
    // The text gets 10 of padding, and the result is at least the height: text 6 wide gives 18, a
    // circle, and text 20 wide gives 30.
    return std::max(BadgeHeight, badges_[index]->sizeThatFits({200, BadgeHeight}).width + 10);
}

void TabBar::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    if (previous.horizontalSizeClass != traitCollection().horizontalSizeClass) refresh();
}

bool TabBar::laysItemsSideBySide() const { return traitCollection().horizontalSizeClass == SizeClass::Regular; }

void TabBar::layoutSubviews() {
    // Also keeps the division below from dividing by zero.
    if (items_.empty()) return;
    bool rtl = effectiveLayoutDirection() == TraitLayoutDirection::RightToLeft;
    double width = bounds().width() / double(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& button = buttons_[i];
        // Right to left mirrors the places but not the indices: of three items in a 300-wide bar,
        // item 0 sits at x 200.
        std::size_t at = rtl ? items_.size() - 1 - i : i;
        button->setFrame({width * double(at), 0, width, Height});
        // The icon and title frames are read just below, so the button must have laid out its
        // content at the new size first.
        button->layoutIfNeeded();
        double badgeWidth = this->badgeWidth(i);
        // At the icon's top trailing corner (the title's when there is no icon), inside the bar.
        auto icon = button->currentImage() ? std::static_pointer_cast<View>(button->imageView())
                                           : std::static_pointer_cast<View>(button->titleLabel());
        Rect corner = icon->convertRect(icon->bounds(), this);
        double x = rtl ? corner.minX() + BadgeOverlap - badgeWidth : corner.maxX() - BadgeOverlap;
        // Keeps the badge inside the bar: at 375 wide, a 30-wide badge starts no further than 345.
        // The inner max keeps the upper limit from falling below 0 in a bar narrower than the
        // badge, as std::clamp requires ordered limits.
        x = std::clamp(x, 0.0, std::max(0.0, bounds().width() - badgeWidth));
        // The badge is centred on the icon's top but not above the bar: an icon at y 6 would give
        // 6 - 9 = -3, so it is placed at 0.
        double y = std::max(0.0, corner.minY() - BadgeHeight / 2);
        badges_[i]->setFrame({x, y, badgeWidth, BadgeHeight});
    }
}

void TabBar::describeInto(DescribeNode& node) const { node.coversSubviews = true; }

}  // namespace platform
