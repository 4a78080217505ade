/*
 * Hands out one reward code per campaign group, reports whether a group has one, and serves the
 * page that shows it. The first two routes share a ledger that install creates; its mutex is held
 * around each lookup and insertion. The redemption page takes its code from the query, without
 * consulting the ledger or asking for a token.
 */
#include "tools/backend/RewardCodeEndpoints.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/foundation/URL.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {

namespace {

// The codes given out, by campaign group; the server's threads share it.
struct RewardCodeLedger {
    // Hold this for every access to codes.
    std::mutex mutex;
    std::map<std::string, std::string> codes;
};

std::optional<std::string> rewardCodeGroup(const RecordedRequest& request) {
    auto group = replies::queryItem(request, "campaignGroupUUID");
    if (!group || group->empty() || group->size() > RewardCodeEndpoints::MaximumGroupLength) return std::nullopt;
    // The cast matters: std::isalnum has undefined behaviour for a negative char, which a
    // non-ASCII byte can be.
    bool plain = std::all_of(group->begin(), group->end(),
                             [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
    return plain ? group : std::nullopt;
}

}  // namespace

void RewardCodeEndpoints::install(LocalBackend& backend, const std::string& authToken) {
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    // The handlers own the ledger jointly, so it lives as long as they do. Each call of install
    // starts an empty one.
    auto ledger = std::make_shared<RewardCodeLedger>();
    const std::string redemption = backend.baseURL() + RedemptionPath;

    backend.setHandler(
        "GET", "/NUVService/trelby-services/code", [signedIn, ledger, redemption](const RecordedRequest& request) {
            if (!signedIn(request)) return replies::unauthorized();
            auto asset = replies::queryItem(request, "assetId");
            auto assetID = asset ? replies::decimal(*asset) : std::nullopt;
            auto group = rewardCodeGroup(request);
            if (!assetID || !group) return replies::badRequest();
            std::string code;
            {
                // One lock spans the lookup and the insertion; otherwise two requests for a new
                // group could each make a code.
                std::lock_guard lock(ledger->mutex);
                auto given = ledger->codes.find(*group);
                if (given == ledger->codes.end()) {
                    // Only new groups are turned away at the limit; a group already in the ledger
                    // still gets its code.
                    if (ledger->codes.size() >= MaximumGroups) return replies::failure("TOO_MANY_GROUPS", 409);
                    // Entries are not removed, so the size plus one is a number not used before:
                    // the first group, asked for with asset 12, gets "ZOVA-12-1". A later request
                    // for that group with another asset still gets this code.
                    code = "ZOVA-" + std::to_string(*assetID) + "-" + std::to_string(ledger->codes.size() + 1);
                    ledger->codes.emplace(*group, code);
                } else {
                    code = given->second;
                }
            }
            return replies::object(platform::Dictionary{
                {"code", code},
                {"campaignGroupUUID", *group},
                {"redemptionURL",
                 redemption + "?code=" + platform::percentEncode(code, platform::URLCharacterSet::QueryItem)}});
        });
    backend.setHandler(
        "GET", "/NUVService/trelby-services/code/redemption-status",
        [signedIn, ledger](const RecordedRequest& request) {
            if (!signedIn(request)) return replies::unauthorized();
            auto group = rewardCodeGroup(request);
            if (!group) return replies::badRequest();
            std::lock_guard lock(ledger->mutex);
            // Only looks the group up, so asking for the status does not allocate a code.
            return replies::object(platform::Dictionary{{"isCodeAllocated", ledger->codes.count(*group) > 0}});
        });
    // The page the learner redeems on, outside the app; the code is shown as text only.
    backend.setHandler("GET", RedemptionPath, [](const RecordedRequest& request) {
        std::string code = replies::queryItem(request, "code").value_or("");
        // Keeps the characters that codes are made of and drops the rest, so the query cannot add
        // markup to the page. If nothing is left, the page shows "none".
        std::string shown;
        for (char c : code)
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') shown += c;
        return BackendReply::text(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Redeem your reward</title></head>"
            "<body><h1>Redeem your reward</h1><p>Your code: <strong>" +
                (shown.empty() ? std::string("none") : shown) + "</strong></p></body></html>",
            "text/html");
    });
}

}  // namespace zova::backend
