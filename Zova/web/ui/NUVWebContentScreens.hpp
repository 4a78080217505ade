#pragma once
// The screens the bridge's handlers open belong to libraries above this one: each is reached
// through a hook the shell installs (tests install factories of their own). The in-app browser
// and the PDF player live beside the handlers, which make them directly. A factory only makes
// the screen from what it is given; the handler tints, presents or pushes it. With no factory
// installed, or when it makes nothing, the handler logs one line under "web" and shows nothing.
// Deep links go through DeepLinkRouting::routeLinkHook (Zova/kit), which the shell installs.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class Image;
class ManagedObjectContext;
class NavigationController;
class ViewController;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;
class NUVLeaderboard;
class NUVLeaderboardPeer;
class NUVUploadLink;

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

    using MakeAssetDetailPager = std::shared_ptr<platform::ViewController>(const AssetDetailPager& pager);
    static platform::Hook<MakeAssetDetailPager>& assetDetailPagerHook();

    // Feedback and the open-in menu (page errors, file links).

    // Opens the feedback screen over what is shown with the screenshot and the content's asset
    // and principal asset IDs (the shell: the root controller's sendFeedbackWithScreenImage).
    // It presents the screen itself, as the root does; nothing when no one is signed in.
    using SendFeedback = void(std::shared_ptr<platform::Image> image, std::optional<std::int64_t> assetID,
                              std::optional<std::int64_t> principalAssetID);
    static platform::Hook<SendFeedback>& feedbackHook();

    // The open-in menu for a downloaded file, presented over presenter: from the anchor rectangle
    // in the presenter's view (a tablet), or from the whole view when there is none (a phone).
    using PresentOpenInMenu = void(const platform::URL& fileURL, const std::optional<platform::Rect>& anchor,
                                   const std::shared_ptr<platform::ViewController>& presenter);
    static platform::Hook<PresentOpenInMenu>& openInMenuHook();

    // end of feedback and open-in

    // The leaderboard detail screens.
    //
    // The detail screen of a stored leaderboard, in grouped style.
    using MakeLeaderboardDetail = std::shared_ptr<platform::ViewController>(const std::shared_ptr<NUVLeaderboard>& leaderboard);
    static platform::Hook<MakeLeaderboardDetail>& leaderboardDetailHook();
    // A leaderboard of a page's own rows: its peers live in the context, which nobody saves and
    // the screen keeps.
    struct PageLeaderboard {
        std::optional<std::string> title;
        std::optional<std::string> overview;
        std::int64_t topSize = 0;
        bool isDetailDataRequested = false;
        std::shared_ptr<platform::ManagedObjectContext> context;
        std::vector<std::shared_ptr<NUVLeaderboardPeer>> peers;
        bool isInList = true;
        std::shared_ptr<NUVLeaderboardPeer> myRank;
        bool isOpenedFromWebContent = true;
        double parentWidth = 0;
    };
    using MakePageLeaderboardDetail = std::shared_ptr<platform::ViewController>(const PageLeaderboard& leaderboard);
    static platform::Hook<MakePageLeaderboardDetail>& pageLeaderboardDetailHook();

    // end of leaderboards

    // The upload screens.

    // Where the learner takes files from, as the attach-source options offer it.
    enum class UploadSource { files, gallery, camera };
    // The upload terms; with buttons the screen closes itself and then calls dismissed with true
    // when the learner agreed, false when they disagreed. Without buttons dismissed never runs.
    using UploadTermsDismissed = std::function<void(bool agreed)>;
    using MakeUploadTerms = std::shared_ptr<platform::ViewController>(bool showBottomButtons,
                                                                      UploadTermsDismissed dismissed);
    static platform::Hook<MakeUploadTerms>& uploadTermsHook();
    // The attach-source options over the stored link (none when it is not stored).
    using UploadSourceSelected = std::function<void(UploadSource source)>;
    using MakeUploadOptions = std::shared_ptr<platform::ViewController>(const std::shared_ptr<NUVUploadLink>& link,
                                                                        UploadSourceSelected selected);
    static platform::Hook<MakeUploadOptions>& uploadOptionsHook();
    // The compose screen reports the link's attachments and the upload's progress when it finishes.
    struct UploadComposeResult {
        std::int64_t numAttachments = 0;
        double uploadProgress = 0;
    };
    struct UploadCompose {
        std::int64_t entityID = 0;
        std::shared_ptr<NUVUploadLink> uploadLink;  // none after a failed details request
        UploadSource preselectedOption = UploadSource::files;
        std::function<void(const UploadComposeResult& result)> completion;
    };
    using MakeUploadCompose = std::shared_ptr<platform::ViewController>(const UploadCompose& compose);
    static platform::Hook<MakeUploadCompose>& uploadComposeHook();
    // The list of the link's attachments; it reports their number when it is about to leave the screen.
    struct UploadAttachments {
        std::shared_ptr<NUVUploadLink> uploadLink;
        std::int64_t noOfAttachments = 0;
        std::function<void(std::int64_t numAttachments)> completion;
    };
    using MakeUploadAttachments = std::shared_ptr<platform::ViewController>(const UploadAttachments& attachments);
    static platform::Hook<MakeUploadAttachments>& uploadAttachmentsHook();

    // end of upload

    // Uninstalls every factory above (tests).
    static void resetForTesting();
};

}  // namespace zova
