#pragma once
// The bridge's shared protocol: which navigations are calls into the app, how a call's JSON is read
// from its URL, the keys every handler shares, and the script texts that call the page back.
// Class-level only: the handlers that derive from it have no instances either. Main thread.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVContentRequestHandler {
public:
    NUVContentRequestHandler() = delete;

    // Classification.
    static bool isJavaScriptEngineRequest(const platform::URLRequest& request);
    // The absolute text starts with the prefix, or the decoded path does.
    static bool isRequest(const platform::URLRequest& request, std::string_view prefix);
    // The two texts isRequest compares, made once for testing many prefixes.
    class RequestTexts {
    public:
        explicit RequestTexts(const platform::URLRequest& request);
        bool startsWith(std::string_view prefix) const;

    private:
        std::string absolute_;
        std::string path_;
    };
    static bool isLinkedAssetsRequest(const platform::URLRequest& request);
    static bool isFetchAssetRequest(const platform::URLRequest& request);
    static bool isHTTPRequest(const platform::URLRequest& request);
    static bool isVideoRequest(const platform::URLRequest& request);
    static bool isPDFRequest(const platform::URLRequest& request);
    static bool isCommunicationRequest(const platform::URLRequest& request);
    static bool isResourcesRequest(const platform::URLRequest& request);
    static bool isProfileRequest(const platform::URLRequest& request);
    static bool isLeaderBoardDirectLink(const platform::URLRequest& request);
    static bool isCollectionsDirectLink(const platform::URLRequest& request);
    static bool isSpotlightDirectLink(const platform::URLRequest& request);
    static bool isProgramDirectLink(const platform::URLRequest& request);
    // An in-app deep link of one of the kinds above.
    static bool isNavigationRequest(const platform::URLRequest& request);

    // Payloads. Containers only, or any JSON value at the top level.
    enum class PayloadShape { Container, AnyValue };
    // The decoded path after the prefix, decoded once more, read as JSON; the error's description
    // when it does not decode or parse.
    struct PayloadReading {
        std::optional<platform::Value> payload;
        std::string error;
    };
    static PayloadReading readPayload(const platform::URL& url, std::string_view prefix,
                                      PayloadShape shape = PayloadShape::Container);
    // The same, reporting a failure to the page with parseErrorFormat ("... %@") filled with it.
    static std::optional<platform::Value> payload(const platform::URL& url, std::string_view prefix,
                                                  platform::WebView& webView, std::string_view parseErrorFormat,
                                                  PayloadShape shape = PayloadShape::Container);

    // A key's value; JSON null, and every key of a payload that is not an object, count as missing.
    static const platform::Value* value(const platform::Value& payload, std::string_view key);
    static std::optional<std::string> text(const platform::Value& payload, std::string_view key);
    // The integer value of "identifier" when it is 1 or more: the number itself, or a text's
    // leading decimal number (so "7abc" is 7).
    static std::optional<std::int64_t> identifier(const platform::Value& payload);
    // The decimal value of a number or a text's leading number, as the identifier rule reads it.
    static std::optional<std::int64_t> integerValue(const platform::Value& value);

    // A function name of the page, checked to be an identifier path: only these go into replies.
    class CallbackName {
    public:
        static std::optional<CallbackName> checked(std::string_view text);
        // For the replies that call back even when the page named no function: written (null),
        // so the page's evaluation fails as it would over the missing name. Never page text.
        static CallbackName absent() { return CallbackName("(null)"); }
        const std::string& text() const { return text_; }

    private:
        explicit CallbackName(std::string text) : text_(std::move(text)) {}
        std::string text_;
    };
    // A required callback key: when missing, "Required <key> is missing"; when not an identifier
    // path, one report naming the key. Either way nothing, and the caller answers nothing.
    static std::optional<CallbackName> callbackName(const platform::Value& payload, std::string_view key,
                                                    platform::WebView& webView);
    // A required key of any other kind: "Required <key> is missing" when missing.
    static const platform::Value* required(const platform::Value& payload, std::string_view key,
                                           platform::WebView& webView);

    // One value of a reply: a quoted text (escaped) or script text written as it is; a missing
    // value is written (null) either way.
    class ReplyValue {
    public:
        static ReplyValue text(std::optional<std::string> text) { return {std::move(text), true}; }
        static ReplyValue script(std::optional<std::string> script) { return {std::move(script), false}; }
        static ReplyValue boolean(bool value) { return {value ? "true" : "false", false}; }
        static ReplyValue number(std::int64_t value) { return {std::to_string(value), false}; }
        // Compact JSON from the platform writer; (null) when the value cannot be written.
        static ReplyValue json(const platform::Value& value);

    private:
        friend class NUVContentRequestHandler;
        ReplyValue(std::optional<std::string> content, bool quoted) : content_(std::move(content)), quoted_(quoted) {}
        std::optional<std::string> content_;
        bool quoted_;
    };
    // "name(values);", with the identifier first when there is one.
    static std::string reply(const CallbackName& name, std::optional<std::int64_t> identifier,
                             std::initializer_list<ReplyValue> values);
    // For the handlers that always write the identifier first: (null) when there is none.
    static std::string replyWithIdentifierSlot(const CallbackName& name, std::optional<std::int64_t> identifier,
                                               std::initializer_list<ReplyValue> values);
    // Evaluates the reply in the web view; its result is ignored.
    static void answer(platform::WebView& webView, const CallbackName& name, std::optional<std::int64_t> identifier,
                       std::initializer_list<ReplyValue> values);

private:
    static std::string fill(const CallbackName& name, std::optional<std::int64_t> identifier, bool identifierSlot,
                            std::initializer_list<ReplyValue> values);
};

}  // namespace zova
