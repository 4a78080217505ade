/*
 * Applies save, like and their opposites by changing a copy of the asset, writing the change to
 * the local store and returning the copy. Save and unsave then send the same record to the server
 * and settle the offline rows once it answers without an error, while like and dislike report
 * metrics events before they write. The asset of the latest action is kept in asset_, which is how
 * the share sheet later gets its link and subject through the item source methods. Feedback is
 * skipped when the weakly held screen or delegate is gone.
 */
#include "Zova/discover/ui/OptionsHandler.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/OptionSelectionDelegate.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using Discover = DiscoverPersistentService;

// Leaves the key out when the ID is unknown: the metrics service reads a 0 as a real ID.
void optionsHandlerSetID(platform::Dictionary& attributes, const char* key, const std::optional<std::int64_t>& id) {
    if (id) attributes.set(key, platform::Value(*id));
}

std::optional<platform::URL> optionsHandlerLinkURL(const std::optional<Asset>& asset) {
    // A missing asset, a missing link and text that does not parse all come out as no URL, so the
    // share sheet gets no item.
    if (!asset || !asset->deepLink) return std::nullopt;
    return platform::URL::parse(*asset->deepLink);
}

}  // namespace

OptionsHandler::OptionsHandler(const std::shared_ptr<platform::ViewController>& controller) : controller_(controller) {}

// share asks for shared_from_this, so a handler has to be owned by a shared pointer; make gives
// that.
std::shared_ptr<OptionsHandler> OptionsHandler::make(const std::shared_ptr<platform::ViewController>& controller) {
    return std::make_shared<OptionsHandler>(controller);
}

const std::vector<std::string>& OptionsHandler::excludedShareActivityTypes() {
    namespace Kind = platform::ActivityType;
    static const std::vector<std::string> excluded{
        Kind::AddToReadingList, Kind::AssignToContact, Kind::MarkupAsPDF,  Kind::OpenInBooks,
        Kind::PostToVimeo,      Kind::PostToWeibo,     Kind::PostToFlickr, Kind::PostToTwitter,
        Kind::PostToFacebook,   Kind::PostToTencentWeibo, Kind::Print,     Kind::SaveToCameraRoll,
    };
    return excluded;
}

SavedAsset OptionsHandler::savedRecord(const Asset& asset) {
    SavedAsset record;
    record.assetType = asset.assetType;
    record.assetID = asset.assetID;
    record.principalAssetID = asset.principalAssetID;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // A negative clock reading is stored as 0, so the timestamp is never below zero.
    record.savedTimestamp = now > 0 ? now : 0;
    record.partNumber = asset.partNumber;
    record.identifier = platform::UUID();
    return record;
}

platform::Dictionary OptionsHandler::metricsAttributes(const Asset& asset) {
    platform::Dictionary attributes;
    // The stored entity's own type picks the keys, not assetType. A null entity, or one of another
    // type, fails all three casts and leaves the dictionary empty.
    if (auto userData = std::dynamic_pointer_cast<NUVLearnAssetUserData>(asset.asset)) {
        if (auto meta = userData->metaData()) {
            optionsHandlerSetID(attributes, "assetID", meta->assetID());
            optionsHandlerSetID(attributes, "principalAssetID", meta->principalAssetID());
        }
    } else if (auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(asset.asset)) {
        if (auto meta = collection->guidedLearningMetaData()) {
            optionsHandlerSetID(attributes, "recommendationID", meta->guidedLearningID());
            optionsHandlerSetID(attributes, "principalRecommendationID", meta->principalID());
        }
    } else if (auto item = std::dynamic_pointer_cast<NUVZovaPlusAsset>(asset.asset)) {
        optionsHandlerSetID(attributes, "assetID", item->assetID());
        optionsHandlerSetID(attributes, "principalAssetID", item->principalAssetID());
        // Events of this kind use the same ID keys as the first branch, so the source type tells
        // them apart.
        attributes.set("sourceType", platform::Value(std::string(assetTypeText(asset.assetType))));
    }
    return attributes;
}

void OptionsHandler::copyLink(const Asset& asset) {
    asset_ = asset;
    if (!asset.deepLink) return;
    // Text that is not a link clears the pasteboard's URL rather than keeping an older one.
    platform::Pasteboard::general().setURL(platform::URL::parse(*asset.deepLink));
}

