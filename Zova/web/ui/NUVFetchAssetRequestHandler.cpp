/*
 * Looks up stored learning assets by the leading part of their part numbers and either shows them
 * or hands the first to the page. The request's path is cut into prefixes and optional JSON, the
 * prefixes become one store fetch, and the plain values copied from the records feed both kinds of
 * answer. Errors along the way are reported to the web view. The prefix, fetch and reply steps are
 * separate functions so that another entry point can use the same matching and the same reply
 * object.
 */
#include "Zova/web/ui/NUVFetchAssetRequestHandler.hpp"

#include <set>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

namespace {

constexpr const char* NUVFetchAssetErrorDomain = "NUVFetchAsset";

// The prefixes in the page's order, one a line.
std::string NUVFetchAssetPrefixList(const std::vector<std::string>& prefixes) {
    std::string text;
    for (const std::string& prefix : prefixes) text += (text.empty() ? "" : "\n") + prefix;
    return text;
}

}  // namespace

std::string NUVFetchAssetRequestHandler::partNumberPrefix(std::string_view partNumber) {
    // Without a "-", find gives npos and substr takes the whole text. "ABC-12-3" gives "ABC", and
    // "-5" gives an empty prefix.
    return std::string(partNumber.substr(0, partNumber.find('-')));
}

// Builds one condition for each distinct prefix and joins them with OR, so a record that fits
// several prefixes is still one match. Prefixes "ABC", "DEF", "ABC" make two conditions, "ABC-"
// and "DEF-".
std::optional<std::vector<NUVFetchAssetRequestHandler::Match>> NUVFetchAssetRequestHandler::fetchMatches(
    const std::vector<std::string>& prefixes, bool firstOnly, platform::Error* error) {
    const platform::CompareOptions options = platform::CaseInsensitive | platform::DiacriticInsensitive;
    std::vector<platform::Predicate> conditions;
    std::set<std::string> seen;  // a prefix named twice finds nothing more
    for (const std::string& prefix : prefixes)
        if (seen.insert(prefix).second)
            conditions.push_back(platform::Key("partNumber").beginsWith(prefix + "-", options));
    platform::FetchRequest request(NUVLearnAssetMetaData::entityName(),
                                   platform::Predicate::orPredicate(std::move(conditions)));
    if (firstOnly) request.fetchLimit = 1;

    auto context = NUVLearnPersistentService::store().privateObjectContext();
    if (!context) {
        if (error) *error = platform::makeError(NUVFetchAssetErrorDomain, 1, "The asset store is not open.");
        return std::nullopt;
    }
    // Tells a failed fetch from an empty one: it stays without a value when the fetch fails, and
    // holds an empty vector when nothing matched. Callers report the two differently.
    std::optional<std::vector<Match>> matches;
    // The records belong to the private context, so their fields are read inside this block and
    // only copies leave it. Capturing by reference works because the call waits for the block to
    // end.
    context->performAndWait([&] {
        auto records = context->fetch<NUVLearnAssetMetaData>(request, error);
        if (!records) return;
        matches.emplace();
        matches->reserve(records->size());
        for (const auto& record : *records)
            matches->push_back({record->assetID(), record->partNumber().value_or(""), record->title()});
    });
    return matches;
}

platform::Value NUVFetchAssetRequestHandler::replyObject(const Match& match) {
    // U+2028 is taken out of the texts, as out of every JSON the app hands to pages.
    return platform::Value(platform::Dictionary{
        {"partNumber", NUVStringAdditions::stringByReplacingBadUnicodeInJSON(match.partNumber)},
        {"assetID", match.assetID.value_or(0)},
        {"title", NUVStringAdditions::stringByReplacingBadUnicodeInJSON(match.title.value_or(""))}});
}

void NUVFetchAssetRequestHandler::handleFetchAssetRequest(
    const platform::URLRequest& request, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::NavigationController>& navigationController) {
    if (!webView) return;
    const platform::URL& url = request.url;
    // Component 0 is the leading "/", so "part" is at 1, the part numbers at 2 and the optional
    // JSON at 3. A path without part numbers is dropped without a report.
    std::vector<std::string> components = url.pathComponents();
    if (components.size() < 3 || components[1] != "part") return;

    std::vector<std::string> prefixes;
    const std::string& named = components[2];
    // Splits at "&" and keeps the prefix of each piece. For "ABC-1&DEF-2" the first "&" is at 5,
    // giving "ABC"; start becomes 6, no further "&" is found, and the rest gives "DEF". The loop
    // runs at least once, so the list is never empty.
    for (std::size_t start = 0;;) {
        std::size_t end = named.find('&', start);
        prefixes.push_back(partNumberPrefix(std::string_view(named).substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }

    const std::string urlText = url.absoluteString();
    // Empty in two cases: no fourth component, or one that does not parse. The second is reported,
    // and the request then goes on like one without JSON.
    std::optional<platform::Value> json;
    if (components.size() >= 4) {
        platform::Error error;
        json = platform::JSON::parse(components[3], &error, true);
        if (!json) NUVAdditions::reportZovaError(*webView, error, "JSON parsing error for %@", {urlText});
    }

    platform::Error error;
    auto matches = fetchMatches(prefixes, false, &error);
    if (!matches) {
        NUVAdditions::reportZovaError(*webView, error, "Error fetching data for %@", {urlText});
        return;
    }
    if (matches->empty()) {
        NUVAdditions::reportZovaErrorWithMessage(*webView, "No asset found with part numbers %@",
                                                 {NUVFetchAssetPrefixList(prefixes)});
        return;
    }

    // Matches that have no asset ID are left out of the pager, since it is given IDs alone.
    if (!json) {
        NUVWebContentScreens::AssetDetailPager pager;
        for (const Match& match : *matches)
            if (match.assetID) pager.assetIDs.push_back(std::to_string(*match.assetID));
        if (!navigationController) return;
        auto made = NUVWebContentScreens::assetDetailPagerHook()(pager);
        // The hook may return nothing or an empty controller pointer; both mean there is no screen
        // to push.
        if (!made || !*made) {
            platform::Log::info("web", "no asset detail pager to show the assets of a content page");
            return;
        }
        navigationController->pushViewController(*made, true);
        return;
    }

    auto name = callbackName(*json, "successCallbackFunctionName", *webView);
    if (!name) return;
    platform::Value reply = replyObject(matches->front());
    auto replyText = platform::JavaScriptText::json(reply);
    // The value is written a second time just to obtain the error for the report. The function
    // does not return here, so the page's callback is still answered.
    if (!replyText) {
        platform::Error encoding;
        (void)platform::JSON::write(reply, false, &encoding);
        NUVAdditions::reportZovaError(*webView, encoding, "JSON encoding error for %@", {"the asset"});
    }
    answer(*webView, *name, identifier(*json), {ReplyValue::script(replyText)});
}

}  // namespace zova
