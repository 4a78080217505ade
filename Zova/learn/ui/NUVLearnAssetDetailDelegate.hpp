#pragma once
// What an asset page needs of the pager that shows it. The pager implements both; a page holds
// neither strongly. Main thread only.

#include <memory>

namespace platform {
class View;
}

namespace zova {

class NUVLearnAssetUserData;

// The pager, as the page's rating row sees it: a rated asset becomes the current page.
class NUVLearnAssetDetailDelegate {
public:
    virtual ~NUVLearnAssetDetailDelegate() = default;
    virtual void markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) = 0;
};

// The pager's own navigation bar on phones. A page finds it as the next responder of its
// collection view's superview and ties its table's top to the bar's bottom; without one the table
// keeps its own top.
class NUVLearnAssetDetailCustomBarHolder {
public:
    virtual ~NUVLearnAssetDetailCustomBarHolder() = default;
    virtual std::shared_ptr<platform::View> customNavigationBar() const = 0;
};

}  // namespace zova
