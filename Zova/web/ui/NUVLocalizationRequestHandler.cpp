/*
 * Answers a page's request for display texts, either for a list of keys or for the whole table of
 * one locale. The handler reads the payload into a request value, settles the locale and looks for
 * a stored table; when there is none, or an empty one, it downloads the table and answers from the
 * completion. The request value carries everything the answer needs, since that completion runs
 * after the handler has returned. Both ways end in the same send step, which builds the script on
 * the current thread and evaluates it on main.
 */
#include "Zova/web/ui/NUVLocalizationRequestHandler.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

namespace zova {

namespace {

using LocalizationHandler = NUVLocalizationRequestHandler;

// None means the object could not be written as JSON, which is different from the text of an empty
// object. Bad Unicode is replaced in the finished text, as that is what goes into the script.
std::optional<std::string> localizationJSON(const platform::Dictionary& object) {
    auto json = NUVDictionaryAdditions::jsonString(object);
    if (!json) return std::nullopt;
    return NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json);
}


// What the page asked for, taken on main; the answer may be built on the HTTP completion queue.
struct LocalizationRequest {
    LocalizationHandler::CallbackName callback;
    std::int64_t identifier = 0;
    std::string functionName;
    std::vector<std::string> keys;
    std::weak_ptr<platform::WebView> webView;

    // The script is built before the hop to main, so the block needs just the text and the weak
    // web view. If the page has gone, nothing is evaluated.
    void send(std::optional<std::string> json) const {
        std::string script = LocalizationHandler::replyWithIdentifierSlot(callback, identifier, {LocalizationHandler::ReplyValue::script(std::move(json))});
        platform::DispatchQueue::main()->async([webView = webView, script = std::move(script)] {
            if (auto page = webView.lock()) page->evaluate(script);
        });
    }
    void sendEmptyObject() const { send(localizationJSON({})); }
    // The answer from a table; none (the download had no table for the locale) is not empty.
    void answer(const std::optional<platform::Dictionary>& table) const {
        if (functionName == LocalizationHandler::KeysFunctionName) {
            // Asked before the table is looked at, so a request without keys gets an empty object
            // even when the table is missing.
            if (keys.empty()) return sendEmptyObject();
            if (!table) return send(std::nullopt);
            platform::Dictionary texts;
            // Each key asked for appears in the reply, found or not. With the keys "a" and "b" and
            // a table that has just "a", the page gets the text for "a" and an empty value for
            // "b".
            for (const std::string& key : keys) {
                const platform::Value* text = table->find(key);
                texts.set(key, text ? *text : platform::Value());
            }
            return send(localizationJSON(texts));
        }
        if (functionName == LocalizationHandler::AllFunctionName) {
            // Here a missing table and an empty one give the same answer, whereas the keys request
            // above answers a missing table with none.
            if (!table || table->empty()) return sendEmptyObject();
            return send(localizationJSON(*table));
        }
    }
};

}  // namespace

void NUVLocalizationRequestHandler::handleLocalizationRequest(const platform::URL& url,
                                                              const std::shared_ptr<platform::WebView>& webView,
                                                              const std::shared_ptr<NUVLearnAssetUserData>& learnAsset) {
    if (!webView) return;
    auto payload = NUVContentRequestHandler::payload(url, LocalizedStringsPrefix, *webView, "Error parsing request: %@");
    if (!payload) return;
    const platform::Value* functionName = required(*payload, "functionname", *webView);
    if (!functionName) return;
    auto name = callbackName(*payload, "completionCallBack", *webView);
    if (!name) return;

    LocalizationRequest request{*name, 0, functionName->textValue().value_or(std::string()), {}, webView};
    // An identifier that is absent or no integer is answered as 0.
    if (const platform::Value* found = value(*payload, "identifier")) request.identifier = integerValue(*found).value_or(0);
    if (const platform::Value* keyList = value(*payload, "keyList"); keyList && keyList->array())
        for (const platform::Value& key : *keyList->array()) {
            // Entries that are not text are skipped and do not count towards the limit.
            if (request.keys.size() == MaximumKeys) break;
            if (const std::string* text = key.text()) request.keys.push_back(*text);
        }

    // Without a locale there is nothing to look up or download.
    std::optional<std::string> localeCode = contentLocaleCode(learnAsset);
    if (!localeCode || localeCode->empty()) return request.sendEmptyObject();
    auto stored = NUVLocalizationPersistentService::contentLocalicationsForLocale(*localeCode);
    // An empty stored table is treated like a missing one and leads to a download.
    if (stored && !stored->empty()) return request.answer(stored);

    // The completions hold copies of the request and the locale, because this call has returned by
    // the time they run.
    NUVLocalizationNetworkService::fetchLocalizationForLocales(
        {*localeCode},
        [request, localeCode = *localeCode](const platform::Dictionary& reply) {
            std::optional<platform::Dictionary> table;
            // The reply is keyed by locale, then by "CONTENT". If that path leads to no object,
            // the table stays none and the request decides what that means.
            if (const platform::Dictionary* content = reply[localeCode]["CONTENT"].dictionary()) table = *content;
            request.answer(table);
        },
        [request](const platform::Error&) { request.sendEmptyObject(); });
}

// Tries the sources in order and stops at the first that applies; none means that there is no
// locale to use.
std::optional<std::string> NUVLocalizationRequestHandler::contentLocaleCode(
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset) {
    std::optional<std::string> code;
    if (learnAsset) {
        auto read = [&] {
            if (auto metaData = learnAsset->metaData()) code = metaData->localeCode();
        };
        // The metadata is read on the asset's own context when it has one. The call waits for the
        // block, so capturing the local variable by reference works; an asynchronous call would
        // break that.
        if (auto context = learnAsset->managedObjectContext())
            context->performAndWait(read);
        else
            read();
    }
    if (code) return code;
    NUVAppSession& session = NUVAppSession::sharedSession();
    // With staging on, the learner's preferred locale is not a fallback: a selection without a
    // locale gives none.
    if (session.isStagingOn()) {
        auto selection = session.userSelectedAudiences();
        if (selection && selection->locale)
            return (*selection->locale)[NUVProfileStagingAudienceSelection::LocaleCodeKey].textValue();
        return std::nullopt;
    }
    auto details = session.learnerDetails();
    return details ? details->preferredLocaleCode : std::nullopt;
}

}  // namespace zova
