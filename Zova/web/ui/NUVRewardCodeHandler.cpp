/*
 * Answers two kinds of reward code request from a page, both along the same path. The payload in
 * the URL becomes a request value, the network service is asked, and the completion, which owns
 * that value, builds a script that is evaluated in the page on the main queue. The code request
 * also needs an asset id, and it can show an alert or open a redemption address; the allocation
 * check only answers the page. A callback the page did not usefully name leaves its outcome
 * unanswered, so each is tested before its script is built.
 */
#include "Zova/web/ui/NUVRewardCodeHandler.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVRewardCodeNetworkService.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace zova {

namespace {

using RewardReply = NUVContentRequestHandler;

// What a request reads of its payload; held by the completion until it answers.
struct RewardRequest {
    // Empty when the page gave no name or one that failed the check. The script builders
    // dereference these without looking.
    std::optional<RewardReply::CallbackName> success;
    std::optional<RewardReply::CallbackName> failure;
    std::string identifier = "0";  // a JSON number as JSON writes it, else 0
    std::string campaignGroupUUID;
    // Weak, so a request still waiting on the network does not keep a closed page alive.
    std::weak_ptr<platform::WebView> webView;

    // Call only when success is set. The value goes in as script, not as a quoted text, so it must
    // already be valid there: callback "done", identifier 7 and value "1" give "done(7, 1);".
    std::string successScript(const std::string& value) const {
        return RewardReply::reply(
            *success, std::nullopt,
            {RewardReply::ReplyValue::script(identifier), RewardReply::ReplyValue::script(value)});
    }
    // Call only when failure is set.
    std::string failureScript() const {
        return RewardReply::reply(*failure, std::nullopt, {RewardReply::ReplyValue::script(identifier)});
    }
};

// A missing name passes silently and a bad one is logged. Either way the result is empty and the
// rest of the request still goes ahead.
std::optional<RewardReply::CallbackName> rewardCallback(const platform::Value& payload, std::string_view key) {
    auto name = RewardReply::text(payload, key);
    if (!name) return std::nullopt;
    auto checked = RewardReply::CallbackName::checked(*name);
    if (!checked) platform::Log::info("web", "reward code: " + std::string(key) + " is no function name");
    return checked;
}

// The path after the prefix as the URL decodes it; nothing unless it is an object with a text
// "campaignGroupUUID".
std::optional<RewardRequest> rewardRequest(const platform::URL& url, std::string_view prefix,
                                           const std::shared_ptr<platform::WebView>& webView) {
    // Decoded before the prefix is cut, so the prefix length counts decoded characters. The 20
    // characters of "/zova/getRewardCode/" drop off and the rest starts at the "{" of the payload.
    // The rest is a view into this string, which therefore has to outlive the parse.
    std::optional<std::string> path = platform::percentDecode(url.percentEncodedPath());
    if (!path) return std::nullopt;
    // The prefix's length is dropped without comparing: the route table matched it already.
    std::string_view rest =
        path->size() > prefix.size() ? std::string_view(*path).substr(prefix.size()) : std::string_view();
    std::optional<platform::Value> payload = platform::JSON::parse(rest, nullptr, true);
    // Fragments parse too, so a bare 5 gets this far and is turned away here for not being an
    // object.
    if (!payload || !payload->dictionary()) return std::nullopt;
    auto group = RewardReply::text(*payload, "campaignGroupUUID");
    if (!group) return std::nullopt;
    RewardRequest request;
    request.success = rewardCallback(*payload, "successCallback");
    request.failure = rewardCallback(*payload, "failureCallback");
    // Only a real JSON number replaces the default: 7 is kept as "7", while the text "7" leaves
    // "0". No page text can thus enter the script through the identifier.
    if (const platform::Value* number = RewardReply::value(*payload, "identifier"); number && number->isNumber())
        if (auto written = platform::JSON::write(*number)) request.identifier = *written;
    request.campaignGroupUUID = std::move(*group);
    request.webView = webView;
    return request;
}

// The page is locked only when the block runs on the main queue; if it has gone by then, the
// script is dropped.
void rewardEvaluate(std::weak_ptr<platform::WebView> page, std::string script) {
    platform::DispatchQueue::main()->async([page = std::move(page), script = std::move(script)] {
        if (auto web = page.lock()) web->evaluate(script);
    });
}

// Only web pages leave the app: the address comes from the server.
std::optional<std::string> rewardRedemptionAddress(const platform::Dictionary& reply) {
    // Needs a text that parses, a host that is not empty and an http or https scheme. The scheme
    // is lowercased first, so "HTTPS" passes, while a "mailto:" address is refused. A refusal only
    // means that nothing opens; the page still gets its reply.
    const platform::Value* found = reply.find("redemptionURL");
    if (!found || !found->text()) return std::nullopt;
    auto url = platform::URL::parse(*found->text());
    if (!url || !url->host() || url->host()->empty()) return std::nullopt;
    std::string scheme = platform::Text::lowercased(url->scheme().value_or(""));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return url->absoluteString();
}

}  // namespace

