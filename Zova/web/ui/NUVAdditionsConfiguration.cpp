// The configuration side of the web view additions: configurations, channels, the injected
// scripts, the viewport fix, layout and the HTML text operations.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/UserContentController.hpp"
#include "Platform/web/WebDataStore.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVFetchAssetScriptMessageHandler.hpp"

namespace zova {

namespace {

// Appends a viewport meta tag that makes the layout width follow the device. resetViewPort later
// rewrites the width in a tag of this form.
constexpr const char* NUVAdditionsViewportScript =
    "var meta = document.createElement('meta'); meta.setAttribute('name', 'viewport'); "
    "meta.setAttribute('content', 'width=device-width, initial-scale=1'); "
    "document.getElementsByTagName('head')[0].appendChild(meta);";
// The engine text is ours: 1 MiB is far more than it will ever be.
constexpr std::size_t NUVAdditionsEngineResourceLimit = 1 << 20;

// Matches are looked up in the original text and the output is built apart, so a replacement may
// contain the searched text itself. The cache buster relies on this when it turns ".png" into
// ".png?CacheBuster=...".
std::string nuvAdditionsReplacingAll(std::string text, std::string_view from, std::string_view to) {
    // An empty search text would match at every position without moving start forward, and the
    // loop would not end.
    if (from.empty()) return text;
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string::npos; start = found + from.size()) {
        result.append(text, start, found - start);
        result.append(to);
    }
    result.append(text, start, std::string::npos);
    return result;
}

bool nuvAdditionsContains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The base shared by the default and the content configuration: inline and wireless playback are
// on, media needs no user action, and the system version is filled into the user agent name.
platform::WebViewConfiguration nuvAdditionsMediaConfiguration() {
    platform::WebViewConfiguration configuration;
    configuration.inlineMediaPlayback = true;
    configuration.mediaNeedingUserAction = platform::MediaNeedingUserAction::None;
    configuration.wirelessMediaPlayback = true;
    configuration.userAgentApplicationName =
        NUVAdditions::formatted(NUVAdditions::UserAgentApplicationNameFormat, {platform::Device::current().systemVersion()});
    return configuration;
}

void nuvAdditionsAddChannel(platform::WebView& webView, const char* channel, platform::ScriptMessageHandler handler) {
    auto controller = webView.configuration().userContentController;
    // Removing first lets a channel be added again on the same web view: the new handler takes the
    // place of the old one under that name.
    controller->removeMessageHandler(channel);
    controller->addMessageHandler(channel, std::move(handler), platform::MessageScope::AllFrames);
}

// The web view must already be owned by a shared_ptr; for one on the stack shared_from_this throws
// std::bad_weak_ptr. The cast is unchecked and relies on the object really being a WebView.
std::shared_ptr<platform::WebView> nuvAdditionsShared(platform::WebView& webView) {
    return std::static_pointer_cast<platform::WebView>(webView.shared_from_this());
}

// The extension rule of one trimmed line, or none.
const char* nuvAdditionsCacheBusterExtension(const std::string& line) {
    // Tags are matched in the lowercased copy, extensions in the line as written. So "<IMG
    // SRC=a.png>" matches, while "<img src=a.PNG>" does not.
    const std::string lower = platform::Text::lowercased(line);
    const bool image = nuvAdditionsContains(lower, "<img");
    const bool startsWithLink = lower.rfind("<a href=", 0) == 0;
    // The first hit wins, so a line holding both .png and .jpg reports only .png and only those
    // names get a stamp. An image link counts when the line has an img tag or begins with the
    // anchor, which is why the caller must trim the line first.
    for (const char* extension : {".png", ".jpg"})
        if (nuvAdditionsContains(line, extension) && (image || startsWithLink)) return extension;
    // Unlike the image rule, the anchor may stand anywhere in the line here.
    if (nuvAdditionsContains(lower, "<a href=") && nuvAdditionsContains(line, ".plist")) return ".plist";
    if (nuvAdditionsContains(lower, "<link") && nuvAdditionsContains(line, ".css")) return ".css";
    if (nuvAdditionsContains(lower, "<script") && nuvAdditionsContains(line, ".js")) return ".js";
    return nullptr;
}

// Lets an Info.plist entry be either one text or a list of texts. List items that are empty or not
// text are dropped, and a missing key or another type gives an empty list, so callers need no
// separate check.
std::vector<std::string> nuvAdditionsInfoTexts(const char* key) {
    std::vector<std::string> texts;
    const platform::Value* value = platform::Bundle::main()->infoDictionary().find(key);
    if (!value) return texts;
    if (const auto* text = value->text()) texts.push_back(*text);
    if (const auto* list = value->array())
        for (const auto& item : *list)
            if (const auto* text = item.text(); text && !text->empty()) texts.push_back(*text);
    return texts;
}

}  // namespace

platform::WebViewConfiguration NUVAdditions::defaultZOVAConfiguration() { return nuvAdditionsMediaConfiguration(); }