Asset OptionsHandler::save(const Asset& asset) {
    asset_ = asset;
    Asset result = asset;
    // The mark is flipped rather than set, so the caller must pick save only for an asset that is
    // not saved yet; the options sheet tests isSaved first.
    result.isSaved = !asset.isSaved;
    const SavedAsset record = savedRecord(asset);
    Discover::saveAsset({record});
    // The callback captures nothing, so it can run after this handler is gone.
    NUVDiscoverNetworkService::updateFavoriteStatus(
        std::vector<SavedAsset>{record}, std::nullopt, [](const std::optional<platform::Error>& error) {
            // Any accepted save confirms every offline row of the learner; an error leaves them.
            if (!error) DiscoverPersistentService::confirmFavoriteChange(&DiscoverPersistentService::clearOfflineSavedFlags);
        });
    showBezel(OptionTypes::saved);
    flipHeaderMark();
    return result;
}

Asset OptionsHandler::unsave(const Asset& asset) {
    asset_ = asset;
    Asset result = asset;
    result.isSaved = !asset.isSaved;
    const SavedAsset record = savedRecord(asset);
    Discover::unsaveAsset({record});
    NUVZovaPlusPersistentService::updateSavedStatus({asset.assetID}, false);
    NUVDiscoverNetworkService::updateFavoriteStatus(
        std::nullopt, std::vector<SavedAsset>{record}, [](const std::optional<platform::Error>& error) {
            // Only an answer without an error leads to deleteUnsavedContents; a failed request
            // leaves the offline rows alone.
            if (!error) DiscoverPersistentService::confirmFavoriteChange(&DiscoverPersistentService::deleteUnsavedContents);
        });
    flipHeaderMark();
    return result;
}

Asset OptionsHandler::like(const Asset& asset) {
    Asset result = asset;
    // The old state is read up front because it picks the events, while the copy already holds the
    // new one. For a disliked resource that is now liked, the events are ItemRevertDislikedEvent
    // and then ItemLikedEvent, and the copy ends with isLiked true and isDisliked false.
    const bool wasLiked = asset.isLiked;
    result.isLiked = !wasLiked;
    const platform::Dictionary attributes = metricsAttributes(asset);
    if (asset.assetType == AssetType::ZovaPlus) {
        if (!wasLiked) {
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::VideoLikedEvent, attributes);
            showBezel(OptionTypes::liked);
        } else {
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::VideoRevertLikedEvent, attributes);
        }
        // Goes to this store under the principal ID, in addition to the general write at the end.
        NUVZovaPlusPersistentService::updateLikeStatus(asset.principalAssetID, result.isLiked);
    } else if (wasLiked) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ItemRevertLikedEvent, attributes);
    } else {
        if (result.isDisliked) {
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ItemRevertDislikedEvent, attributes);
            result.isDisliked = false;
        }
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ItemLikedEvent, attributes);
        showBezel(OptionTypes::liked);
    }
    // Stores the changed copy, so asset() shows the new marks, whereas save and unsave keep the
    // asset as it was passed in.
    asset_ = result;
    Discover::updateLikeState({result});
    return result;
}

Asset OptionsHandler::dislike(const Asset& asset) {
    Asset result = asset;
    const bool wasDisliked = asset.isDisliked;
    result.isDisliked = !wasDisliked;
    const platform::Dictionary attributes = metricsAttributes(asset);
    if (wasDisliked) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ItemRevertDislikedEvent, attributes);
    } else {
        // Disliking withdraws an active like, with its own event first: a liked asset comes out
        // with isLiked false and isDisliked true.
        if (result.isLiked) {
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ItemRevertLikedEvent, attributes);
            result.isLiked = false;
        }
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ItemDislikedEvent, attributes);
        showBezel(OptionTypes::disliked);
    }
    asset_ = result;
    Discover::updateLikeState({result});
    return result;
}

