#pragma once
// What a controller shows in a navigation bar while it is on top: a title (the controller's own
// when none is set) or a title view, the left and right items (the left ones replace the back
// button unless they supplement it), the back button that leads to it (its title and display
// mode), whether it shows the large title, and its own standard bar appearance, which the bar uses
// in place of its standard one while this item is on top. The bar showing it hears each change.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/core/Object.hpp"

namespace platform {

class BarButtonItem;
class SearchController;
class View;

class NavigationItem : public Object {
public:
    enum class BackButtonDisplayMode { Default, Generic, Minimal };
    enum class LargeTitleDisplayMode { Automatic, Always, Never };
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    std::string_view className() const override { return "NavigationItem"; }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items);
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items);
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool leftItemsSupplementBackButton() const { return supplement_; }
    void setLeftItemsSupplementBackButton(bool supplement);
    // The back button's title on the item pushed above this one (its title when none is set).
    const std::optional<std::string>& backButtonTitle() const { return backTitle_; }
    void setBackButtonTitle(std::optional<std::string> title);
    BackButtonDisplayMode backButtonDisplayMode() const { return backMode_; }
    void setBackButtonDisplayMode(BackButtonDisplayMode mode);
    LargeTitleDisplayMode largeTitleDisplayMode() const { return largeMode_; }
    void setLargeTitleDisplayMode(LargeTitleDisplayMode mode);

    const std::optional<NavigationBarAppearance>& standardAppearance() const { return standardAppearance_; }
    void setStandardAppearance(std::optional<NavigationBarAppearance> appearance);

    void setChangeHandler(std::function<void()> handler);

    // A search field under the title (defined with the search controller, in lists/search).
    std::shared_ptr<SearchController> searchController() const { return searchController_; }
    void setSearchController(std::shared_ptr<SearchController> controller);
    bool hidesSearchBarWhenScrolling() const { return hidesSearchBar_; }
    void setHidesSearchBarWhenScrolling(bool hides);

private:
    void replace(Items& side, Items items);
    void changed() const {
        if (changed_) changed_();
    }

    std::optional<std::string> title_;
    std::shared_ptr<View> titleView_;
    Items left_, right_;
    bool supplement_ = false;
    std::optional<std::string> backTitle_;
    BackButtonDisplayMode backMode_ = BackButtonDisplayMode::Default;
    LargeTitleDisplayMode largeMode_ = LargeTitleDisplayMode::Automatic;
    std::function<void()> changed_;
    std::shared_ptr<SearchController> searchController_;
    bool hidesSearchBar_ = true;
    std::optional<NavigationBarAppearance> standardAppearance_;
};

}  // namespace platform
