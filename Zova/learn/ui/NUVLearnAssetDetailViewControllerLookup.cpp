// The pager opened with nothing but asset ids: the learner's assets are refreshed from the back end
// behind a loading overlay, then looked up in the store; and the page image of an asset.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using LookupUser = NUVLearnAssetUserData;
using LookupMeta = NUVLearnAssetMetaData;

// Compared with the stored resource type text in assetIDsFetchRequest. These two types are listed
// by themselves; a request for anything else leaves both of them out.
constexpr const char* LookupCourseType = "COURSE";
constexpr const char* LookupRecommendationType = "RECOMMENDATION";

// Hands out the store's own pointer by reference. It can be null, so localAssetsByAssetIDs tests
// it before fetching; fetchLocalAssets uses it unchecked because its handler runs only after that
// test has passed.
const std::shared_ptr<platform::ManagedObjectContext>& lookupMainContext() {
    return NUVLearnPersistentService::store().mainObjectContext();
}

}  // namespace

// Only builds the request, without touching the store. An id matches an asset either as its own id
// or as its principal id: with ids {7}, both the asset 7 and an asset whose principal is 7 are
// found, provided they belong to the learner.
platform::FetchRequest NUVLearnAssetDetailViewController::assetIDsFetchRequest(std::int64_t learnerID,
                                                                               const std::vector<std::int64_t>& assetIDs,
                                                                               const std::optional<std::string>& resourceType,
                                                                               bool trainingMode) {
    const auto principal = LookupUser::metaDataKey / LookupMeta::principalAssetIDKey;
    const auto type = LookupUser::metaDataKey / LookupMeta::resourceAssetTypeKey;
    platform::Where<LookupUser> where =
        LookupUser::learnerIDKey == learnerID && (platform::in(LookupUser::assetIDKey, assetIDs) || platform::in(principal, assetIDs));
    // Outside training mode no condition is added, so assets visible in training come along with
    // the rest.
    if (trainingMode) where = where && (LookupUser::metaDataKey / LookupMeta::visibleInTrainingModeKey == true);
    // With "COURSE" the result holds only courses. With no type, or with one such as "VIDEO", it
    // holds everything that is neither course nor recommendation; "VIDEO" does not narrow it to
    // videos. An empty optional equals neither constant, so the dereference below happens only
    // with a value.
    if (resourceType == LookupCourseType || resourceType == LookupRecommendationType)
        where = where && (type == *resourceType);
    else
        where = where && (type != std::string(LookupCourseType) && type != std::string(LookupRecommendationType));
    platform::Fetch<LookupUser> request(where);
    // Newest publication first. The modification time settles equal publication times, and the
    // title settles what is still equal, also descending, so Z comes before A.
    request.sortedBy((LookupUser::metaDataKey / LookupMeta::publishedTimestampKey).descending(),
                     (LookupUser::metaDataKey / LookupMeta::modifiedTimestampKey).descending(),
                     (LookupUser::metaDataKey / LookupMeta::titleKey).descending());
    return request;
}

// Puts up the overlay, refreshes, then looks the ids up locally. The ids are not sent to the back
// end: the service gets only the two handlers, and the ids serve the lookup afterwards. If the
// pager is gone by the time an answer arrives, neither success nor failure is called.
void NUVLearnAssetDetailViewController::remoteAssetsByAssetIDs(const std::optional<std::vector<std::int64_t>>& assetIDs,
                                                               std::function<void()> success, std::function<void()> failure) {
    createLoadingView();
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    // The refresh answers on the store's background queue; the lookup reads the main context.
    auto lookUp = [weak, assetIDs, success, failure] {
        auto pager = weak.lock();
        if (!pager) return;
        pager->fetchLocalAssets(assetIDs, success, [failure](const std::optional<platform::Error>&) {
            if (failure) failure();
        });
    };
    NUVLearnNetworkService::fetchAssetsSuccess(
        [lookUp] { platform::DispatchQueue::main()->async(lookUp); },
        [weak, lookUp, failure](const platform::Error& error) {
            // Assets that arrived but partly failed to save are still looked up.
            const bool saved = error.domain == NUVLearnNetworkService::SaveErrorDomain;
            platform::Log::info("learn", "the assets' refresh failed: " + error.localizedDescription());
            // Whether the error was a save error is settled before the hop, so only a flag crosses
            // to the main queue. A save error leads to the same lookup as a success, and that
            // lookup may still end in failure; other errors call failure directly.
            platform::DispatchQueue::main()->async([weak, lookUp, failure, saved] {
                if (weak.expired()) return;
                if (saved) return lookUp();
                if (failure) failure();
            });
        });
}

