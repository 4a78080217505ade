/*
 * Sorts web requests by URL text, scheme or file extension, reads the JSON a page packs into a
 * bridge URL's path, and builds the JavaScript call that goes back to the page. A handler
 * typically starts with payload, picks keys with value, text, identifier or callbackName, and ends
 * with answer, which evaluates the text fill has put together. Unusable input comes back as
 * nullopt or a null pointer; payload, required and callbackName also report it to the page, so
 * their callers only need to stop. No state is kept between calls.
 */
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

#include <cctype>
#include <cmath>
#include <limits>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

namespace {

constexpr std::string_view ContentRequestBridgePath = "/zova/";
constexpr std::string_view ContentRequestAppScheme = "zova";

// substr cuts at the end of the text, so a text shorter than the prefix simply compares unequal.
// An empty prefix matches every text.
bool contentRequestStartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool contentRequestAbsoluteStartsWith(const platform::URLRequest& request, std::string_view prefix) {
    return contentRequestStartsWith(request.url.absoluteString(), prefix);
}

// The path decoded, keeping a trailing slash (a route's prefix ends in one); empty when it does
// not decode.
std::string contentRequestDecodedPath(const platform::URL& url) {
    // The empty fallback matches no non-empty prefix, so a badly encoded path is not taken for a
    // bridge path. Such a request can still match by its absolute text or its scheme.
    return platform::percentDecode(url.percentEncodedPath()).value_or(std::string());
}

// The extension is lowered before comparing, so "MP4" matches "mp4"; the candidates must therefore
// be written in lower case and without a dot.
bool contentRequestExtensionIn(const platform::URLRequest& request, std::initializer_list<std::string_view> extensions) {
    std::string extension = request.url.pathExtension();
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a non-ASCII byte can be.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view candidate : extensions)
        if (extension == candidate) return true;
    return false;
}

}  // namespace

bool NUVContentRequestHandler::isJavaScriptEngineRequest(const platform::URLRequest& request) {
    if (isLinkedAssetsRequest(request)) return false;
    if (isNavigationRequest(request)) return false;
    if (contentRequestStartsWith(contentRequestDecodedPath(request.url), ContentRequestBridgePath)) return true;
    return request.url.scheme() == ContentRequestAppScheme;
}

bool NUVContentRequestHandler::isRequest(const platform::URLRequest& request, std::string_view prefix) {
    return RequestTexts(request).startsWith(prefix);
}

// Both texts are held as strings of its own, so the object can be used after the request is gone.
NUVContentRequestHandler::RequestTexts::RequestTexts(const platform::URLRequest& request)
    : absolute_(request.url.absoluteString()), path_(contentRequestDecodedPath(request.url)) {}

bool NUVContentRequestHandler::RequestTexts::startsWith(std::string_view prefix) const {
    return contentRequestStartsWith(absolute_, prefix) || contentRequestStartsWith(path_, prefix);
}

bool NUVContentRequestHandler::isLinkedAssetsRequest(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://content-assets/");
}

bool NUVContentRequestHandler::isFetchAssetRequest(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://asset/");
}

bool NUVContentRequestHandler::isHTTPRequest(const platform::URLRequest& request) {
    const auto& scheme = request.url.scheme();
    return scheme == "http" || scheme == "https";
}

bool NUVContentRequestHandler::isVideoRequest(const platform::URLRequest& request) {
    return contentRequestExtensionIn(request, {"mp4", "m3u8", "m4v", "mov", "webm"});
}

bool NUVContentRequestHandler::isPDFRequest(const platform::URLRequest& request) {
    return contentRequestExtensionIn(request, {"pdf"});
}

bool NUVContentRequestHandler::isCommunicationRequest(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://communication");
}

bool NUVContentRequestHandler::isResourcesRequest(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://resources");
}

bool NUVContentRequestHandler::isProfileRequest(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://profile");
}

bool NUVContentRequestHandler::isLeaderBoardDirectLink(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://leaderboard");
}

bool NUVContentRequestHandler::isCollectionsDirectLink(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://collections");
}

bool NUVContentRequestHandler::isSpotlightDirectLink(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://spotlight");
}

bool NUVContentRequestHandler::isProgramDirectLink(const platform::URLRequest& request) {
    return contentRequestAbsoluteStartsWith(request, "zova://program");
}

