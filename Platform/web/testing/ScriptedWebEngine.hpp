#pragma once
// An engine with no page behind it, for tests and headless runs. It records what each web view
// asks of it (configuration, user scripts at each load, channels, loads with their requests and
// the cookies they carried, evaluations in order, picture requests) and lets a test play the
// page's part: raise a navigation, redirect, commit, finish or fail the one in flight, post
// messages, answer evaluations, set the title and progress, scroll, alert, confirm, prompt. An
// allowed navigation with no target asks for a new window, as a real engine does.
//
// Like a real engine it asks the policy question for each load the view issues on the next turn
// and, allowed, reports the start. In automatic mode (headless programs) file and HTML loads then
// commit and finish on the next turns, other loads fail before commit ("no engine"), evaluations
// answer none. Its pictures are the page's background with its title, or an image a test sets.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/web/WebEngine.hpp"
#include "Platform/web/UserContentController.hpp"

namespace platform {

class WebView;

class ScriptedWebEngine : public WebEngine, public std::enable_shared_from_this<ScriptedWebEngine> {
public:
    struct Load {
        enum class Kind { Request, File, HTML, Reload, Back, Forward };
        Kind kind = Kind::Request;
        std::uint64_t id = 0;
        URLRequest request;
        std::optional<URL> file, readAccessFolder;
        std::string html;
        std::optional<URL> baseURL;
        // What the page got at this load: the user scripts in order, the channels, the cookies.
        std::vector<UserScript> userScripts;
        std::vector<std::pair<std::string, MessageScope>> channels;
        std::vector<HTTPCookie> cookies;
    };
    struct Evaluation {
        std::string script;
        bool wantsResult = false;
    };
    struct PolicyQuestion {
        NavigationAction action;
        std::optional<NavigationPolicy> answer;
    };
    // What one view asked of the engine.
    struct Page {
        WebViewConfiguration configuration;
        std::vector<Load> loads;
        std::vector<Evaluation> evaluations;
        std::vector<PolicyQuestion> questions;
        int pictureRequests = 0;
        int stops = 0;
        // Each allowed navigation with no target, and whether a window opened for it.
        std::vector<std::pair<URL, bool>> windowRequests;
        Size size;
        double scale = 0;
        Point scrollPosition;
        WebEngineView::Look look;
        // The page as the test left it.
        std::optional<URL> committedURL;
        std::string title;
        Size contentSize;
        std::shared_ptr<Image> picture;
    };
    struct Answer {
        std::optional<Value> result;
        std::optional<Error> error;
    };
    using Responder = std::function<Answer(const std::string& script)>;

    ScriptedWebEngine();
    ~ScriptedWebEngine() override;

    // Installs a fresh engine until the installation goes (the one before comes back).
    class Installation {
    public:
        Installation();
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ScriptedWebEngine& engine() { return *engine_; }
        ScriptedWebEngine* operator->() { return engine_.get(); }

    private:
        std::shared_ptr<ScriptedWebEngine> engine_;
        std::shared_ptr<WebEngine> previous_;
    };

    bool isAutomatic() const { return automatic_; }
    void setAutomatic(bool automatic) { automatic_ = automatic; }
    // Evaluations are answered through it on the next turn (none: no result).
    void setResponder(Responder responder) { responder_ = std::move(responder); }

    // Nothing for a view this engine did not make.
    const Page* page(const WebView& webView) const;

    // The page asks to navigate; the answer, or nothing when the view gave none before returning.
    // An allowed main-frame navigation starts at once.
    std::optional<NavigationPolicy> raiseNavigation(WebView& webView, const NavigationAction& action);
    // The navigation in flight.
    bool redirect(WebView& webView, const URL& url);
    bool commit(WebView& webView);
    bool finish(WebView& webView);
    bool fail(WebView& webView, const Error& error);
    bool failBeforeCommit(WebView& webView, const Error& error);
    void postMessage(WebView& webView, const std::string& channel, Value body, const PageFrame& frame);
    void setTitle(WebView& webView, const std::string& title);
    void setContentSize(WebView& webView, Size size);
    void scrollPage(WebView& webView, Point offset);
    void setPicture(WebView& webView, std::shared_ptr<Image> picture);
    void setHistory(WebView& webView, bool canGoBack, bool canGoForward);
    void setProgress(WebView& webView, double progress);
    void terminateContentProcess(WebView& webView);
    // Whether the alert's completion ran before this returned; `whenDone` hears it whenever it runs.
    bool alert(WebView& webView, const std::string& message, std::function<void()> whenDone = {});
    // The same for the page's confirm and prompt: `whenDone` hears the answer.
    bool confirm(WebView& webView, const std::string& message, std::function<void(bool)> whenDone = {});
    bool prompt(WebView& webView, const std::string& message, const std::string& defaultText,
                std::function<void(std::optional<std::string>)> whenDone = {});
    // The page's frame of a view: main, at its committed address.
    PageFrame mainFrame(WebView& webView) const;

    // WebEngine.
    std::string name() const override { return "scripted"; }
    std::unique_ptr<WebEngineView> makeView(std::shared_ptr<WebEngineClient> client,
                                            const WebViewConfiguration& configuration) override;
    void setCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) override;
    void allCookies(WebDataStore& store, std::function<void(std::vector<HTTPCookie>)> completion) override;
    void removeCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) override;
    // The jar a store's cookies live in: persistent stores by folder (they outlive the store
    // object, in this process), ephemeral ones by store.
    std::vector<HTTPCookie> cookies(WebDataStore& store) const;
    void removeCachedResponses(WebDataStore& store, std::function<void()> completion) override;
    // How many times a store's cached responses were emptied, keyed like the cookie jars.
    int cacheRemovals(WebDataStore& store) const;

private:
    class View;
    friend class View;
    View* viewOf(const WebView& webView) const;
    static std::string jarKey(WebDataStore& store);

    bool automatic_ = false;
    Responder responder_;
    std::map<std::int64_t, View*> views_;
    std::map<std::string, std::vector<HTTPCookie>> jars_;
    std::map<std::string, int> cacheRemovals_;
};

}  // namespace platform