// Turns a request that is known to find something into the pager's results controller. The
// controller is set before success runs, so the callback can already read the new assets. The
// whole chain is synchronous: one of the callbacks has run by the time this returns, unless it was
// empty.
void NUVLearnAssetDetailViewController::fetchLocalAssets(const std::optional<std::vector<std::int64_t>>& assetIDs,
                                                         std::function<void()> success, LookupFailure failure) {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    localAssetsByAssetIDs(
        assetIDs,
        [weak, success](const platform::FetchRequest& request) {
            auto pager = weak.lock();
            if (!pager) return;
            pager->setFetchedResultsController(platform::FetchedResultsController::make(request, lookupMainContext()));
            if (success) success();
        },
        [failure](const std::optional<platform::Error>& error) {
            if (failure) failure(error);
        });
}

// Works out the ids, the learner and the context, and tries the request once so that success is
// called only when there is at least one asset. It passes on the request, not the assets found.
// The error given to failure has a value only when the fetch itself failed; missing ids, no
// learner, no context and no matches all arrive as an empty optional.
void NUVLearnAssetDetailViewController::localAssetsByAssetIDs(const std::optional<std::vector<std::int64_t>>& assetIDs,
                                                              std::function<void(const platform::FetchRequest&)> success,
                                                              LookupFailure failure) {
    // Capturing by reference works because this closure is called only before the method returns;
    // it must not be handed to anything asynchronous.
    auto fail = [&failure](const std::optional<platform::Error>& error) {
        if (failure) failure(error);
    };
    // Given ids win over the linked tokens, which are consulted only when the optional is empty.
    // An empty list counts as given and does not fall back to the tokens.
    std::optional<std::vector<std::int64_t>> ids = assetIDs;
    if (!ids) ids = NUVLearnPersistentService::fetchAssetIDsForToken(linkedAssetTokens_.value_or(std::vector<std::string>{}));
    // Neither ids nor tokens that name anything: no assets, as for an empty result.
    if (!ids) return fail(std::nullopt);
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::info("learn", "learnerID is nil");
        return fail(std::nullopt);
    }
    const auto& context = lookupMainContext();
    if (!context) return fail(std::nullopt);
    platform::FetchRequest request =
        assetIDsFetchRequest(*learnerID, *ids, resourceType_, NUVAppSession::sharedSession().isTrainingMode());
    platform::Error error;
    auto found = context->fetch(request, &error);
    // A failed fetch and an empty result are kept apart here: the first passes its error on, the
    // second passes none.
    if (!found) return fail(error);
    if (found->empty()) return fail(std::nullopt);
    if (success) success(request);
}

