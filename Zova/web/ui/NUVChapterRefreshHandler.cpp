/*
 * Finds out by a runtime cast whether the hosting screen can reload its chapters, and asks it to;
 * a null controller fails the cast too.
 */
#include "Zova/web/ui/NUVChapterRefreshHandler.hpp"

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/web/ui/NUVChapterRefreshProtocol.hpp"

namespace zova {

void NUVChapterRefreshHandler::handleChapterRefreshInContainingViewController(
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    if (auto* refreshing = dynamic_cast<NUVChapterRefreshProtocol*>(containingViewController.get()))
        refreshing->refreshChapters();
}

}  // namespace zova
