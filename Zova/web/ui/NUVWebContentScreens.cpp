/*
 * Keeps the hooks through which the web handlers reach screens of other libraries. Each accessor
 * owns its hook as a function-local static and returns a reference, so whoever installs a factory
 * and whoever calls it meet at the same object. The hooks last as long as the program, and
 * resetForTesting empties them through the same accessors.
 */
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

platform::Hook<NUVWebContentScreens::MakeAssetDetailPager>& NUVWebContentScreens::assetDetailPagerHook() {
    // Built on the first call, so a factory can be installed at any point of startup without
    // depending on the order in which static objects are constructed.
    static platform::Hook<MakeAssetDetailPager> hook;
    return hook;
}

// Feedback and the open-in menu.

platform::Hook<NUVWebContentScreens::SendFeedback>& NUVWebContentScreens::feedbackHook() {
    static platform::Hook<SendFeedback> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::PresentOpenInMenu>& NUVWebContentScreens::openInMenuHook() {
    static platform::Hook<PresentOpenInMenu> hook;
    return hook;
}

// end of feedback and open-in

// The leaderboard detail screens.

platform::Hook<NUVWebContentScreens::MakeLeaderboardDetail>& NUVWebContentScreens::leaderboardDetailHook() {
    static platform::Hook<MakeLeaderboardDetail> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::MakePageLeaderboardDetail>& NUVWebContentScreens::pageLeaderboardDetailHook() {
    static platform::Hook<MakePageLeaderboardDetail> hook;
    return hook;
}

// end of leaderboards

// The upload screens.

platform::Hook<NUVWebContentScreens::MakeUploadTerms>& NUVWebContentScreens::uploadTermsHook() {
    static platform::Hook<MakeUploadTerms> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::MakeUploadOptions>& NUVWebContentScreens::uploadOptionsHook() {
    static platform::Hook<MakeUploadOptions> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::MakeUploadCompose>& NUVWebContentScreens::uploadComposeHook() {
    static platform::Hook<MakeUploadCompose> hook;
    return hook;
}

platform::Hook<NUVWebContentScreens::MakeUploadAttachments>& NUVWebContentScreens::uploadAttachmentsHook() {
    static platform::Hook<MakeUploadAttachments> hook;
    return hook;
}

// end of upload

void NUVWebContentScreens::resetForTesting() {
    // A factory left installed by one test would still answer in the next. A hook added to this
    // class needs its own reset here.
    assetDetailPagerHook().reset();
    // feedback and open-in
    feedbackHook().reset();
    openInMenuHook().reset();

    // leaderboards
    leaderboardDetailHook().reset();
    pageLeaderboardDetailHook().reset();

    // upload
    uploadTermsHook().reset();
    uploadOptionsHook().reset();
    uploadComposeHook().reset();
    uploadAttachmentsHook().reset();

}

}  // namespace zova
