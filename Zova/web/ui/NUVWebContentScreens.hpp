#pragma once
// The screens the bridge's handlers open belong to libraries above this one: each is reached
// through a hook the shell installs (tests install factories of their own). A factory only makes
// the screen from what it is given; the handler tints, presents or pushes it. With no factory
// installed, or when it makes nothing, the handler logs one line under "web" and shows nothing.
// Deep links go through DeepLinkRouting::routeLinkHook (Zova/kit), which the shell installs.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Hook.hpp"

namespace platform {
class InAppBrowserController;
class NavigationController;
class ViewController;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVWebContentScreens {
public:
    using LearnAsset = std::shared_ptr<NUVLearnAssetUserData>;
    using Communication = std::shared_ptr<NUVCommunicationAssetUserData>;

    // What the asset detail pager is made with.
    struct AssetDetailPager {
        std::vector<std::string> assetIDs;
        std::int64_t communicationIndex = 0;
        bool communicationLinkedAsset = false;
        bool shouldAnimatePaginationHint = false;
    };

    // The in-app browser on a web address (http or https), for the asset or communication shown.
    using MakeBrowser = std::shared_ptr<platform::InAppBrowserController>(const platform::URL& url,
                                                                          const LearnAsset& learnAsset,
                                                                          const Communication& communication);
    static platform::Hook<MakeBrowser>& browserHook();

    // The PDF screen: a navigation controller whose top screen, the PDF player, already holds the
    // file address and the communication (when given) or else the learn asset.
    using MakePDFScreen = std::shared_ptr<platform::NavigationController>(const platform::URL& fileURL,
                                                                          const LearnAsset& learnAsset,
                                                                          const Communication& communication);
    static platform::Hook<MakePDFScreen>& pdfScreenHook();

    using MakeAssetDetailPager = std::shared_ptr<platform::ViewController>(const AssetDetailPager& pager);
    static platform::Hook<MakeAssetDetailPager>& assetDetailPagerHook();

    // Feedback and the open-in menu (page errors, file links).

    // end of feedback and open-in

    // The leaderboard detail screens.

    // end of leaderboards

    // The upload screens.

    // end of upload

    // Uninstalls every factory above (tests).
    static void resetForTesting();
};

}  // namespace zova
