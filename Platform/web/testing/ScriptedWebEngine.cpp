/*
 * Plays the part of a web engine without rendering pages: it records what web views ask for and
 * lets the caller act as the page. A View files its loads, policy questions and evaluations in a
 * Page and answers through its WebEngineClient. A load is recorded, put to the client as a policy
 * question on a later turn and started if allowed; automatic mode then commits and finishes it or
 * fails it, while otherwise commit, finish, fail and redirect drive it by hand. inFlight_ ties the
 * steps together. Cookies live in the engine, in one jar for each data store.
 */
#include "Platform/web/testing/ScriptedWebEngine.hpp"

#include <algorithm>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/web/WebDataStore.hpp"
#include "Platform/web/WebError.hpp"
#include "Platform/web/WebView.hpp"

namespace platform {

// One web view's side of the engine. The engine's views_ map holds a plain pointer to it, entered
// by the constructor and removed by the destructor, so a lookup finds only views that still exist.
class ScriptedWebEngine::View : public WebEngineView {
public:
    // shared_from_this needs the engine to be owned by a shared_ptr already, as Installation does
    // it. Only a weak pointer is kept, so a view does not keep its engine alive.
    View(ScriptedWebEngine& engine, std::shared_ptr<WebEngineClient> client, const WebViewConfiguration& configuration)
        : engine_(engine.shared_from_this()), client_(std::move(client)), alive_(std::make_shared<bool>(true)) {
        page_.configuration = configuration;
        identity_ = client_->webViewIdentity();
        engine.views_[identity_] = this;
    }
    ~View() override {
        *alive_ = false;
        if (auto engine = engine_.lock()) engine->views_.erase(identity_);
    }

    // Runs on a later turn, unless this view went meanwhile.
    template <class F>
    void later(F&& work) {
        // The flag is captured by value and shared with the view, so it can still be read after
        // the view is destroyed; this is touched only when the flag is still true.
        DispatchQueue::main()->async([alive = alive_, this, work = std::forward<F>(work)]() mutable {
            if (*alive) work();
        });
    }

    // Common end of every load, file, HTML and history call. Scripts, channels and cookies are
    // copied as they stand now, so later changes to the controller or the store do not alter what
    // this load is recorded to have carried.
    void record(Load load) {
        auto& controller = *page_.configuration.userContentController;
        load.userScripts = controller.userScripts();
        for (auto& channel : controller.channels()) load.channels.emplace_back(channel.name, channel.scope);
        if (auto engine = engine_.lock()) {
            auto url = load.file ? *load.file : load.request.url;
            // cookies() has already left out the expired ones; here only those that match the
            // load's address remain.
            for (auto& cookie : engine->cookies(*page_.configuration.websiteDataStore))
                if (cookie.matches(url)) load.cookies.push_back(cookie);
        }
        page_.loads.push_back(std::move(load));
        // This reference holds only until loads grows again, so the work queued below captures
        // copies of the id, the kind and the action.
        auto& made = page_.loads.back();
        NavigationAction action;
        action.request = made.kind == Load::Kind::File ? URLRequest(*made.file) : made.request;
        action.kind = made.kind == Load::Kind::Reload ? NavigationType::Reload
                      : made.kind == Load::Kind::Back || made.kind == Load::Kind::Forward ? NavigationType::BackForward
                                                                                         : NavigationType::Other;
        action.target = NavigationTarget::MainFrame;
        action.source = mainFrame();
        // The question comes on a later turn, so the call that asked for the load returns before
        // the client hears anything about it.
        later([this, action, id = made.id, kind = made.kind, url = action.request.url] {
            ask(action, id, [this, id, kind, url](NavigationPolicy policy, std::uint64_t) {
                // A refused load stays in loads but is not started.
                if (policy != NavigationPolicy::Allow) return;
                start(id);
                auto engine = engine_.lock();
                if (!engine || !engine->automatic_) return;
                // Automatic mode can show what needs no network: a file, given HTML or a reload. A
                // plain request, back or forward starts and then fails before its commit with
                // NoEngine.
                if (kind == Load::Kind::File || kind == Load::Kind::HTML || kind == Load::Kind::Reload) {
                    later([this, id, url] {
                        // Commit and finish take a turn each, and a stop or a newer load may come
                        // in between. The id then no longer matches and the rest of this load is
                        // dropped.
                        if (inFlight_ != id) return;
                        commitInFlight(url);
                        later([this, id] {
                            if (inFlight_ == id) finishInFlight();
                        });
                    });
                } else {
                    later([this, id] {
                        if (inFlight_ == id)
                            failInFlight(WebError::make(WebError::NoEngine, "No web engine can load this page"), true);
                    });
                }
            });
        });
    }

