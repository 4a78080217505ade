#pragma once
// "/zova/refreshchapters/": asks the hosting screen to load its chapters again, when it can.

#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class ViewController;
}

namespace zova {

class NUVChapterRefreshHandler : public NUVContentRequestHandler {
public:
    // Calls refreshChapters when the controller adopts NUVChapterRefreshProtocol; else nothing.
    static void handleChapterRefreshInContainingViewController(
        const std::shared_ptr<platform::ViewController>& containingViewController);
};

}  // namespace zova
