#pragma once
// Carries out the short-video pager's menu for the video shown: save, unsave, report an issue and
// share a web link to it. The store changes at once and the server hears through the favourites
// call; a save is confirmed by the saved bezel once the menu has been rebuilt. The pager makes one
// handler per chosen entry; it owns the handler's screen, so the screen is held weakly. Main
// thread only.

#include <memory>

#include "Platform/ui/core/Object.hpp"

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace zova {

class NUVZovaPlusAsset;
class NUVZovaPlusUserRatings;

class ZovaPlusMenuHandler : public platform::Object {
public:
    explicit ZovaPlusMenuHandler(const std::shared_ptr<platform::ViewController>& controller);
    static std::shared_ptr<ZovaPlusMenuHandler> make(const std::shared_ptr<platform::ViewController>& controller);
    std::string_view className() const override { return "ZovaPlusMenuHandler"; }

    std::shared_ptr<platform::ViewController> controller() const { return controller_.lock(); }
    // The pager leaves it empty: every operation takes its item.
    std::shared_ptr<NUVZovaPlusAsset> zovaPlusAsset;

    // Nothing at all for an item without its asset ID, principal asset ID or part number.
    virtual void saveItem(const NUVZovaPlusAsset& item, const std::shared_ptr<NUVZovaPlusUserRatings>& rating);
    virtual void unsaveItem(const NUVZovaPlusAsset& item);
    virtual void reportIssue(const NUVZovaPlusAsset& item);
    // Nothing without a part number or a base deep-link address.
    virtual void shareItemLink(const NUVZovaPlusAsset& item, const std::shared_ptr<platform::View>& anchor);

private:
    void showSavedBezel();

    std::weak_ptr<platform::ViewController> controller_;
};

}  // namespace zova
