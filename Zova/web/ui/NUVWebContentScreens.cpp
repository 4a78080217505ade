#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

platform::Hook<NUVWebContentScreens::MakeBrowser>& NUVWebContentScreens::browserHook() {
    static platform::Hook<MakeBrowser> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::MakePDFScreen>& NUVWebContentScreens::pdfScreenHook() {
    static platform::Hook<MakePDFScreen> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::MakeAssetDetailPager>& NUVWebContentScreens::assetDetailPagerHook() {
    static platform::Hook<MakeAssetDetailPager> hook;
    return hook;
}

// Feedback and the open-in menu.

// end of feedback and open-in

// The leaderboard detail screens.

// end of leaderboards

// The upload screens.

// end of upload

void NUVWebContentScreens::resetForTesting() {
    browserHook().reset();
    pdfScreenHook().reset();
    assetDetailPagerHook().reset();
    // feedback and open-in

    // leaderboards

    // upload

}

}  // namespace zova
