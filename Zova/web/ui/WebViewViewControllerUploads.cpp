/*
 * Passes the progress and failures of the shown asset's upload on to the page as JavaScript. Both
 * notification handlers lead to relayUploadProgress, which takes the link id and part number from
 * a cached lookup, checks the notification's fields and fills the slots of a fixed script. A save
 * in the store marks the lookup stale through a shared flag, and the next notification reads it
 * again. Notifications that lack a needed field or belong to another link are dropped without
 * touching the page.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// The page's percentage: the number itself, except that a finished upload gives the page null.
std::string uploadsPercentageText(double progress) {
    // A progress of 0.5 gives "50", 0.125 gives "12.5" and 1 gives "null". Infinity and NaN also
    // become "null", since their to_chars text is no JavaScript number.
    const double percentage = progress * 100;
    if (percentage == 100 || !std::isfinite(percentage)) return "null";
    // Whole percentages as the page reads them ("50", not "50.0").
    char text[64];
    // The bound is tested before the cast, so the value fits a long long.
    auto [end, failure] = std::abs(percentage) < 1e15 && percentage == std::trunc(percentage)
                              ? std::to_chars(text, text + sizeof text, static_cast<long long>(percentage))
                              : std::to_chars(text, text + sizeof text, percentage);
    if (failure != std::errc()) return "null";
    return std::string(text, end);
}

// The event formats are fixed: split once at their "%@" slots rather than parsed per event.
std::vector<std::string> uploadsFormatPieces(std::string_view format) {
    // "a(%@, %@)" yields "a(", ", " and ")": n slots make n + 1 pieces, as the rest is added even
    // when empty.
    std::vector<std::string> pieces;
    for (auto slot = format.find("%@"); slot != std::string_view::npos; slot = format.find("%@")) {
        pieces.emplace_back(format.substr(0, slot));
        format.remove_prefix(slot + 2);
    }
    pieces.emplace_back(format);
    return pieces;
}

// Pieces and slots alternate, so "a(", ", " and ")" with "x" and "50" give "a(x, 50)". Surplus
// slots are ignored, and a "%@" inside a slot's text is not filled again.
std::string uploadsFilled(const std::vector<std::string>& pieces, const std::vector<std::string>& slots) {
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size();
    for (const auto& slot : slots) size += slot.size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += pieces[i];
        if (i < slots.size() && i + 1 < pieces.size()) text += slots[i];
    }
    return text;
}

}  // namespace

void WebViewViewController::handleUploadProgressNotificationWithNotification(const platform::Notification& notification) {
    relayUploadProgress(notification, false);
}

void WebViewViewController::handleUploadFailedNotificationWithNotification(const platform::Notification& notification) {
    relayUploadProgress(notification, true);
}

// The uploader reports many times a second: the asset's link and the stored link are read
// again only after a save in the store, or for another asset, learner or store.
const WebViewViewController::UploadLinkLookup& WebViewViewController::uploadLinkLookup() {
    const auto learnerID = NUVAppSession::sharedSession().learnerID();
    const void* store = &MediaUploadPersistentService::store();
    if (!uploadLinkLookupStale_) {
        // The callback shares this flag instead of referring to the viewer, and it is atomic
        // because a save may be posted from another thread. Starting at true makes the first call
        // read the store.
        uploadLinkLookupStale_ = std::make_shared<std::atomic<bool>>(true);
        uploadLinkSaveObservation_ = platform::NotificationCenter::defaultCenter().observe(
            platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr,
            [stale = uploadLinkLookupStale_](const platform::Notification&) { *stale = true; });
    }
    // Cleared before the reads below, so a save that lands during them marks the result stale
    // again and the next call repeats them.
    const bool stale = uploadLinkLookupStale_->exchange(false);
    if (stale || !uploadLinkLookup_ || uploadLinkLookup_->asset != asset_.get() ||
        uploadLinkLookup_->learnerID != learnerID || uploadLinkLookup_->store != store) {
        UploadLinkLookup lookup{asset_.get(), learnerID, store, std::nullopt, std::nullopt};
        if (auto metaData = asset_ ? asset_->metaData() : nullptr) lookup.linkID = metaData->uploadLinkID();
        // A lookup that finds no link or part number is cached too, so a missing link is not
        // fetched again for each notification.
        if (lookup.linkID && learnerID)
            if (auto link = MediaUploadPersistentService::fetchUploadLink(*lookup.linkID))
                if (auto part = link->partNumber()) lookup.quotedPartNumber = platform::JavaScriptText::escaped(*part);
        uploadLinkLookup_ = std::move(lookup);
    }
    return *uploadLinkLookup_;
}

void WebViewViewController::relayUploadProgress(const platform::Notification& notification, bool failure) {
    if (!asset_) return;
    const auto& lookup = uploadLinkLookup();
    if (!lookup.linkID || !notification.userInfo.isDictionary()) return;
    const auto& info = notification.userInfo;
    const auto progress = info["progress"].numberValue();
    if (!progress) return;
    const auto uploadID = info["uploadID"].wholeNumberValue();
    if (!uploadID) return;
    const auto& partNumber = lookup.quotedPartNumber;
    if (!partNumber) return;
    const auto& linkID = lookup.linkID;
    std::optional<std::int64_t> attachments;
    if (failure) {
        attachments = info["attachmentCount"].wholeNumberValue();
        if (!attachments) return;
    }
    if (*uploadID != *linkID || !webView_) return;
    // The order is that of the script's slots. A failure at progress 0.5 with two attachments
    // fills in the part number, "50" and "2".
    std::vector<std::string> slots = {*partNumber, uploadsPercentageText(*progress)};
    if (failure) slots.push_back(std::to_string(*attachments));
    static const auto progressPieces = uploadsFormatPieces(UPLOAD_PROGRESS_NOTIFICATION_JAVASCRIPT);
    static const auto failurePieces = uploadsFormatPieces(UPLOAD_PROGRESS_ATTACHMENTCOUNT_NOTIFICATION_JAVASCRIPT);
    webView_->evaluate(uploadsFilled(failure ? failurePieces : progressPieces, slots));
}

}  // namespace zova