void NUVRewardCodeHandler::handleRewardCodeWithUrl(
    const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
    const std::optional<platform::Value>& assetId,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    std::optional<RewardRequest> request = rewardRequest(url, RewardCodePrefix, webView);
    // A bad payload or a missing asset id ends here without calling even the failure callback.
    if (!request || !assetId) return;
    std::weak_ptr<platform::ViewController> presenter = containingViewController;
    // Copied first: the completion takes the request.
    const std::string group = request->campaignGroupUUID;
    NUVRewardCodeNetworkService::fetchTrelbyServicesCodeWithAssetId(
        RewardReply::integerValue(*assetId).value_or(0), group,
        [request = std::move(*request), presenter](const std::optional<platform::Dictionary>& reply,
                                                   const std::optional<platform::Error>& error) {
            // Success takes a reply and no error; a reply that comes with an error goes down the
            // failure path.
            if (reply && !error) {
                // Without a success callback the redemption address is not opened either.
                if (!request.success) return;
                auto json = NUVDictionaryAdditions::jsonString(*reply);
                if (!json) return platform::Log::info("web", "reward code: the reply cannot be written as JSON");
                std::optional<std::string> redemption = reply->empty() ? std::nullopt : rewardRedemptionAddress(*reply);
                // One block does both steps, which fixes their order: the page hears its answer
                // before another app may come forward. The address is opened even if the page has
                // gone meanwhile.
                platform::DispatchQueue::main()->async(
                    [page = request.webView,
                     script = request.successScript(NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json)),
                     redemption = std::move(redemption)] {
                        if (auto web = page.lock()) web->evaluate(script);
                        if (!redemption) return;
                        if (auto application = platform::Application::shared()) application->openURL(*redemption);
                    });
                return;
            }
            // A page that named no failure callback gets neither the reply nor the alert.
            if (!request.failure) return;
            // The alert is queued first, so it is on screen before the page reacts.
            platform::DispatchQueue::main()->async([presenter] {
                if (auto controller = presenter.lock()) presentErrorAlert(*controller);
            });
            rewardEvaluate(request.webView, request.failureScript());
        });
}

// Takes a plain reference, so the caller must keep the controller alive during the call; the
// failure path does so by holding the locked pointer.
std::shared_ptr<platform::AlertDialog> NUVRewardCodeHandler::presentErrorAlert(platform::ViewController& controller) {
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(localizer.localizedValueForKey(ErrorTitleKey),
                                             localizer.localizedValueForKey(ErrorMessageKey),
                                             platform::AlertDialog::Style::Alert);
    alert->addAction(platform::AlertDialogAction::make(localizer.localizedValueForKey(OKTitleKey),
                                                       platform::AlertDialogAction::Style::Cancel));
    controller.present(alert, true);
    return alert;
}

void NUVRewardCodeHandler::handleIsRewardCodeGeneratedWithUrl(const platform::URL& url,
                                                              const std::shared_ptr<platform::WebView>& webView) {
    std::optional<RewardRequest> request = rewardRequest(url, IsRewardCodeGeneratedPrefix, webView);
    if (!request) return;
    // The completion moves the request away while the call's arguments are built, in no fixed
    // order, so the group cannot be read from the request there.
    const std::string group = request->campaignGroupUUID;
    NUVRewardCodeNetworkService::fetchTrelbyServicesCodeAllocationStatusWithCampaignGroupUUID(
        group, [request = std::move(*request)](const std::optional<platform::Dictionary>& reply,
                                               const std::optional<platform::Error>& error) {
            if (reply && !error) {
                const platform::Value* allocated = reply->find("isCodeAllocated");
                // A reply whose "isCodeAllocated" is missing or not a boolean is answered by
                // neither callback.
                if (!request.success || !allocated || !allocated->isBool()) return;
                // True is sent as 1 and false as 0, so identifier 7 with a given-out code calls
                // success with 7 and 1.
                return rewardEvaluate(request.webView, request.successScript(*allocated->boolValue() ? "1" : "0"));
            }
            // Unlike a failed code request, this one shows no alert.
            if (request.failure) rewardEvaluate(request.webView, request.failureScript());
        });
}

}  // namespace zova