    // Records the question without an answer, then fills the answer in when the client replies.
    // ownLoad is the id of the load being asked about, or 0 for a navigation the page itself
    // raises.
    void ask(const NavigationAction& action, std::uint64_t ownLoad, WebEngineClient::PolicyReply then) {
        auto index = page_.questions.size();
        page_.questions.push_back({action, std::nullopt});
        // Holds the index, not a reference, because further questions may move the vector before
        // the reply comes. A reply that arrives after the view is gone is dropped.
        client_->decidePolicy(action, ownLoad, [this, alive = alive_, index, then](NavigationPolicy policy, std::uint64_t id) {
            if (!*alive) return;
            page_.questions[index].answer = policy;
            then(policy, id);
        });
    }

    // Takes the place of whatever was in flight. The earlier id is simply overwritten, which is
    // what makes its queued steps fall away.
    void start(std::uint64_t id) {
        inFlight_ = id;
        committed_ = false;
        client_->navigationStarted(id);
    }
    void commitInFlight(const URL& url) {
        committed_ = true;
        page_.committedURL = url;
        client_->navigationCommitted(inFlight_, url);
    }
    void finishInFlight() {
        // Cleared before the client is told, so that a client looking or starting something from
        // its callback finds nothing in flight, and a new id set there is not wiped afterwards.
        auto id = std::exchange(inFlight_, 0);
        client_->navigationFinished(id);
    }
    void failInFlight(const Error& error, bool beforeCommit) {
        auto id = std::exchange(inFlight_, 0);
        client_->navigationFailed(id, error, beforeCommit);
    }
    // Looks from the newest load back. A file's address comes first, then an HTML page's base,
    // then the request's. A navigation raised by the page has no entry in loads, so its address
    // comes from inFlightAddress_.
    URL inFlightURL() const {
        for (auto it = page_.loads.rbegin(); it != page_.loads.rend(); ++it)
            if (it->id == inFlight_) return it->file ? *it->file : it->baseURL ? *it->baseURL : it->request.url;
        return inFlightAddress_.value_or(*URL::parse("about:blank"));
    }
    // Before the first commit the frame has the address "about:blank".
    PageFrame mainFrame() const {
        return PageFrame::main(page_.committedURL.value_or(*URL::parse("about:blank")));
    }

