#pragma once
// The bar of tabs along the bottom of a tab bar controller: one button per item, laid out in equal
// widths, the selected one marked, badges at each item's top right. A tap on an item asks the
// delegate whether to select it (also when it is already selected), then selects it and tells the
// delegate. Main thread only.
//
// Capture points: TabBar::delegateCapture() after a delegate is set (with the new one, which may
// be none); TabBar::didSelectItemCapture() after the delegate's own did-select, with the item.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class Button;
class Label;
class TabBarDelegate;
class TabBarItem;

class TabBar : public View {
public:
    // Above the bottom safe-area inset.
    static constexpr double Height = 49;
    // Items stacked (icon above title) in compact width, side by side in regular width; a badge
    // sits at its icon's top trailing corner.
    bool laysItemsSideBySide() const;

    TabBar();
    ~TabBar() override;
    std::string_view className() const override { return "TabStrip"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
    // Selects without asking the delegate.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

    // App-wide: the tint every tab bar takes (its selected item's colour), those alive now and
    // those made later (a bar's own tint set afterwards stands until the next app-wide change).
    static std::optional<Color> appearanceTintColor();
    static void setAppearanceTintColor(std::optional<Color> color);
    void tintColorDidChange() override;

    std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarDelegate>& delegate);
    static CapturePoint<TabBarDelegate*>& delegateCapture();
    static CapturePoint<TabBarItem*>& didSelectItemCapture();

    // The item's button (what a finger taps), none for an item the bar does not show.
    std::shared_ptr<Button> buttonFor(const TabBarItem& item) const;
    // The label that draws the item's badge (hidden without one).
    std::shared_ptr<Label> badgeFor(const TabBarItem& item) const;
    // What a tap on the item's button does.
    void userSelected(const std::shared_ptr<TabBarItem>& item);

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void describeInto(DescribeNode& node) const override;

private:
    double badgeWidth(std::size_t index) const;
    void refresh();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<Label>> badges_;
    std::weak_ptr<TabBarItem> selected_;
    std::weak_ptr<TabBarDelegate> delegate_;
};

}  // namespace platform
