#pragma once
// An in-app link in web content (resources, profile, collections, leaderboard, spotlight,
// program): handed to the deep-link router as a link the learner followed, not a cold launch.

#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class NavigationController;
struct URLRequest;
class WebView;
}  // namespace platform

namespace zova {

class NUVNavigationRequestHandler : public NUVContentRequestHandler {
public:
    static void handleNavigationRequest(const platform::URLRequest& request,
                                        const std::shared_ptr<platform::WebView>& webView,
                                        const std::shared_ptr<platform::NavigationController>& navigationController);
};

}  // namespace zova
