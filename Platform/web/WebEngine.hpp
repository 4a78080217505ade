#pragma once
// The engine under every web view: it reports raw facts and carries out raw commands. The rules
// callers rely on (exactly-once answers, deferred calls, the order of events, what a failure
// leaves) live in WebView above this interface, so every engine obeys them.
//
// One engine serves the process at a time: the one installed (the WebKitGTK engine once GTK has
// started, a scripted engine in a test), else the scripted engine in automatic mode, which loads
// file and HTML pages as blank ones and fails the rest (one log line when it first serves).
// Main thread only; engines report on the main thread, from the run loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPCookie.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/PageFrame.hpp"
#include "Platform/web/WebViewConfiguration.hpp"

namespace platform {

class Image;
class WebDataStore;

// What an engine view reports to its web view. Navigation ids are the web view's: its own loads
// carry the id it gave the command; a page's own navigation gets one with the policy answer.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;
    // The web view's identity(), for engines that keep views apart.
    virtual std::int64_t webViewIdentity() const = 0;
    using PolicyReply = std::function<void(NavigationPolicy policy, std::uint64_t navigationID)>;
    // `ownLoad`: the id of the web view's command this question is about (0 for the page's own).
    // The reply may come at once or on a later turn; the engine must wait for it.
    virtual void decidePolicy(const NavigationAction& action, std::uint64_t ownLoad, PolicyReply reply) = 0;
    virtual void navigationStarted(std::uint64_t id) = 0;
    virtual void navigationRedirected(std::uint64_t id, const URL& url) = 0;
    virtual void navigationCommitted(std::uint64_t id, const URL& url) = 0;
    virtual void navigationFinished(std::uint64_t id) = 0;
    virtual void navigationFailed(std::uint64_t id, const Error& error, bool beforeCommit) = 0;
    virtual void titleChanged(const std::string& title) = 0;
    virtual void progressChanged(double progress) = 0;
    virtual void historyChanged(bool canGoBack, bool canGoForward) = 0;
    // The body as the page's script world made it (numbers as doubles are fine: the web view
    // brings them to one table).
    virtual void messagePosted(const std::string& channel, Value body, const PageFrame& frame) = 0;
    virtual void evaluationFinished(std::uint64_t id, std::optional<Value> result, std::optional<Error> error) = 0;
    // Document size and scroll position, in points.
    virtual void pageScrolled(Point offset, Size contentSize) = 0;
    virtual void pictureReady(std::shared_ptr<Image> picture) = 0;
    virtual void alert(const std::string& message, const PageFrame& frame, std::function<void()> done) = 0;
    virtual void confirm(const std::string& message, const PageFrame& frame, std::function<void(bool)> done) = 0;
    virtual void prompt(const std::string& message, const std::string& defaultText, const PageFrame& frame,
                        std::function<void(std::optional<std::string>)> done) = 0;
    // A page asks for a new window (after the policy allowed the action): whether one opened.
    virtual bool openWindow(const NavigationAction& action) = 0;
    // The content process went away: the navigation in flight fails, the picture stays.
    virtual void contentProcessTerminated() = 0;
};

// One engine view per web view; commands only, every answer through the client.
class WebEngineView {
public:
    virtual ~WebEngineView() = default;
    virtual void load(std::uint64_t id, const URLRequest& request) = 0;
    virtual void loadFile(std::uint64_t id, const URL& file, const URL& readAccessFolder) = 0;
    virtual void loadHTML(std::uint64_t id, const std::string& html, const std::optional<URL>& base) = 0;
    virtual void reload(std::uint64_t id) = 0;
    virtual void goBack(std::uint64_t id) = 0;
    virtual void goForward(std::uint64_t id) = 0;
    virtual void stop() = 0;
    // In the page's own script world, main frame; `wantsResult` false: the result may be dropped.
    virtual void evaluate(std::uint64_t id, const std::string& script, bool wantsResult) = 0;
    // The configuration's controller changed its scripts or channels.
    virtual void userContentChanged() = 0;
    virtual void setSize(Size size, double scale) = 0;
    virtual void setScrollPosition(Point offset) = 0;
    virtual void requestPicture() = 0;
    struct Look {
        bool opaque = true;
        std::optional<Color> background;
        UserInterfaceStyle style = UserInterfaceStyle::Light;
    };
    virtual void setLook(const Look& look) = 0;
    virtual std::string userAgent() const = 0;
    // A desktop host showing the page live: the engine's own widget into the host's container (a
    // GtkFixed) at x, y, width x height desktop pixels, at `zoom` (a CSS pixel a point at every
    // zoom). False for an engine without a widget. takeOffscreen brings it back where the
    // engine draws its pictures; the page is kept either way.
    virtual bool placeIn(void* /*container*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/, double /*zoom*/) {
        return false;
    }
    virtual void takeOffscreen() {}
    // The engine's widget (a GtkWidget for the WebKitGTK engine), or nothing.
    virtual void* nativeWidget() const { return nullptr; }
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    virtual std::string name() const = 0;
    virtual std::unique_ptr<WebEngineView> makeView(std::shared_ptr<WebEngineClient> client,
                                                    const WebViewConfiguration& configuration) = 0;
    // Cookie completions may run on any thread; the store moves them to the main thread.
    virtual void setCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) = 0;
    virtual void allCookies(WebDataStore& store, std::function<void(std::vector<HTTPCookie>)> completion) = 0;
    virtual void removeCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) = 0;
    // The store's cached responses, memory and disk; the completion as for cookies.
    virtual void removeCachedResponses(WebDataStore& store, std::function<void()> completion) = 0;

    // Serves the web views made from now on (none: the automatic scripted engine again).
    static void install(std::shared_ptr<WebEngine> engine);
    static WebEngine& current();
    static std::shared_ptr<WebEngine> installed();
};

// The user agent a view of this configuration sends: the override, else the engine's own with the
// application name after one space.
std::string composedUserAgent(const std::string& engineUserAgent, const WebViewConfiguration& configuration);

}  // namespace platform
