/*
 * Serves the media upload requests a web page makes through URLs: reporting the state of an upload
 * link, showing the terms, starting an upload and listing attachments. A route that needs
 * parameters reads them as JSON from the URL path and stops quietly when a required one is
 * missing. The callback names and identifier are copied into a small value that travels through
 * network completions and screen handlers until there is a result. Uploading is a chain: terms,
 * then a popover of sources, then a fresh request for the link, then the compose screen. Screens
 * come from hooks that may yield nothing, in which case a log line is written and the chain ends.
 */
#include "Zova/web/ui/MediaUploadHandler.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/upload/data/MediaUploadNetworkService.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVLocalizationRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

namespace {

using MediaUploadReply = NUVContentRequestHandler;
using MediaUploadScreens = NUVWebContentScreens;

// The path after the prefix as the URL decodes it, read as JSON; only an object counts.
std::optional<platform::Dictionary> mediaUploadPayload(const platform::URL& url, std::string_view prefix) {
    // The whole path is decoded before the prefix is compared, so the remainder is already plain
    // JSON and must not be decoded again. For example,
    // "/zova/initMediaUpload/%7B%22uploadLinkID%22:7%7D" leaves {"uploadLinkID":7}. A path that
    // fails to decode, another prefix, an empty remainder or JSON that is not an object all give
    // nullopt.
    std::optional<std::string> path = platform::percentDecode(url.percentEncodedPath());
    if (!path || path->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string rest = path->substr(prefix.size());
    if (rest.empty()) return std::nullopt;
    std::optional<platform::Value> value = platform::JSON::parse(rest, nullptr, true);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

// A member that is a JSON number; anything else counts as missing.
const platform::Value* mediaUploadNumber(const platform::Dictionary& payload, std::string_view key) {
    const platform::Value* found = payload.find(key);
    return found && found->isNumber() ? found : nullptr;
}

// Text such as "7" is not a number here and gives nullopt, which the routes treat like a missing
// field.
std::optional<std::int64_t> mediaUploadInteger(const platform::Dictionary& payload, std::string_view key) {
    const platform::Value* found = mediaUploadNumber(payload, key);
    return found ? MediaUploadReply::integerValue(*found) : std::nullopt;
}

// A missing or non-numeric member reads as 0, so a page that leaves out a coordinate still gets
// its popover, placed from 0.
double mediaUploadReal(const platform::Dictionary& payload, std::string_view key) {
    const platform::Value* found = mediaUploadNumber(payload, key);
    return found ? found->numberValue().value_or(0) : 0;
}

// Who to call back, read on main; held by the blocks until they run.
struct MediaUploadCallbacks {
    // An absent name silences that outcome: succeed or fail then returns without evaluating
    // anything.
    std::optional<MediaUploadReply::CallbackName> success;
    std::optional<MediaUploadReply::CallbackName> failure;
    std::string identifier = "0";  // the page's number as it wrote it, else 0
    // Weak, because copies of this struct sit in network and screen completions that may outlive
    // the page and must not keep it alive.
    std::weak_ptr<platform::WebView> webView;

    static MediaUploadCallbacks read(const platform::Dictionary& payload, const std::shared_ptr<platform::WebView>& webView) {
        MediaUploadCallbacks callbacks;
        platform::Value object(payload);
        if (auto name = MediaUploadReply::text(object, "successCallback"))
            callbacks.success = MediaUploadReply::CallbackName::checked(*name);
        if (auto name = MediaUploadReply::text(object, "failureCallback"))
            callbacks.failure = MediaUploadReply::CallbackName::checked(*name);
        // The number is kept as JSON text because it goes into the reply as script. A page that
        // sends 12 gets 12 back; one that sends the text "12" gets 0.
        if (const platform::Value* number = mediaUploadNumber(payload, "identifier"))
            if (auto written = platform::JSON::write(*number)) callbacks.identifier = *written;
        callbacks.webView = webView;
        return callbacks;
    }

    // Both on the main queue, whatever queue asks; nothing without the name or the page.
    void succeed(const platform::Dictionary& result) const {
        if (!success) return;
        auto json = NUVDictionaryAdditions::jsonString(result);
        // A result that cannot be written as JSON ends here; the failure callback is not called in
        // its place.
        if (!json) return;
        // Both arguments are inserted as script rather than as quoted text, so the page receives a
        // number and an object literal. With identifier 4 and one member the arguments are 4,
        // {"numAttachments":3}. Bad Unicode is replaced first because the JSON becomes script
        // source.
        evaluate(MediaUploadReply::reply(*success, std::nullopt,
                                         {MediaUploadReply::ReplyValue::script(identifier),
                                          MediaUploadReply::ReplyValue::script(
                                              NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json))}));
    }
    void fail() const {
        if (!failure) return;
        evaluate(MediaUploadReply::reply(*failure, std::nullopt, {MediaUploadReply::ReplyValue::script(identifier)}));
    }

private:
    void evaluate(std::string script) const {
        // The page is locked only inside the block, on the main queue, so a page that went away
        // while the block waited is skipped. The block owns the script text, since the caller's
        // string is gone by the time it runs.
        platform::DispatchQueue::main()->async([page = webView, script = std::move(script)] {
            if (auto web = page.lock()) web->evaluate(script);
        });
    }
};

// Wraps the screen in a navigation controller of its own. The presenter is dereferenced unchecked,
// so callers must have tested it.
void mediaUploadPresentInNavigation(const std::shared_ptr<platform::ViewController>& presenter,
                                    const std::shared_ptr<platform::ViewController>& screen) {
    presenter->present(platform::NavigationController::withRoot(screen), true);
}

// Adds files already stored on the link to those still uploading: 2 stored and 3 in progress give
// 5. Without a link the stored part is 0, but uploads in progress still count.
std::int64_t mediaUploadAttachmentCount(const std::shared_ptr<NUVUploadLink>& link, std::int64_t uploadLinkID) {
    std::int64_t stored = link ? MediaUploadHandler::LinkFacts::of(*link).storedFiles : 0;
    return stored + MediaUploadHandler::uploadsInProgress(uploadLinkID);
}

// After a chosen attach source: the link asked for again, then the compose screen on main over
// the stored row (none after a failure).
void mediaUploadPresentCompose(std::int64_t uploadLinkID, std::int64_t entityID, MediaUploadScreens::UploadSource source,
                               std::weak_ptr<platform::ViewController> presenter, MediaUploadCallbacks callbacks) {
    MediaUploadNetworkService::getUploadLinkDetailsWithUploadLinkID(
        uploadLinkID, [=](const std::shared_ptr<NUVUploadLink>& link, const std::optional<platform::Error>& error) {
            // Only this flag crosses to the main queue. The link object stays behind with the
            // completion, and the row is fetched again on main for the compose screen.
            bool found = link && !error;
            platform::DispatchQueue::main()->async([=] {
                auto controller = presenter.lock();
                if (!controller) return;
                MediaUploadScreens::UploadCompose compose;
                compose.entityID = entityID;
                // After a failed request the compose screen is still shown, only without a link
                // set.
                if (found) compose.uploadLink = MediaUploadPersistentService::fetchUploadLink(uploadLinkID);
                compose.preselectedOption = source;
                // The callbacks are copied into the screen's completion because this function will
                // have returned long before the learner finishes. This is the route's one success
                // reply; a vanished controller or missing screen ends it with no reply at all.
                compose.completion = [callbacks](const MediaUploadScreens::UploadComposeResult& result) {
                    callbacks.succeed({{"numAttachments", result.numAttachments}, {"uploadProgress", result.uploadProgress}});
                };
                auto made = MediaUploadScreens::uploadComposeHook()(compose);
                if (!made || !*made) return platform::Log::info("web", "no upload compose screen to present");
                mediaUploadPresentInNavigation(controller, *made);
            });
        });
}

// After the learner agreed: the attach sources in a popover pointing down at the page's button.
void mediaUploadPresentOptions(std::int64_t uploadLinkID, std::int64_t entityID, platform::Rect anchor,
                               const std::shared_ptr<platform::WebView>& webView,
                               const std::shared_ptr<platform::ViewController>& controller,
                               const MediaUploadCallbacks& callbacks) {
    auto link = MediaUploadPersistentService::fetchUploadLink(uploadLinkID);
    // The options screen keeps the handler below, so the handler holds the controller weakly and
    // does not extend its life.
    std::weak_ptr<platform::ViewController> presenter = controller;
    auto made = MediaUploadScreens::uploadOptionsHook()(link, [=](MediaUploadScreens::UploadSource source) {
        mediaUploadPresentCompose(uploadLinkID, entityID, source, presenter, callbacks);
    });
    // Two ways of having no screen are covered: the hook gave no result, or its result holds a
    // null controller.
    if (!made || !*made) return platform::Log::info("web", "no upload options screen to present");
    const std::shared_ptr<platform::ViewController>& options = *made;
    options->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    // The anchor has to be set before presenting. The rectangle is in the web view's own
    // coordinates, which is why the caller has already taken out the scroll offset.
    if (auto popover = options->popoverPresentationController()) {
        popover->setSourceView(webView);
        popover->setSourceRect(anchor);
        popover->setPermittedArrowDirections(platform::PopoverArrow::Down);
        // The options screen handles its own adaptation if it implements the delegate interface;
        // otherwise the cast gives null and no delegate is set.
        popover->setDelegate(std::dynamic_pointer_cast<platform::AdaptivePresentationControllerDelegate>(options));
    }
    controller->present(options, true);
}

}  // namespace

// Copies plain values out of the link so that they can be moved to the main queue without it.
// Category keys that are not text are skipped, and a missing file list leaves the stored count at
// 0.
MediaUploadHandler::LinkFacts MediaUploadHandler::LinkFacts::of(const NUVUploadLink& link) {
    LinkFacts facts;
    facts.partNumber = link.partNumber();
    facts.showEndDate = link.showEndDate();
    facts.endDate = link.endDate();
    facts.maxFileCount = link.maxFileCount();
    if (const auto& categories = link.acceptedFileCategories(); categories && categories->array())
        for (const platform::Value& key : *categories->array())
            if (const std::string* text = key.text()) facts.fileCategories.push_back(*text);
    if (const auto& files = link.fileDetails(); files && files->array())
        facts.storedFiles = static_cast<std::int64_t>(files->array()->size());
    return facts;
}

platform::Dictionary MediaUploadHandler::summary(const LinkFacts& link, std::int64_t uploadsInProgress,
                                                 const std::optional<std::string>& languageCode) {
    platform::Dictionary summary;
    summary.set("muPartNumber", link.partNumber.value_or(std::string()));
    // A link that does not say whether to show its end date counts as showing it; only a stored 0
    // turns it off.
    summary.set("displayEndDate", link.showEndDate ? *link.showEndDate != 0 : true);
    // Both a missing end date and 0 mean no expiry and give an empty value. Otherwise the seconds
    // since 1970 become milliseconds, the unit JavaScript dates use: 1,700,000,000 turns into
    // 1,700,000,000,000.
    if (link.endDate && *link.endDate != 0)
        summary.set("expirationDate", NUVDateAdditions::absoluteDateFromTimestamp(*link.endDate).timeIntervalSince1970 * 1000.0);
    else
        summary.set("expirationDate", platform::Value());
    if (languageCode) {
        platform::Dictionary names =
            NUVLocalization::sharedLocalizer().localizedStringsForKeys(link.fileCategories, languageCode);
        // No names for a non-empty category list means nothing could be translated, so the key is
        // left out. An empty category list still gives an empty array, which lets the page tell
        // the two cases apart.
        if (!names.empty() || link.fileCategories.empty()) {
            platform::Array types;
            // Walking the link's keys instead of the looked-up names keeps the link's order. A key
            // without a text name is dropped: with two categories and a name for only the first,
            // the array has one entry.
            for (const std::string& key : link.fileCategories)
                if (const platform::Value* name = names.find(key); name && name->isText()) types.push_back(*name);
            summary.set("acceptedFileTypes", std::move(types));
        }
    }
    if (link.maxFileCount) summary.set("maxNumUploads", *link.maxFileCount);
    summary.set("numAttachments", link.storedFiles + uploadsInProgress);
    summary.set("hasTC", true);
    return summary;
}

std::optional<std::string> MediaUploadHandler::contentLanguage(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    return NUVLocalizationRequestHandler::contentLocaleCode(asset);
}

std::int64_t MediaUploadHandler::uploadsInProgress(std::int64_t uploadLinkID) {
    auto manager = UploadManager::shared();
    if (!manager) return 0;
    std::int64_t count = 0;
    // The call waits for the block to finish, so the block may write to the local count by
    // reference. A link with no entry in the manager's map counts as 0.
    manager->dataSourceQueue()->sync([&] {
        auto& uploads = manager->uploadsOnQueue();
        if (auto found = uploads.find(uploadLinkID); found != uploads.end()) count = static_cast<std::int64_t>(found->second.size());
    });
    return count;
}

void MediaUploadHandler::handleInitMediaUploadWithUrl(const platform::URL& url,
                                                      const std::shared_ptr<platform::WebView>& webView,
                                                      const std::shared_ptr<platform::ViewController>&,
                                                      const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto payload = mediaUploadPayload(url, InitPrefix);
    if (!payload) return;
    auto uploadLinkID = mediaUploadInteger(*payload, "uploadLinkID");
    if (!uploadLinkID) return;
    MediaUploadCallbacks callbacks = MediaUploadCallbacks::read(*payload, webView);
    // Read now: the session and the asset are the main thread's.
    std::optional<std::string> language = contentLanguage(asset);
    std::int64_t linkID = *uploadLinkID;
    MediaUploadNetworkService::getUploadLinkDetailsWithUploadLinkID(
        linkID, [callbacks, language, linkID](const std::shared_ptr<NUVUploadLink>& link,
                                              const std::optional<platform::Error>& error) {
            if (error || !link) {
                // This may run off the main thread; fail itself moves the script evaluation to
                // main.
                callbacks.fail();
                return;
            }
            // On the link's own queue; the rest (the manager's list, the localizer) on main.
            LinkFacts facts = LinkFacts::of(*link);
            platform::DispatchQueue::main()->async([callbacks, language, linkID, facts = std::move(facts)] {
                // Tested before the summary is built, so no time goes into waiting on the
                // manager's queue or looking up names when nobody would receive the answer.
                if (callbacks.webView.expired() || !callbacks.success) return;
                callbacks.succeed(summary(facts, uploadsInProgress(linkID), language));
            });
        });
}

void MediaUploadHandler::handlePresentTandCWithUrl(const platform::URL&, const std::shared_ptr<platform::WebView>&,
                                                   const std::shared_ptr<platform::ViewController>& containingViewController) {
    if (!containingViewController) return;
    // Called with false and no handler, unlike the upload route, which passes true and waits for
    // an answer. Nothing is sent back to the page from here.
    auto made = MediaUploadScreens::uploadTermsHook()(false, nullptr);
    if (!made || !*made) return platform::Log::info("web", "no upload terms screen to present");
    mediaUploadPresentInNavigation(containingViewController, *made);
}

void MediaUploadHandler::handleUploadMediaWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                                  const std::shared_ptr<platform::ViewController>& containingViewController) {
    auto payload = mediaUploadPayload(url, UploadPrefix);
    if (!payload) return;
    auto uploadLinkID = mediaUploadInteger(*payload, "uploadLinkID");
    auto entityID = mediaUploadInteger(*payload, "entityID");
    // Both IDs and a controller to present from are required; lacking one, the route ends without
    // calling the failure callback.
    if (!uploadLinkID || !entityID || !containingViewController) return;
    MediaUploadCallbacks callbacks = MediaUploadCallbacks::read(*payload, webView);
    // The page's document coordinates, moved by how far it is scrolled.
    double offset = webView && webView->scrollView() ? webView->scrollView()->contentOffset().y : 0;
    // The scroll offset is subtracted before the fraction is cut off. With menuX 120.7, menuY
    // 900.5 and a page scrolled by 600, the anchor's origin is (120, 300).
    platform::Rect anchor{{static_cast<double>(static_cast<std::int64_t>(mediaUploadReal(*payload, "menuX"))),
                           static_cast<double>(static_cast<std::int64_t>(mediaUploadReal(*payload, "menuY") - offset))},
                          {AnchorSize, AnchorSize}};

    // The terms screen keeps the handler for as long as it is open, so the page and the controller
    // are captured weakly and locked again once the learner answers.
    std::weak_ptr<platform::WebView> page = webView;
    std::weak_ptr<platform::ViewController> presenter = containingViewController;
    std::int64_t linkID = *uploadLinkID, entity = *entityID;
    auto made = MediaUploadScreens::uploadTermsHook()(true, [=](bool agreed) {
        // Refusing the terms is the one case in this route that calls the failure callback.
        if (!agreed) return callbacks.fail();
        auto web = page.lock();
        auto controller = presenter.lock();
        if (!web || !controller) return;
        mediaUploadPresentOptions(linkID, entity, anchor, web, controller, callbacks);
    });
    if (!made || !*made) return platform::Log::info("web", "no upload terms screen to present");
    mediaUploadPresentInNavigation(containingViewController, *made);
}

