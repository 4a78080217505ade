#pragma once
// The Discover tab's screen: so far an empty list of content under the localized title.
// Its title shows large in the navigation bar. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class GridView;
}

namespace zova {

class DiscoverViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.DISCOVER.TAB.TITLE";

    DiscoverViewController();
    std::string_view className() const override { return "DiscoverViewController"; }

    void viewDidLoad() override;
    // The screen's list (its view is loaded first).
    std::shared_ptr<platform::GridView> collectionView();

private:
    std::shared_ptr<platform::GridView> collectionView_;
};

}  // namespace zova
