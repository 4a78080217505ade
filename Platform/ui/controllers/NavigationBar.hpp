#pragma once
// The bar at the top of a navigation controller: it shows the top item of its stack of navigation
// items (title or title view, left and right bar button items) and the back button to the item
// below, and draws them itself. 44 points tall, 96 with the large title shown (prefersLargeTitles
// and the top item's display mode, Automatic following the item below; the root's shows it), its
// text starting at the bar's left layout margin (16 points unless set). The
// look comes from the standard appearance, the scroll-edge one while the large title shows and
// the compact one in a compact height, when they are set. Taps on the back button go to the back
// handler, taps on an item send its action. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class NavigationItem;
class BarButtonItem;

class NavigationBar : public View {
public:
    static constexpr double DefaultHeight = 44;
    static constexpr double LargeTitleHeight = 96;

    NavigationBar();
    ~NavigationBar() override;
    std::string_view className() const override { return "NavigationBar"; }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }

    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    bool showsLargeTitle() const;
    double barHeight() const { return (showsLargeTitle() ? LargeTitleHeight : DefaultHeight) + searchFieldHeight(); }
    // The top item's search field, shown under the title (none while its search presents it).
    std::shared_ptr<View> itemSearchField() const;
    double searchFieldHeight() const;

    const NavigationBarAppearance& standardAppearance() const { return standard_; }
    void setStandardAppearance(NavigationBarAppearance appearance) { standard_ = appearance; setNeedsDisplay(); }
    const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const { return scrollEdge_; }
    void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance) { scrollEdge_ = appearance; setNeedsDisplay(); }
    const std::optional<NavigationBarAppearance>& compactAppearance() const { return compact_; }
    void setCompactAppearance(std::optional<NavigationBarAppearance> appearance) { compact_ = appearance; setNeedsDisplay(); }
    // The one in use now.
    const NavigationBarAppearance& currentAppearance() const;

    // App-wide: the tint every navigation bar takes, those alive now and those made later (a
    // bar's own tint set afterwards stands until the next app-wide change).
    static std::optional<Color> appearanceTintColor();
    static void setAppearanceTintColor(std::optional<Color> color);

    // The back button's title as shown (empty for the minimal mode or without a back button).
    std::optional<std::string> backButtonTitle() const;
    // Where each shown item sits, in the bar's coordinates (the back button as none).
    struct Slot {
        std::shared_ptr<BarButtonItem> item;
        Rect frame;
        std::string title;
    };
    std::vector<Slot> slots() const;
    // Where the plain title is drawn: centred on the bar while it fits between the items, else
    // moved into the room they leave, else cut with "…" to that room. None without a title.
    struct TitlePlacement {
        Rect frame;
        bool truncated = false;
    };
    std::optional<TitlePlacement> titlePlacement() const;
    // Where the large title is drawn: from the left layout margin, in the lower part of the bar.
    // None while the large title does not show or there is no title.
    std::optional<Rect> largeTitleFrame() const;

    void setBackHandler(std::function<void()> handler) { back_ = std::move(handler); }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    void itemsChanged();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::shared_ptr<View>> shownViews_;
    bool prefersLargeTitles_ = false;
    NavigationBarAppearance standard_;
    std::optional<NavigationBarAppearance> scrollEdge_, compact_;
    std::function<void()> back_;
    // The left margin the large title was last laid out at: a new margin redraws it.
    double largeTitleMargin_ = 0;
};

}  // namespace platform