platform::WebViewConfiguration NUVAdditions::contentZOVAConfiguration() {
    auto configuration = nuvAdditionsMediaConfiguration();
    // Runs at document start so that the viewport is set before the page's own content is laid
    // out.
    configuration.userContentController->addUserScript(
        {NUVAdditionsViewportScript, platform::UserScript::InjectionTime::AtDocumentStart, true});
    return configuration;
}

// Starts from a plain configuration, so the media settings and user agent name of the other two
// are not applied here.
platform::WebViewConfiguration NUVAdditions::configurationAddingClassToDocumentBody(std::string_view className) {
    platform::WebViewConfiguration configuration;
    auto controller = platform::UserContentController::make();
    // Adding the class needs document.body, which does not exist yet at document start, hence the
    // injection at document end. Quoting keeps quotes or backslashes in the class name from
    // breaking the script.
    controller->addUserScript({"document.body.classList.add(" + platform::JavaScriptText::quoted(className) + ");",
                               platform::UserScript::InjectionTime::AtDocumentEnd, true});
    configuration.userContentController = controller;
    return configuration;
}

void NUVAdditions::addZOVAScriptMessageHandlers(platform::WebView& webView) {
    auto handler = std::make_shared<NUVFetchAssetScriptMessageHandler>();
    // The handler is given its web view before the channel is registered, so no message can reach
    // it without one.
    handler->setWebView(nuvAdditionsShared(webView));
    nuvAdditionsAddChannel(webView, "asset", handler->messageHandler());
}

std::shared_ptr<NUVContentAPIScriptMessageHandler> NUVAdditions::addContentAPIScriptMessageHandler(platform::WebView& webView) {
    auto handler = std::make_shared<NUVContentAPIScriptMessageHandler>();
    handler->setWebView(nuvAdditionsShared(webView));
    // The lambda holds a shared pointer, so the handler lives as long as the channel keeps the
    // lambda, even if the caller drops the returned pointer. The log and UI channels work the same
    // way but are given no web view.
    nuvAdditionsAddChannel(webView, NUVContentAPIScriptMessageHandler::ChannelName,
                           [handler](const platform::ScriptMessage& message) { handler->userContentController(message); });
    return handler;
}

std::shared_ptr<NUVContentLogScriptMessageHandler> NUVAdditions::addContentLogScriptMessageHandler(platform::WebView& webView) {
    auto handler = std::make_shared<NUVContentLogScriptMessageHandler>();
    nuvAdditionsAddChannel(webView, NUVContentLogScriptMessageHandler::ChannelName,
                           [handler](const platform::ScriptMessage& message) { handler->userContentController(message); });
    return handler;
}

std::shared_ptr<NUVContentUIScriptMessageHandler> NUVAdditions::addContentUIScriptMessageHandler(platform::WebView& webView) {
    auto handler = std::make_shared<NUVContentUIScriptMessageHandler>();
    nuvAdditionsAddChannel(webView, NUVContentUIScriptMessageHandler::ChannelName,
                           [handler](const platform::ScriptMessage& message) { handler->userContentController(message); });
    return handler;
}

void NUVAdditions::injectZOVAJavaScripts(platform::WebView& webView) {
    auto controller = webView.configuration().userContentController;
    // A missing or unreadable engine resource is skipped without a report, and the script below is
    // still added.
    if (auto path = platform::Bundle::main()->pathForResource(EngineResourceName, "js")) {
        if (auto bytes = platform::readFile(*path, NUVAdditionsEngineResourceLimit))
            controller->addUserScript({std::string(bytes->begin(), bytes->end()),
                                       platform::UserScript::InjectionTime::AtDocumentStart, true});
    }
    auto common = NUVPersistentService::sharedContentFolderPath().value_or("");
    // This assigns to a property of Zova, so that object must exist by then. Keep it after the
    // engine script, as both are injected at document start. Without a shared content folder the
    // page sees an empty string.
    controller->addUserScript({"Zova.commonURL = " + platform::JavaScriptText::quoted(common) + ";",
                               platform::UserScript::InjectionTime::AtDocumentStart, true});
}

void NUVAdditions::resetViewPort(platform::WebView& webView) {
    // On other devices the page keeps the viewport it came with.
    if (!NUVDeviceAdditions::isTavix()) return;
    // The cast drops the fraction, so a width of 768.5 is written as 768.
    const auto width = static_cast<long long>(webView.frame().size.width);
    // Swaps only the width value and keeps the rest of the tag: at 768 points,
    // "width=device-width, initial-scale=1" becomes "width=768, initial-scale=1". The replacement
    // then reads "$1768$3"; as the pattern has just three groups, JavaScript takes "$1" as the
    // group and "768" as text. The page must already have a viewport meta tag. The completion
    // ignores its result, so a script error goes unreported here.
    webView.evaluate(
        "{var viewportTag = document.querySelector('meta[name=viewport]'); var newContentAttr = "
        "viewportTag.getAttribute('content').replace(/(width\\s?=\\s?)(.*?)([\\s,]|$)/, '$1" +
            std::to_string(width) + "$3'); viewportTag.setAttribute('content', newContentAttr);}",
        [](std::optional<platform::Value>, std::optional<platform::Error>) {});
}