    // WebEngineView.
    void load(std::uint64_t id, const URLRequest& request) override {
        Load load;
        load.kind = Load::Kind::Request;
        load.id = id;
        load.request = request;
        record(std::move(load));
    }
    void loadFile(std::uint64_t id, const URL& file, const URL& folder) override {
        Load load;
        load.kind = Load::Kind::File;
        load.id = id;
        load.request = URLRequest(file);
        load.file = file;
        load.readAccessFolder = folder;
        record(std::move(load));
    }
    void loadHTML(std::uint64_t id, const std::string& html, const std::optional<URL>& base) override {
        if (auto engine = engine_.lock(); engine && engine->automatic_) titleFromHTML(html);
        Load load;
        load.kind = Load::Kind::HTML;
        load.id = id;
        load.request = URLRequest(base.value_or(*URL::parse("about:blank")));
        load.html = html;
        load.baseURL = base;
        record(std::move(load));
    }
    // Automatic mode names a page as its <title> does, so a headless picture shows which page.
    void titleFromHTML(const std::string& html) {
        auto open = html.find("<title>");
        auto close = open == std::string::npos ? open : html.find("</title>", open);
        if (close == std::string::npos) return;
        // "<title>" is 7 characters long. For "<title>Hi</title>" open is 0 and close is 9, so 9 -
        // 0 - 7 = 2 characters are taken from position 7. Without both tags the title stays as it
        // was.
        auto title = html.substr(open + 7, close - open - 7);
        later([this, title] {
            page_.title = title;
            client_->titleChanged(title);
        });
    }
    void reload(std::uint64_t id) override { historyLoad(id, Load::Kind::Reload); }
    void goBack(std::uint64_t id) override { historyLoad(id, Load::Kind::Back); }
    void goForward(std::uint64_t id) override { historyLoad(id, Load::Kind::Forward); }
    // The view keeps no list of visited pages: back and forward carry the committed address just
    // as a reload does, and differ from it in their kind.
    void historyLoad(std::uint64_t id, Load::Kind kind) {
        Load load;
        load.kind = kind;
        load.id = id;
        load.request = URLRequest(page_.committedURL.value_or(*URL::parse("about:blank")));
        record(std::move(load));
    }
    // Clearing the id drops the automatic steps still queued for it. The client gets no callback
    // from here.
    void stop() override {
        ++page_.stops;
        inFlight_ = 0;
    }
    void evaluate(std::uint64_t id, const std::string& script, bool wantsResult) override {
        page_.evaluations.push_back({script, wantsResult});
        // The responder is looked up when the work runs, so one installed after this call but
        // before that turn still answers. Automatic mode, or no responder, gives a default Answer.
        later([this, id, script] {
            auto engine = engine_.lock();
            Answer answer;
            if (engine && !engine->automatic_ && engine->responder_) answer = engine->responder_(script);
            client_->evaluationFinished(id, std::move(answer.result), std::move(answer.error));
        });
    }
    void userContentChanged() override {}
    void setSize(Size size, double scale) override {
        page_.size = size;
        page_.scale = scale;
    }
    // Set from the client's side, so it is stored without being reported back; scrollPage is the
    // direction that reports.
    void setScrollPosition(Point offset) override { page_.scrollPosition = offset; }
    void requestPicture() override {
        ++page_.pictureRequests;
        // Asked at the end of a turn: answered there, so the turn's drawing has it.
        client_->pictureReady(makePicture());
    }
    void setLook(const Look& look) override { page_.look = look; }
    std::string userAgent() const override {
        return composedUserAgent("Mozilla/5.0 (X11; Linux x86_64) ZovaScriptedWeb/1", page_.configuration);
    }

    // A picture set by the caller wins over drawing. Otherwise a plain page is drawn: the
    // background and, if there is one, the title. A view without a size gives null.
    std::shared_ptr<Image> makePicture() const {
        if (page_.picture) return page_.picture;
        if (page_.size.width <= 0 || page_.size.height <= 0) return nullptr;
        double scale = page_.scale > 0 ? page_.scale : 1;
        // Adding 0.5 before the cast rounds to the nearest pixel: 33.3 points at scale 1.5 are
        // 49.95, which gives 50 instead of 49.
        auto bitmap = BitmapContext::make(static_cast<int>(page_.size.width * scale + 0.5),
                                          static_cast<int>(page_.size.height * scale + 0.5),
                                          BitmapContext::Format::PremultipliedBGRA, scale);
        if (!bitmap) return nullptr;
        auto& context = bitmap->context();
        bool dark = page_.look.style == UserInterfaceStyle::Dark;
        Color background = page_.look.background.value_or(dark ? Color::black() : Color::white());
        // A look that is neither opaque nor has a background colour gets no fill, so the picture
        // stays transparent there.
        if (page_.look.opaque || page_.look.background) {
            context.setFillColor(background);
            context.fillRect({{0, 0}, page_.size});
        }
        if (!page_.title.empty()) {
            TextAttributes attributes;
            attributes.font = Font::systemFont(17);
            attributes.foregroundColor = dark ? Color::white() : Color::black();
            context.drawText(AttributedString(page_.title, attributes), Rect{{16, 16}, {page_.size.width - 32, 24}});
        }
        return bitmap->makeImage();
    }