void MediaUploadHandler::handlePresentMediaUploadAttachmentsWithUrl(
    const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    auto payload = mediaUploadPayload(url, AttachmentsPrefix);
    if (!payload) return;
    auto uploadLinkID = mediaUploadInteger(*payload, "uploadLinkID");
    if (!uploadLinkID) return;
    MediaUploadCallbacks callbacks = MediaUploadCallbacks::read(*payload, webView);
    // This route reports only success, so a failure name sent by the page is discarded.
    callbacks.failure.reset();
    std::weak_ptr<platform::ViewController> presenter = containingViewController;
    std::int64_t linkID = *uploadLinkID;
    // Queued even though the caller is already on main, so the push happens after this handler has
    // returned. The controller is looked up again at that point.
    platform::DispatchQueue::main()->async([presenter, callbacks, linkID] {
        auto controller = presenter.lock();
        auto navigation = controller ? controller->navigationController() : nullptr;
        // The attachments screen is pushed, not presented, so a controller outside a navigation
        // stack gets nothing.
        if (!navigation) return;
        MediaUploadScreens::UploadAttachments attachments;
        attachments.uploadLink = MediaUploadPersistentService::fetchUploadLink(linkID);
        // Uses the row just fetched; if there is none, the count covers only uploads in progress.
        attachments.noOfAttachments = mediaUploadAttachmentCount(attachments.uploadLink, linkID);
        attachments.completion = [callbacks](std::int64_t numAttachments) {
            callbacks.succeed({{"numAttachments", numAttachments}});
        };
        auto made = MediaUploadScreens::uploadAttachmentsHook()(attachments);
        if (!made || !*made) return platform::Log::info("web", "no upload attachments screen to push");
        navigation->pushViewController(*made, true);
    });
}

}  // namespace zova