// isJavaScriptEngineRequest refuses whatever is accepted here, so adding a kind to this list also
// takes it away from the bridge.
bool NUVContentRequestHandler::isNavigationRequest(const platform::URLRequest& request) {
    return isResourcesRequest(request) || isProfileRequest(request) || isCollectionsDirectLink(request) ||
           isLeaderBoardDirectLink(request) || isSpotlightDirectLink(request) || isProgramDirectLink(request);
}

// Only the length of the prefix is used and its text is not compared, so the caller must have
// matched it already, and against the decoded path. With the 8-character prefix "/zova/x/", the
// path "/zova/x/[1]" leaves "[1]" to be parsed.
NUVContentRequestHandler::PayloadReading NUVContentRequestHandler::readPayload(const platform::URL& url,
                                                                               std::string_view prefix,
                                                                               PayloadShape shape) {
    std::string path = contentRequestDecodedPath(url);
    // substr throws when it starts past the end, so a path shorter than the prefix is turned into
    // an empty rest here.
    std::string_view rest = path.size() >= prefix.size() ? std::string_view(path).substr(prefix.size()) : std::string_view();
    // This is the second decoding, so a percent sign inside the JSON has to be encoded twice:
    // "%2525" becomes "%25" above and "%" here.
    std::optional<std::string> decoded = platform::percentDecode(rest);
    if (!decoded) return {std::nullopt, "the payload is not percent-encoded UTF-8"};
    // A path that failed the first decoding also ends here, because contentRequestDecodedPath made
    // it empty.
    if (decoded->empty()) return {std::nullopt, "the payload is empty"};
    platform::Error error;
    std::optional<platform::Value> value = platform::JSON::parse(*decoded, &error, shape == PayloadShape::AnyValue);
    if (!value) return {std::nullopt, error.localizedDescription()};
    return {std::move(value), {}};
}

std::optional<platform::Value> NUVContentRequestHandler::payload(const platform::URL& url, std::string_view prefix,
                                                                 platform::WebView& webView,
                                                                 std::string_view parseErrorFormat, PayloadShape shape) {
    PayloadReading reading = readPayload(url, prefix, shape);
    // The failure is reported here, so a caller that gets nullopt should just return; a report of
    // its own would tell the page twice.
    if (!reading.payload) NUVAdditions::reportZovaErrorWithMessage(webView, parseErrorFormat, {reading.error});
    return std::move(reading.payload);
}

// The result is a pointer found through the payload, not a copy, so the payload must stay alive
// and unchanged while it is used.
const platform::Value* NUVContentRequestHandler::value(const platform::Value& payload, std::string_view key) {
    const platform::Dictionary* object = payload.dictionary();
    if (!object) return nullptr;
    const platform::Value* found = object->find(key);
    if (!found || found->isNull()) return nullptr;
    return found;
}

// There is no conversion: a number 5 under the key gives nullopt, not "5".
std::optional<std::string> NUVContentRequestHandler::text(const platform::Value& payload, std::string_view key) {
    const platform::Value* found = value(payload, key);
    if (!found || !found->text()) return std::nullopt;
    return *found->text();
}