// Puts the pager into its loading state: buttons off, grid and bottom bar hidden, overlay pinned
// in place. The buttons are enabled again by removeLoadingViewCompletion, not by hideLoadingView,
// and neither of them shows the grid again.
void NUVLearnAssetDetailViewController::createLoadingView() {
    for (const auto& button : {downloadButton_, trashButton_, favoriteButton_})
        if (button) button->setEnabled(false);
    navigationItem()->setRightBarButtonItem(nullptr);

    // Never empty: an overlay taken away before a layout pass placed it would be a zero-size tree
    // that its own margins cannot fit. Before the view has a size, the screen's.
    platform::Rect frame = view()->bounds();
    if (frame.size.width <= 0 || frame.size.height <= 0) {
        auto application = platform::Application::shared();
        if (application) frame.size = application->profile().screenSizeIn(application->interfaceOrientation());
    }
    loadingView_ = NUVLoadingOverlayView::initWithFrame(frame);
    loadingView_->setTitle(std::nullopt);
    loading_ = true;
    if (auto grid = collectionView()) grid->setHidden(true);
    if (auto bar = toolBar()) bar->setHidden(true);

    auto root = view();
    const bool tablet = NUVDeviceAdditions::isTavix();
    auto bar = customNavigationToolbar();
    // The phone's bar is cut down to the back button while loading, so the learner can still
    // leave. addBackButton only fills leftButtonItem_; setting the items is what makes it appear.
    if (!tablet) {
        addBackButton();
        if (bar && leftButtonItem_) bar->setItems({leftButtonItem_});
        // The root gets the overlay's colour too, because the layout below leaves a margin around
        // the overlay where the root shows through.
        loadingView_->setBackgroundColor(NUVColorAdditions::contentUnavailableBackgroundColor());
        root->setBackgroundColor(NUVColorAdditions::contentUnavailableBackgroundColor());
    } else {
        loadingView_->setBackgroundColor(platform::Color::white());
        root->setBackgroundColor(platform::Color::white());
    }

    loadingView_->startAnimating();
    // Must be off before the constraints are activated, or the frame given above would be turned
    // into constraints of its own that conflict with them. The overlay also has to be a subview by
    // then, since the constraints tie it to the root.
    loadingView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(loadingView_);
    const std::map<std::string, std::shared_ptr<platform::View>> views{{"loadingView", loadingView_}};
    auto constraints = platform::VisualFormat::constraints("H:|-[loadingView]-|", platform::FormatOptions::None, {}, views);
    // On a phone with its own toolbar the overlay runs from the bar's bottom edge to the safe
    // area's, so the back button stays uncovered. In the other cases it fills the root's height
    // within the standard margins.
    if (!tablet && bar) {
        // The safe area's leading and trailing pins would fight the format's edges; the format wins.
        auto safeArea = root->safeAreaLayoutGuide();
        constraints.push_back(loadingView_->topAnchor().constraintEqualTo(bar->bottomAnchor()));
        constraints.push_back(loadingView_->bottomAnchor().constraintEqualTo(safeArea->bottomAnchor()));
    } else {
        auto vertical = platform::VisualFormat::constraints("V:|-[loadingView]-|", platform::FormatOptions::None, {}, views);
        constraints.insert(constraints.end(), vertical.begin(), vertical.end());
    }
    platform::LayoutConstraint::activate(constraints);
    // Kept so that the removal can deactivate exactly this set.
    loadingViewConstraints_ = std::move(constraints);
}

// Undoes the overlay's layout before taking it out of the tree. It may be called with no overlay
// up: the list is then empty, the pointer test skips the view, and loading_ ends false either way.
void NUVLearnAssetDetailViewController::removeLoadingViewFromPager() {
    platform::LayoutConstraint::deactivate(loadingViewConstraints_);
    loadingViewConstraints_.clear();
    if (loadingView_ && loadingView_->superview()) loadingView_->removeFromSuperview();
    loading_ = false;
}

// The animation changes nothing itself; what counts is its end handler. That takes the overlay
// down, enables the buttons and calls completion last, so completion finds the pager out of its
// loading state. If the pager is gone, completion is dropped.
void NUVLearnAssetDetailViewController::removeLoadingViewCompletion(std::function<void()> completion) {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    platform::View::animate(
        LoadingViewRemovalDuration, [] {},
        [weak, completion = std::move(completion)](bool) {
            auto pager = weak.lock();
            if (!pager) return;
            pager->removeLoadingViewFromPager();
            if (pager->downloadButton_) pager->downloadButton_->setEnabled(true);
            if (pager->trashButton_) pager->trashButton_->setEnabled(true);
            pager->resetFavoriteButton();
            if (completion) completion();
        });
}

// The immediate way out, without animation or callback. The bottom bar stays hidden and the
// buttons keep the disabled state from createLoadingView.
void NUVLearnAssetDetailViewController::hideLoadingView() {
    removeLoadingViewFromPager();
    if (auto bar = toolBar()) bar->setHidden(true);
}

// Gives a path relative to the store's root, choosing the landscape variant on the tablet. Nothing
// here checks that the picture exists.
std::optional<std::string> NUVLearnAssetDetailViewController::assetImagePath(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    const bool tablet = NUVDeviceAdditions::isTavix();
    // A program's task or sublevel shows its recommendation's picture, whatever the asset.
    const auto& program = taskInfo_ ? taskInfo_ : sublevelInfo_;
    if (program) {
        auto recommendationID = NUVJSONFields::integerOrDecimalTextOf((*program)["recommendationID"]);
        // Inside a program there is no falling back to the asset's own picture: without a usable
        // recommendation id there is no path at all.
        if (!recommendationID) return std::nullopt;
        return NUVPersistentService::relativeLearnAssetImagePathForType(
            tablet ? NUVAssetImageTypeProgramEntityLandscape : NUVAssetImageTypeProgramEntityPortrait, *recommendationID);
    }
    if (!asset || !asset->assetID()) return std::nullopt;
    return NUVPersistentService::relativeLearnAssetImagePathForType(tablet ? NUVAssetImageTypeLandscape : NUVAssetImageTypeAsset,
                                                                    *asset->assetID());
}

}  // namespace zova
