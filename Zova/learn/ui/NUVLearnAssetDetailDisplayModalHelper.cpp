/*
 * Sets up an asset pager for a single asset and presents it as a square form sheet. The pager is
 * fully configured before it is presented, and the size it is told matches the preferred size of
 * the sheet. A null answer means that either the pager or a controller to present it on could not
 * be had.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

std::shared_ptr<NUVLearnAssetDetailViewController> NUVLearnAssetDetailDisplayModalHelper::show(
    const std::string& title, std::int64_t /*currentAssetIndex*/, std::int64_t principalCategoryID, std::int64_t assetID,
    const std::shared_ptr<platform::ViewController>& controller) {
    auto pager = NUVLearnAssetDetailViewController::instantiate();
    if (!pager) {
        platform::Log::info("learn", "asset detail modal: no pager screen to show asset " + std::to_string(assetID));
        return nullptr;
    }
    pager->setPrincipalCategoryID(principalCategoryID);
    pager->setCategoryTitle(title);
    pager->setShownAsModalOnTavix(true);
    pager->setTavixModalSquareSize(ModalSquareSize);
    pager->setShouldAnimatePaginationHint(false);
    pager->setCommunicationLinkedAsset(true);
    // The asset and its dependants; the pager starts on the asset whatever index the caller had.
    pager->setAssetIDs(std::vector<std::int64_t>{assetID});
    // Without a type set here, the pager keeps its own setting.
    if (resourceType_) pager->setResourceType(resourceType_);
    pager->setCurrentAssetID(static_cast<std::uint64_t>(assetID));

    using Style = platform::ViewController::ModalPresentationStyle;
    pager->setModalPresentationStyle(Style::FormSheet);
    pager->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::CrossDissolve);
    // Both this and setTavixModalSquareSize take ModalSquareSize, so the pager's idea of its
    // square and the sheet's size change together.
    pager->setPreferredContentSize({ModalSquareSize, ModalSquareSize});

    platform::NotificationCenter::defaultCenter().post(ModalPresentedNotification);

    std::shared_ptr<platform::ViewController> presenter = controller;
    if (presenter) {
        // Remembered weakly, and only for a controller the caller passed. A presenter found by the
        // fallback below is not recorded, so onController() may still answer one from an earlier
        // call.
        onController_ = presenter;
    } else {
        presenter = AppViewControllerHelpers::visibleViewController();
        if (!presenter)
            if (auto window = platform::Window::keyWindow()) presenter = window->rootViewController();
    }
    if (!presenter) {
        platform::Log::info("learn", "asset detail modal: nothing to present asset " + std::to_string(assetID) + " on");
        return nullptr;
    }
    presenter->present(pager, true);
    return pager;
}

}  // namespace zova