void NUVAdditions::clearCache(platform::WebView& webView) {
    // Deletes no stored data itself; it points the configuration at an ephemeral store, which
    // keeps nothing on disk.
    webView.configuration().websiteDataStore = platform::WebDataStore::ephemeral();
}

void NUVAdditions::layoutInView(platform::WebView& webView, platform::View& container,
                                const std::optional<platform::LayoutAnchor>& topAnchor,
                                const std::optional<platform::LayoutAnchor>& bottomAnchor) {
    webView.scrollView()->setDecelerationRate(platform::ScrollView::DecelerationRateNormal);
    // Must be off, or the constraints generated from the autoresizing mask would conflict with the
    // ones activated below.
    webView.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The web view has to be in the container before activation, because constraints between two
    // views need a common ancestor.
    container.addSubview(nuvAdditionsShared(webView));
    std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints{
        webView.leadingAnchor().constraintEqualTo(container.leadingAnchor()),
        webView.trailingAnchor().constraintEqualTo(container.trailingAnchor()),
        webView.topAnchor().constraintEqualTo(topAnchor.value_or(container.topAnchor())),
    };
    // A missing anchor falls back to the container's own edge, at the top as at the bottom, so all
    // four sides are pinned in either case.
    if (bottomAnchor)
        constraints.push_back(webView.bottomAnchor().constraintEqualTo(*bottomAnchor, 1.0));
    else
        constraints.push_back(webView.bottomAnchor().constraintEqualTo(container.bottomAnchor()));
    platform::LayoutConstraint::activate(constraints);
}

void NUVAdditions::layoutInView(platform::WebView& webView, platform::View& container,
                                const std::optional<platform::LayoutAnchor>& topAnchor) {
    layoutInView(webView, container, topAnchor, std::nullopt);
}

// Works line by line: each line is trimmed, so indentation and carriage returns are lost, and then
// rejoined with '\n'. A final newline survives as an empty last line. No text in gives no text
// out, while empty text gives empty text.
std::optional<std::string> NUVAdditions::addTimestampsToHTMLString(const std::optional<std::string>& html) {
    if (!html) return std::nullopt;
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = html->find('\n', start);
        std::string line = platform::Text::trimmingWhitespaceAndNewlines(
            std::string_view(*html).substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Read anew for each line, so stamps within one document can differ.
        const double now = platform::Clock::shared().now().timeIntervalSince1970;
        if (const char* extension = nuvAdditionsCacheBusterExtension(line)) {
            char stamp[64];
            // %f writes six decimals: at 1700000000.5 the tag <img src="a.png"> becomes <img
            // src="a.png?CacheBuster=1700000000.500000">. That stamp is 30 characters, well inside
            // the buffer.
            std::snprintf(stamp, sizeof stamp, "?CacheBuster=%f", now);
            // Every occurrence of the extension in the line is stamped, not just the one inside
            // the tag.
            line = nuvAdditionsReplacingAll(std::move(line), extension, std::string(extension) + stamp);
        }
        result += line;
        if (end == std::string::npos) break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

std::optional<std::string> NUVAdditions::modifiyResourceURLs(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string result = *text;
    // Makes content addresses relative for each environment: with a base B, "B/public/a.css"
    // becomes "./a.css".
    for (const auto& base : NUVCommon::contentURLListFromEnvironments())
        result = nuvAdditionsReplacingAll(std::move(result), base + "/public", ".");
    return result;
}

std::optional<std::string> NUVAdditions::replaceAbsoulteURLs(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string bases[] = {NUVNetworkService::contentBaseURL(), NUVNetworkService::contentSecureBaseURL()};
    std::string result = *text;
    // Tries both the plain and the secure base for each folder, so "B/public/shared/x.js" becomes
    // the shared placeholder followed by "/x.js". Addresses under other folders stay absolute.
    // This has to see the text before modifiyResourceURLs does when both are used on the same
    // bases, since that one removes the "/public" part matched here.
    for (const auto& [folder, placeholder] : {std::pair{"shared", SharedFolderPlaceholder},
                                              std::pair{"zova-dependencies", DependenciesPlaceholder}})
        for (const auto& base : bases)
            result = nuvAdditionsReplacingAll(std::move(result), base + "/public/" + folder, placeholder);
    return result;
}

bool NUVAdditions::shouldOpenURLMovos(std::string_view url) {
    // One marker found anywhere in the address is enough, and the comparison is case-sensitive.
    // With no markers configured the answer is false.
    for (const auto& marker : nuvAdditionsInfoTexts(ExternalLinkMarkersInfoKey))
        if (nuvAdditionsContains(url, marker)) return true;
    return false;
}

bool NUVAdditions::shouldOpenQuillonApp(const platform::URL& url) {
    auto hosts = nuvAdditionsInfoTexts(MediaStoreHostInfoKey);
    // Only the first configured host counts, and the path must be completely empty: a lone "/"
    // already makes this false. A query is not looked at. The empty check comes first because
    // front() on an empty list is undefined.
    return !hosts.empty() && url.host() == hosts.front() && url.percentEncodedPath().empty();
}

}  // namespace zova