void OptionsHandler::share(const Asset& asset) {
    // Must be set before the sheet is presented: the sheet asks this handler for its item and
    // subject, and those come from asset_.
    asset_ = asset;
    if (!asset.deepLink) return;
    auto presenter = controller();
    if (!presenter) return;
    auto self = std::static_pointer_cast<OptionsHandler>(shared_from_this());
    auto sheet = platform::ShareSheet::make({platform::ActivityItem(std::static_pointer_cast<platform::ActivityItemSource>(self))});
    sheet->setExcludedActivityTypes(excludedShareActivityTypes());
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    // The style is set first because the popover controller depends on it; without one the sheet
    // keeps its own size and needs no anchor.
    if (auto popover = sheet->popoverPresentationController()) {
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        auto view = presenter->view();
        const auto category = view->traitCollection().preferredContentSizeCategory;
        sheet->setPreferredContentSize(
            {metrics.scaledValue(SharePopoverWidth, category), metrics.scaledValue(SharePopoverHeight, category)});
        const auto& right = presenter->navigationItem()->rightBarButtonItems();
        if (!right.empty()) {
            popover->setBarButtonItem(right.front());
        } else {
            // A popover needs an anchor: the presenter's top trailing corner.
            popover->setSourceView(view);
            // A 1 by 1 point rect just inside the edge: in a view 768 points wide it starts at x =
            // 767.
            popover->setSourceRect({view->bounds().width() - 1, 0, 1, 1});
        }
    }
    presenter->present(sheet, true);
}

void OptionsHandler::reportIssue(const Asset& asset) {
    asset_ = asset;
    auto container = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiateProfileFeedbackVC());
    if (!container) return;
    const auto& stack = container->viewControllers();
    // The form is looked up as the root of the navigation stack. If the root is something else,
    // the container is still presented, but without the asset's IDs and without the log entry.
    if (auto form = stack.empty() ? nullptr : std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack.front())) {
        form->setAssetID(asset.assetID);
        form->setPrincipalAssetID(asset.principalAssetID);
        form->setPartNumber(asset.partNumber);
        platform::Dictionary custom;
        custom.set("id", platform::Value(std::to_string(asset.assetID)));
        custom.set("partNumber", platform::Value(asset.partNumber));
        trackline::Trackline::log(trackline::EventType::action, {{trackline::LogAttribute::evtLabel, ReportIssueLabel}},
                                  std::move(custom));
    }
    if (auto presenter = controller()) presenter->present(container, true);
}

std::optional<platform::Pasteboard::Item> OptionsHandler::sharePlaceholder() const {
    if (auto url = optionsHandlerLinkURL(asset_)) return platform::Pasteboard::Item(*url);
    return std::nullopt;
}

// The placeholder and the final item are the same URL whatever activity is chosen, so the type
// argument is ignored.
std::optional<platform::Pasteboard::Item> OptionsHandler::shareItem(std::string_view) const { return sharePlaceholder(); }

// An asset without a title gives an empty subject, not a missing one.
std::string OptionsHandler::shareSubject() const { return asset_ && asset_->title ? *asset_->title : std::string(); }

std::optional<platform::Pasteboard::Item> OptionsHandler::placeholderItem(platform::ShareSheet&) { return sharePlaceholder(); }

std::optional<platform::Pasteboard::Item> OptionsHandler::itemForActivityType(platform::ShareSheet&,
                                                                              std::string_view activityType) {
    return shareItem(activityType);
}

std::optional<std::string> OptionsHandler::subjectForActivityType(platform::ShareSheet&, std::string_view) {
    return shareSubject();
}

void OptionsHandler::showBezel(OptionTypes kind) {
    auto presenter = controller();
    // The action does not depend on this: with no screen, only the bezel is left out.
    if (!presenter) return;
    auto bezel = BezelView::load();
    if (!bezel) return;
    auto view = presenter->view();
    view->addSubview(bezel);
    // The centre of the view's own bounds: its centre property is in its superview's space.
    bezel->setCenter({view->bounds().midX(), view->bounds().midY()});
    // The kind has to be in place before configureBezel, which takes no argument.
    bezel->optionType = kind;
    bezel->configureBezel();
}

void OptionsHandler::flipHeaderMark() {
    auto delegate = optionSelectedDelegate();
    if (!delegate) return;
    auto header = delegate->headerCollectionImageView();
    if (!header) return;
    // The new mark comes from what the header shows now, not from the asset: an unsaved header
    // becomes saved and its mark image is unhidden, a saved one the reverse. So this must run
    // exactly once for each save or unsave.
    const bool was = header->saved();
    header->setSaved(!was);
    if (header->savedImageView()) header->savedImageView()->setHidden(was);
}

}  // namespace zova
