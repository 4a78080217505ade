#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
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
    const double percentage = progress * 100;
    if (percentage == 100 || !std::isfinite(percentage)) return "null";
    // Whole percentages as the page reads them ("50", not "50.0").
    char text[64];
    auto [end, failure] = std::abs(percentage) < 1e15 && percentage == std::trunc(percentage)
                              ? std::to_chars(text, text + sizeof text, static_cast<long long>(percentage))
                              : std::to_chars(text, text + sizeof text, percentage);
    if (failure != std::errc()) return "null";
    return std::string(text, end);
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
        uploadLinkLookupStale_ = std::make_shared<std::atomic<bool>>(true);
        uploadLinkSaveObservation_ = platform::NotificationCenter::defaultCenter().observe(
            platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr,
            [stale = uploadLinkLookupStale_](const platform::Notification&) { *stale = true; });
    }
    const bool stale = uploadLinkLookupStale_->exchange(false);
    if (stale || !uploadLinkLookup_ || uploadLinkLookup_->asset != asset_.get() ||
        uploadLinkLookup_->learnerID != learnerID || uploadLinkLookup_->store != store) {
        UploadLinkLookup lookup{asset_.get(), learnerID, store, std::nullopt, std::nullopt};
        if (auto metaData = asset_ ? asset_->metaData() : nullptr) lookup.linkID = metaData->uploadLinkID();
        if (lookup.linkID && learnerID)
            if (auto link = MediaUploadPersistentService::fetchUploadLink(*lookup.linkID))
                if (auto part = link->partNumber()) lookup.partNumber = std::string(*part);
        uploadLinkLookup_ = std::move(lookup);
    }
    return *uploadLinkLookup_;
}

void WebViewViewController::relayUploadProgress(const platform::Notification& notification, bool failure) {
    if (!asset_) return;
    const auto lookup = uploadLinkLookup();
    if (!lookup.linkID || !notification.userInfo.isDictionary()) return;
    const auto& info = notification.userInfo;
    const auto progress = info["progress"].numberValue();
    if (!progress) return;
    const auto uploadID = info["uploadID"].wholeNumberValue();
    if (!uploadID) return;
    const auto& partNumber = lookup.partNumber;
    if (!partNumber) return;
    const auto& linkID = lookup.linkID;
    std::optional<std::int64_t> attachments;
    if (failure) {
        attachments = info["attachmentCount"].wholeNumberValue();
        if (!attachments) return;
    }
    if (*uploadID != *linkID || !webView_) return;
    // The part number is the server's text inside a quoted slot.
    std::vector<std::string> slots = {platform::JavaScriptText::escaped(*partNumber), uploadsPercentageText(*progress)};
    if (failure) slots.push_back(std::to_string(*attachments));
    webView_->evaluate(platform::TextTemplate::fill(
        failure ? UPLOAD_PROGRESS_ATTACHMENTCOUNT_NOTIFICATION_JAVASCRIPT : UPLOAD_PROGRESS_NOTIFICATION_JAVASCRIPT, slots));
}

}  // namespace zova