// Integers pass unchanged, reals lose their fraction toward zero (2.9 gives 2, -2.9 gives -2),
// texts give their leading number, and every other type gives nullopt. Numbers out of range stop
// at the nearest limit.
std::optional<std::int64_t> NUVContentRequestHandler::integerValue(const platform::Value& value) {
    using Limits = std::numeric_limits<std::int64_t>;
    switch (value.type()) {
    case platform::Value::Type::Integer:
        return value.integerValue();
    case platform::Value::Type::Real: {
        double real = *value.realValue();
        if (!std::isfinite(real)) return std::nullopt;
        // Casting a double outside the 64-bit range is undefined. 9.2e18 lies a little below the
        // largest value, about 9.223e18, so whatever passes both tests fits the cast.
        if (real >= 9.2e18) return Limits::max();
        if (real <= -9.2e18) return Limits::min();
        return static_cast<std::int64_t>(real);
    }
    case platform::Value::Type::Text: {
        // A leading decimal number after white space, saturating, as a page's "7abc" means 7.
        const std::string& text = *value.text();
        std::size_t i = 0;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        // At least one digit must follow the optional sign, so "-", "+ 5" and "abc" give nullopt,
        // while " -12abc" goes on and gives -12.
        if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        std::int64_t result = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            int digit = text[i] - '0';
            // The test comes before the multiplication because signed overflow is undefined. At
            // 922337203685477580 a next digit of 7 still fits and gives exactly the maximum, while
            // 8 saturates.
            if (result > (Limits::max() - digit) / 10) return negative ? Limits::min() : Limits::max();
            result = result * 10 + digit;
        }
        // Negating cannot overflow, since result lies between 0 and the maximum.
        return negative ? -result : result;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> NUVContentRequestHandler::identifier(const platform::Value& payload) {
    const platform::Value* found = value(payload, "identifier");
    if (!found) return std::nullopt;
    std::optional<std::int64_t> number = integerValue(*found);
    // Tested after the conversion, so 0.9 becomes 0 and counts as no identifier, just like "-3" or
    // a missing key.
    if (!number || *number < 1) return std::nullopt;
    return number;
}

// The constructor is private, so page text becomes a CallbackName only through this check. fill
// relies on that when it writes the name into the script unescaped.
std::optional<NUVContentRequestHandler::CallbackName> NUVContentRequestHandler::CallbackName::checked(std::string_view text) {
    if (!platform::JavaScriptText::isCallbackName(text)) return std::nullopt;
    return CallbackName(std::string(text));
}

std::optional<NUVContentRequestHandler::CallbackName> NUVContentRequestHandler::callbackName(const platform::Value& payload,
                                                                                            std::string_view key,
                                                                                            platform::WebView& webView) {
    const platform::Value* found = required(payload, key, webView);
    // required has already reported the missing key, so nothing more is said here.
    if (!found) return std::nullopt;
    if (const std::string* name = found->text())
        if (auto checked = CallbackName::checked(*name)) return checked;
    // Reached both by a value that is not a text and by a text that fails the check.
    NUVAdditions::reportZovaErrorWithMessage(webView, "Invalid %@: not a function name", {key});
    return std::nullopt;
}

const platform::Value* NUVContentRequestHandler::required(const platform::Value& payload, std::string_view key,
                                                          platform::WebView& webView) {
    const platform::Value* found = value(payload, key);
    if (!found) NUVAdditions::reportZovaErrorWithMessage(webView, "Required %@ is missing", {key});
    return found;
}

// Passed as script and so not quoted: the page's function receives the object or array itself
// rather than a text to parse.
NUVContentRequestHandler::ReplyValue NUVContentRequestHandler::ReplyValue::json(const platform::Value& value) {
    return script(platform::JavaScriptText::json(value));
}

// For the name "app.done", identifier 7 and the values true and 3 this gives "app.done(7, true,
// 3);". Without an identifier it gives "app.done(true, 3);", or "app.done((null), true, 3);" when
// identifierSlot is set.
std::string NUVContentRequestHandler::fill(const CallbackName& name, std::optional<std::int64_t> identifier,
                                           bool identifierSlot, std::initializer_list<ReplyValue> values) {
    std::string script = name.text();
    script += '(';
    bool first = true;
    auto add = [&](const std::string& slot) {
        if (!first) script += ", ";
        first = false;
        script += slot;
    };
    if (identifier || identifierSlot) add(identifier ? std::to_string(*identifier) : "(null)");
    for (const ReplyValue& value : values) {
        std::string content = value.content_.value_or("(null)");
        // The fallback is filled in before quoting, so a missing text reaches the page as a string
        // reading (null), while a missing script value is the bare (null), which JavaScript
        // evaluates to null.
        add(value.quoted_ ? platform::JavaScriptText::quoted(content) : content);
    }
    script += ");";
    return script;
}

std::string NUVContentRequestHandler::reply(const CallbackName& name, std::optional<std::int64_t> identifier,
                                            std::initializer_list<ReplyValue> values) {
    return fill(name, identifier, false, values);
}

std::string NUVContentRequestHandler::replyWithIdentifierSlot(const CallbackName& name,
                                                              std::optional<std::int64_t> identifier,
                                                              std::initializer_list<ReplyValue> values) {
    return fill(name, identifier, true, values);
}

// Built with reply, so without an identifier the values move one place to the left. A page
// function that counts on fixed positions needs replyWithIdentifierSlot instead.
void NUVContentRequestHandler::answer(platform::WebView& webView, const CallbackName& name,
                                      std::optional<std::int64_t> identifier, std::initializer_list<ReplyValue> values) {
    webView.evaluate(reply(name, identifier, values));
}

}  // namespace zova