    std::weak_ptr<ScriptedWebEngine> engine_;
    // Receives every report about this view, under the load ids it handed out itself.
    std::shared_ptr<WebEngineClient> client_;
    std::shared_ptr<bool> alive_;
    std::int64_t identity_ = 0;
    Page page_;
    // The id of the load that has started and not yet ended; 0 when there is none. commit, finish,
    // fail and redirect do nothing while it is 0.
    std::uint64_t inFlight_ = 0;
    // The address of a navigation the page raised or was redirected to, used when no entry in
    // loads has the id in flight.
    std::optional<URL> inFlightAddress_;
    // Whether the load in flight has committed, which decides between fail and failBeforeCommit.
    bool committed_ = false;
};

ScriptedWebEngine::ScriptedWebEngine() = default;
ScriptedWebEngine::~ScriptedWebEngine() = default;

// Reads the engine installed so far before putting its own in place. The destructor puts the
// earlier one back, so nested installations have to end in the reverse order of their making.
ScriptedWebEngine::Installation::Installation()
    : engine_(std::make_shared<ScriptedWebEngine>()), previous_(WebEngine::installed()) {
    WebEngine::install(engine_);
}

ScriptedWebEngine::Installation::~Installation() {
    WebEngine::install(previous_);
}

std::unique_ptr<WebEngineView> ScriptedWebEngine::makeView(std::shared_ptr<WebEngineClient> client,
                                                           const WebViewConfiguration& configuration) {
    return std::make_unique<View>(*this, std::move(client), configuration);
}

// Null when the web view belongs to another engine or its view is gone. The public calls below
// check for this and then do nothing or return an empty result.
ScriptedWebEngine::View* ScriptedWebEngine::viewOf(const WebView& webView) const {
    auto it = views_.find(webView.identity());
    return it == views_.end() ? nullptr : it->second;
}

// The pointer leads into the view itself and is valid only as long as that view exists.
const ScriptedWebEngine::Page* ScriptedWebEngine::page(const WebView& webView) const {
    auto* view = viewOf(webView);
    return view ? &view->page_ : nullptr;
}

PageFrame ScriptedWebEngine::mainFrame(WebView& webView) const {
    auto* view = viewOf(webView);
    return view ? view->mainFrame() : PageFrame::main(*URL::parse("about:blank"));
}

// Acts as a link or script in the page. The result is the client's policy, or nothing if this
// engine has no view for the web view.
std::optional<NavigationPolicy> ScriptedWebEngine::raiseNavigation(WebView& webView, const NavigationAction& action) {
    ui_detail::requireMainThread("ScriptedWebEngine::raiseNavigation");
    auto* view = viewOf(webView);
    if (!view) return std::nullopt;
    std::optional<NavigationPolicy> answer;
    std::uint64_t navigation = 0;
    view->ask(action, 0, [&answer, &navigation](NavigationPolicy policy, std::uint64_t id) {
        answer = policy;
        navigation = id;
    });
    // An allowed main-frame navigation starts under the id the client replied with. It gets no
    // entry in loads, so its address is kept apart for inFlightURL.
    if (answer == NavigationPolicy::Allow && action.target == NavigationTarget::MainFrame && navigation) {
        view->inFlightAddress_ = action.request.url;
        view->start(navigation);
    }
    if (answer == NavigationPolicy::Allow && action.target == NavigationTarget::None) {
        bool opened = view->client_->openWindow(action);
        // The new window's view may be this engine's too: find this one again.
        if (auto* again = viewOf(webView)) again->page_.windowRequests.emplace_back(action.request.url, opened);
    }
    return answer;
}

// Moves the load in flight to a new address, reports it and asks the policy again under the same
// id. True means that there was a load to redirect, not that the client allowed it.
bool ScriptedWebEngine::redirect(WebView& webView, const URL& url) {
    auto* view = viewOf(webView);
    if (!view || !view->inFlight_) return false;
    auto id = view->inFlight_;
    view->inFlightAddress_ = url;
    // File and base address go, because inFlightURL prefers them to the request: an HTML load with
    // a base would otherwise still commit that base after the redirect.
    for (auto& load : view->page_.loads)
        if (load.id == id) load.request.url = url, load.file.reset(), load.baseURL.reset();
    view->client_->navigationRedirected(id, url);
    NavigationAction action;
    action.request = URLRequest(url);
    action.kind = NavigationType::Other;
    action.source = view->mainFrame();
    view->ask(action, id, [view, id](NavigationPolicy policy, std::uint64_t) {
        // The reply may come after another load has started, so the id is cleared only if it is
        // still this load's.
        if (policy != NavigationPolicy::Allow && view->inFlight_ == id) view->inFlight_ = 0;
    });
    return true;
}

// The steps by hand follow an order: a started load either fails before its commit, or commits and
// then finishes or fails. A call out of turn returns false and tells the client nothing.
bool ScriptedWebEngine::commit(WebView& webView) {
    auto* view = viewOf(webView);
    if (!view || !view->inFlight_ || view->committed_) return false;
    view->commitInFlight(view->inFlightURL());
    return true;
}

bool ScriptedWebEngine::finish(WebView& webView) {
    auto* view = viewOf(webView);
    if (!view || !view->inFlight_ || !view->committed_) return false;
    view->finishInFlight();
    return true;
}

// For a load that has already committed; failBeforeCommit below is the counterpart for one that
// has not.
bool ScriptedWebEngine::fail(WebView& webView, const Error& error) {
    auto* view = viewOf(webView);
    if (!view || !view->inFlight_ || !view->committed_) return false;
    view->failInFlight(error, false);
    return true;
}

bool ScriptedWebEngine::failBeforeCommit(WebView& webView, const Error& error) {
    auto* view = viewOf(webView);
    if (!view || !view->inFlight_ || view->committed_) return false;
    view->failInFlight(error, true);
    return true;
}

void ScriptedWebEngine::postMessage(WebView& webView, const std::string& channel, Value body, const PageFrame& frame) {
    auto* view = viewOf(webView);
    if (!view) return;
    // As the page's script world would: only a registered channel exists in the page.
    if (!view->page_.configuration.userContentController->channel(channel)) return;
    view->client_->messagePosted(channel, std::move(body), frame);
}

void ScriptedWebEngine::setTitle(WebView& webView, const std::string& title) {
    if (auto* view = viewOf(webView)) {
        // Stored as well as reported, because makePicture draws the title from the page record.
        view->page_.title = title;
        view->client_->titleChanged(title);
    }
}

void ScriptedWebEngine::setContentSize(WebView& webView, Size size) {
    if (auto* view = viewOf(webView)) {
        view->page_.contentSize = size;
        // The client gets offset and size in one report, so a change of either sends the other as
        // last stored.
        view->client_->pageScrolled(view->page_.scrollPosition, size);
    }
}

void ScriptedWebEngine::scrollPage(WebView& webView, Point offset) {
    if (auto* view = viewOf(webView)) {
        view->page_.scrollPosition = offset;
        view->client_->pageScrolled(offset, view->page_.contentSize);
    }
}

// The client is not told: the picture is used from its next request on. A null picture brings the
// drawn page back.
void ScriptedWebEngine::setPicture(WebView& webView, std::shared_ptr<Image> picture) {
    if (auto* view = viewOf(webView)) view->page_.picture = std::move(picture);
}

// Passed on without being recorded in the page, and it does not limit which history loads are
// accepted.
void ScriptedWebEngine::setHistory(WebView& webView, bool canGoBack, bool canGoForward) {
    if (auto* view = viewOf(webView)) view->client_->historyChanged(canGoBack, canGoForward);
}

void ScriptedWebEngine::setProgress(WebView& webView, double progress) {
    if (auto* view = viewOf(webView)) view->client_->progressChanged(progress);
}

void ScriptedWebEngine::terminateContentProcess(WebView& webView) {
    if (auto* view = viewOf(webView)) {
        // The load in flight is dropped first, without a failure of its own, and then the client
        // hears that the process ended.
        view->inFlight_ = 0;
        view->client_->contentProcessTerminated();
    }
}

// Returns true if the alert was answered before this call came back. False means that there is no
// view, or that the answer is still open; in that case whenDone runs when it comes.
bool ScriptedWebEngine::alert(WebView& webView, const std::string& message, std::function<void()> whenDone) {
    auto* view = viewOf(webView);
    if (!view) return false;
    // Shared, not a local flag, because the answer may come after this function has returned.
    auto ran = std::make_shared<bool>(false);
    view->client_->alert(message, view->mainFrame(), [ran, whenDone] {
        *ran = true;
        if (whenDone) whenDone();
    });
    return *ran;
}

// Works as alert does, with the choice handed to whenDone.
bool ScriptedWebEngine::confirm(WebView& webView, const std::string& message, std::function<void(bool)> whenDone) {
    auto* view = viewOf(webView);
    if (!view) return false;
    auto ran = std::make_shared<bool>(false);
    view->client_->confirm(message, view->mainFrame(), [ran, whenDone](bool yes) {
        *ran = true;
        if (whenDone) whenDone(yes);
    });
    return *ran;
}

// Works as alert does; whenDone gets the text, or nothing when the reply carries none.
bool ScriptedWebEngine::prompt(WebView& webView, const std::string& message, const std::string& defaultText,
                               std::function<void(std::optional<std::string>)> whenDone) {
    auto* view = viewOf(webView);
    if (!view) return false;
    auto ran = std::make_shared<bool>(false);
    view->client_->prompt(message, defaultText, view->mainFrame(), [ran, whenDone](std::optional<std::string> text) {
        *ran = true;
        if (whenDone) whenDone(std::move(text));
    });
    return *ran;
}

// Stores with the same directory share one jar even when they are separate objects; a store
// without a directory has a jar by its identity. The prefixes keep a directory named "5" apart
// from identity 5.
std::string ScriptedWebEngine::jarKey(WebDataStore& store) {
    return store.directory() ? "persistent:" + *store.directory() : "ephemeral:" + std::to_string(store.identity());
}

// Expired cookies are left out of the copy but stay in the jar. A store without a jar gives an
// empty list.
std::vector<HTTPCookie> ScriptedWebEngine::cookies(WebDataStore& store) const {
    auto it = jars_.find(jarKey(store));
    if (it == jars_.end()) return {};
    std::vector<HTTPCookie> live;
    auto now = Clock::shared().now();
    for (auto& cookie : it->second)
        if (!cookie.isExpired(now)) live.push_back(cookie);
    return live;
}

void ScriptedWebEngine::setCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) {
    // In the jar at once: a load issued before the completion runs carries it.
    auto& jar = jars_[jarKey(store)];
    // The cookie replaces one of the same identity and goes to the end of the jar, so a jar does
    // not hold two of the same identity.
    std::erase_if(jar, [&](const HTTPCookie& kept) { return kept.sameIdentity(cookie); });
    jar.push_back(cookie);
    completion();
}

// Answers before it returns, with expired cookies left out as in cookies().
void ScriptedWebEngine::allCookies(WebDataStore& store, std::function<void(std::vector<HTTPCookie>)> completion) {
    completion(cookies(store));
}

void ScriptedWebEngine::removeCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) {
    // Matches by identity as setCookie does, so it removes the cookie that setting this one would
    // replace. The completion runs even when nothing matched.
    std::erase_if(jars_[jarKey(store)], [&](const HTTPCookie& kept) { return kept.sameIdentity(cookie); });
    completion();
}

// There is no cache to empty: the call is counted for its store, and cacheRemovals reads the count
// back.
void ScriptedWebEngine::removeCachedResponses(WebDataStore& store, std::function<void()> completion) {
    ++cacheRemovals_[jarKey(store)];
    completion();
}

int ScriptedWebEngine::cacheRemovals(WebDataStore& store) const {
    // Looked up without adding an entry; a store whose cache was not cleared counts 0.
    auto it = cacheRemovals_.find(jarKey(store));
    return it == cacheRemovals_.end() ? 0 : it->second;
}

}  // namespace platform
