/*
 * Turns an engine's raw reports into an ordered run of navigation events, page facts, script
 * results and pictures for the app. Reports come in through Link and run at once or, while an app
 * call is open, on a later main-queue turn. A tracked navigation has a Record that goes from Asked
 * to Started to Committed until it finishes, fails or is refused; current_ holds the id of the one
 * in flight, or 0. While the delegate decides a policy, loads, stops and scripts wait in
 * deferred_. attachEngine() has to run before anything that uses engine_ or scrollView_.
 */
#include "Platform/web/WebView.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/PendingContent.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/ScriptValue.hpp"
#include "Platform/web/UIDelegate.hpp"
#include "Platform/web/WebEngine.hpp"
#include "Platform/web/WebError.hpp"

namespace platform {

namespace {

std::atomic<std::int64_t> nextWebViewIdentity{1};
// Starts at 1, because 0 means "no navigation" in current_, in ownLoad and in policy replies.
std::atomic<std::uint64_t> nextNavigationID{1};

// Counts the calls the app makes into the view, so that what the engine reports meanwhile waits
// for the next turn.
struct AppCall {
    // The thread check comes before the count, so a call from a wrong thread does not touch the
    // counter.
    explicit AppCall(int& depth, const char* name) : depth_(depth) {
        ui_detail::requireMainThread(name);
        ++depth_;
    }
    ~AppCall() { --depth_; }
    // A count and not a flag: a page-fact observer run inside load() may itself call stop(), and
    // the outer call must still count as open when the inner one ends.
    int& depth_;
};

}  // namespace

// Moves forward only. Asked: known to the view, start not reported yet. Started: may still
// redirect, and a failure leaves the old page's address. Committed: url_ is the new page's, and a
// failure is told as one after the commit.
enum class NavigationPhase { Asked, Started, Committed };

// A navigation that has not ended, kept in records_ under its id. One begun by the app has a timer
// and a pending count; one begun by the page has neither.
struct WebView::Record {
    std::shared_ptr<Navigation> navigation;
    NavigationPhase phase = NavigationPhase::Asked;
    // Limits the wait for the commit. Null for a page's own navigation and again once the page has
    // committed.
    std::shared_ptr<Timer> timer;
    // The app's own loads count as pending content until they end (a screen written to a
    // picture waits for the page).
    bool pending = false;
};

// A script result owed to the app. The engine may answer out of order, so an answer stays here
// with done set until the evaluations asked for earlier have been answered too.
struct WebView::PendingEvaluation {
    std::uint64_t id = 0;
    EvaluationCompletion completion;
    bool done = false;
    std::optional<Value> result;
    std::optional<Error> error;
};

// The engine's way back: it holds this, this holds the view weakly, so reports after the view
// went are dropped.
struct WebView::Link : WebEngineClient {
    std::weak_ptr<WebView> view;
    std::int64_t identity = 0;

    std::int64_t webViewIdentity() const override { return identity; }

    // Runs work on the view through report(), now or on a later turn. The block holds the view
    // weakly as well, so a report waiting for its turn does not keep the view alive.
    template <class F>
    void with(F&& work) {
        if (auto strong = view.lock()) strong->report([weak = view, work = std::forward<F>(work)]() mutable {
            if (auto again = weak.lock()) work(*again);
        });
    }
    void decidePolicy(const NavigationAction& action, std::uint64_t ownLoad, PolicyReply reply) override {
        auto strong = view.lock();
        // The engine waits for a reply, and with() would drop the question silently when the view
        // is already gone, so this case is answered here.
        if (!strong) {
            reply(NavigationPolicy::Cancel, 0);
            return;
        }
        with([action, ownLoad, reply = std::move(reply)](WebView& v) { v.decide(action, ownLoad, reply); });
    }
    void navigationStarted(std::uint64_t id) override {
        with([id](WebView& v) { v.started(id); });
    }
    void navigationRedirected(std::uint64_t id, const URL& url) override {
        with([id, url](WebView& v) { v.redirected(id, url); });
    }
    void navigationCommitted(std::uint64_t id, const URL& url) override {
        with([id, url](WebView& v) { v.committed(id, url); });
    }
    void navigationFinished(std::uint64_t id) override {
        with([id](WebView& v) { v.finished(id); });
    }
    void navigationFailed(std::uint64_t id, const Error& error, bool beforeCommit) override {
        with([id, error, beforeCommit](WebView& v) { v.failed(id, error, beforeCommit); });
    }
    void titleChanged(const std::string& title) override {
        with([title](WebView& v) {
            // Engines may repeat a value; observers hear of real changes only.
            if (v.title_ == title) return;
            v.title_ = title;
            v.setFact(PageFact::Title);
        });
    }
    void progressChanged(double progress) override {
        with([progress](WebView& v) {
            if (v.progress_ == progress) return;
            v.progress_ = progress;
            v.setFact(PageFact::Progress);
        });
    }
    void historyChanged(bool back, bool forward) override {
        with([back, forward](WebView& v) {
            // The two flags change one after the other: an observer of CanGoBack runs while
            // canGoForward_ still has its old value.
            if (v.canGoBack_ != back) v.canGoBack_ = back, v.setFact(PageFact::CanGoBack);
            if (v.canGoForward_ != forward) v.canGoForward_ = forward, v.setFact(PageFact::CanGoForward);
        });
    }
    void messagePosted(const std::string& channel, Value body, const PageFrame& frame) override {
        with([channel, body = std::move(body), frame](WebView& v) mutable { v.messagePosted(channel, std::move(body), frame); });
    }
    void evaluationFinished(std::uint64_t id, std::optional<Value> result, std::optional<Error> error) override {
        with([id, result = std::move(result), error = std::move(error)](WebView& v) mutable {
            v.evaluationFinished(id, std::move(result), std::move(error));
        });
    }
    void pageScrolled(Point offset, Size contentSize) override {
        with([offset, contentSize](WebView& v) { v.pageScrolled(offset, contentSize); });
    }
    void pictureReady(std::shared_ptr<Image> picture) override {
        with([picture = std::move(picture)](WebView& v) mutable { v.pictureReady(std::move(picture)); });
    }
    void alert(const std::string& message, const PageFrame& frame, std::function<void()> done) override;
    void confirm(const std::string& message, const PageFrame& frame, std::function<void(bool)> done) override;
    void prompt(const std::string& message, const std::string& defaultText, const PageFrame& frame,
                std::function<void(std::optional<std::string>)> done) override;
    bool openWindow(const NavigationAction& action) override;
    void contentProcessTerminated() override {
        with([](WebView& v) {
            Log::error("web", "the web content process went away; reload recovers the page");
            // current_ is 0 once a page has finished, so a process lost after that gives the log
            // line and no navigation event.
            if (v.current_)
                v.failed(v.current_, WebError::make(WebError::ContentProcessTerminated, "The web content process went away"),
                         v.record(v.current_) && v.record(v.current_)->phase != NavigationPhase::Committed);
        });
    }
};

namespace {

// A UI delegate completion: runs once, and with the default when the view goes first.
template <class... Args>
struct UICompletion {
    std::shared_ptr<std::function<void()>> fallback;
    std::function<void(Args...)> done;
};

}  // namespace

// The page's completion goes into pendingUIDefaults_ before the delegate is asked, because with()
// may put the question off and the view may go first; the destructor then runs it. The app's
// completion and the destructor share one function, and whoever comes first empties it, so a
// second call does nothing.
void WebView::Link::alert(const std::string& message, const PageFrame& frame, std::function<void()> done) {
    auto strong = view.lock();
    if (!strong) return done();
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    strong->pendingUIDefaults_.push_back(once);
    auto finish = [once] {
        // Taken out before it is called, so that a call coming back here meanwhile finds it empty.
        if (auto f = std::exchange(*once, nullptr)) f();
    };
    with([message, frame, finish](WebView& v) {
        if (auto delegate = v.uiDelegate()) delegate->showAlert(v, message, frame, finish);
        else finish();
    });
}

void WebView::Link::confirm(const std::string& message, const PageFrame& frame, std::function<void(bool)> done) {
    auto strong = view.lock();
    if (!strong) return done(false);
    // finish and fallback share this one answer, so the page gets a single reply: the app's, or
    // false when there is no delegate or the view goes first.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto fallback = std::make_shared<std::function<void()>>([answer] {
        if (auto f = std::exchange(*answer, nullptr)) f(false);
    });
    strong->pendingUIDefaults_.push_back(fallback);
    auto finish = [answer](bool yes) {
        if (auto f = std::exchange(*answer, nullptr)) f(yes);
    };
    with([message, frame, finish](WebView& v) {
        if (auto delegate = v.uiDelegate()) delegate->showConfirm(v, message, frame, finish);
        else finish(false);
    });
}

void WebView::Link::prompt(const std::string& message, const std::string& defaultText, const PageFrame& frame,
                           std::function<void(std::optional<std::string>)> done) {
    auto strong = view.lock();
    if (!strong) return done(std::nullopt);
    // Shared in the same way as in confirm(). The default here is nullopt, which is a different
    // answer from an empty text.
    auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
    auto fallback = std::make_shared<std::function<void()>>([answer] {
        if (auto f = std::exchange(*answer, nullptr)) f(std::nullopt);
    });
    strong->pendingUIDefaults_.push_back(fallback);
    auto finish = [answer](std::optional<std::string> text) {
        if (auto f = std::exchange(*answer, nullptr)) f(std::move(text));
    };
    with([message, defaultText, frame, finish](WebView& v) {
        if (auto delegate = v.uiDelegate()) delegate->showPrompt(v, message, defaultText, frame, finish);
        else finish(std::nullopt);
    });
}

// Runs directly and not through report(), because the engine needs the outcome as the return
// value. The delegate is therefore called in the middle of the engine's own call.
bool WebView::Link::openWindow(const NavigationAction& action) {
    auto strong = view.lock();
    if (!strong) return false;
    auto delegate = strong->uiDelegate();
    if (!delegate) return false;
    auto opened = delegate->openWindow(*strong, strong->configuration_, action);
    if (!opened) return false;
    // The request is loaded here, so the delegate returns the view without loading it. It must
    // also keep the view: this function holds it only until it returns.
    opened->load(action.request);
    return true;
}

void WebView::registerClassName() {
    ui_detail::requireMainThread("WebView::make");
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("WebView")) registry.registerClass("WebView", "View");
}

std::shared_ptr<WebView> WebView::make(Rect frame, const WebViewConfiguration& configuration) { return make<WebView>(frame, configuration); }

WebView::WebView(Key, Rect frame, const WebViewConfiguration& configuration)
    : View(frame), configuration_(configuration), identity_(nextWebViewIdentity++) {
    // Filled in here so that attachEngine() and messagePosted() can use the controller without a
    // test, and so that a window opened with this configuration gets the same controller and
    // store.
    if (!configuration_.userContentController) configuration_.userContentController = UserContentController::make();
    if (!configuration_.websiteDataStore) configuration_.websiteDataStore = WebDataStore::persistent();
}

// The second half of construction, apart from the constructor because shared_from_this() needs a
// shared_ptr that already owns the view. The view owns the engine view, and the link and the
// observers made here refer back weakly, so no cycle keeps the view alive.
void WebView::attachEngine() {
    auto self = std::static_pointer_cast<WebView>(shared_from_this());
    link_ = std::make_shared<Link>();
    // Filled in before makeView(), which receives the link and may ask it for the identity.
    link_->view = self;
    link_->identity = identity_;
    engine_ = WebEngine::current().makeView(link_, configuration_);
    // Sized before its first layout, so the engine lays the first page out once.
    lastEngineSize_ = bounds().size;
    // The real scale comes with layout: on a display of scale 2 the first layoutSubviews() sees 2
    // against this 1 and sends the size again.
    lastEngineScale_ = 1;
    engine_->setSize(lastEngineSize_, lastEngineScale_);
    contentObservation_ = configuration_.userContentController->observeChanges([weak = std::weak_ptr<WebView>(self)] {
        if (auto view = weak.lock()) view->engine_->userContentChanged();
    });
    scrollView_ = std::make_shared<ScrollView>(Rect{{0, 0}, bounds().size});
    // Automatic insets would move the scroll view's offset away from the page's scroll position,
    // and the two are meant to be equal.
    scrollView_->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    addSubview(scrollView_);
    offsetObservation_ = scrollView_->observeContentOffset([weak = std::weak_ptr<WebView>(self)](Point offset) {
        auto view = weak.lock();
        // A position that came from the page must not be sent back to it. pageScrolled() sets the
        // flag while it moves the scroll view, so other moves alone reach the engine.
        if (!view || view->applyingPageScroll_) return;
        view->engine_->setScrollPosition(offset);
        view->schedulePicture();
    });
    pushLook();
}

// The last shared_ptr is gone by now, so nothing here may call shared_from_this() or weakSelf().
// What is still owed is moved out and queued without a reference to the view.
WebView::~WebView() {
    // Completions the app still owes the page run with their defaults while the engine is there.
    for (auto& fallback : pendingUIDefaults_)
        if (auto f = std::exchange(*fallback, nullptr)) f();
    link_->view.reset();
    engine_.reset();
    // Open navigations end without a delegate event. Their timers and pending counts must still be
    // settled, or whoever waits for pending content would go on waiting for a page that no longer
    // exists.
    for (auto& record : records_) {
        if (record.second->timer) record.second->timer->invalidate();
        if (record.second->pending) PendingContent::end();
    }
    if (pictureRequested_) PendingContent::end();
    // Owed evaluations complete on a later turn: those the engine answered with their answer, the
    // rest as cancelled.
    struct Owed {
        EvaluationCompletion completion;
        std::optional<Value> result;
        std::optional<Error> error;
    };
    std::vector<Owed> owed;
    for (auto& pending : evaluations_) {
        // The app may have passed an empty completion, and calling an empty std::function throws.
        if (!pending->completion) continue;
        if (pending->done) owed.push_back({std::move(pending->completion), std::move(pending->result), std::move(pending->error)});
        else owed.push_back({std::move(pending->completion), std::nullopt, WebError::loadFailure(URLError::Cancelled, "The web view went away", url_.value_or(URL()))});
    }
    // One block for all of them keeps the order in which the scripts were asked for.
    if (!owed.empty())
        DispatchQueue::main()->async([owed = std::move(owed)]() mutable {
            for (auto& entry : owed) entry.completion(std::move(entry.result), std::move(entry.error));
        });
    // These run although no new picture came, so that a caller waiting in updatePicture() can go
    // on.
    for (auto& completion : pictureCompletions_) DispatchQueue::main()->async(completion);
}

// Outside an app call the work runs now, after the notes still waiting, so older events come
// first. Inside one it goes to the main queue. For example, an engine that reports the start from
// within load() is heard only after load() has returned, when the app already holds the Navigation
// that the event names.
void WebView::report(std::function<void()> work) {
    if (appCallDepth_ == 0) {
        flushNotes();
        work();
        return;
    }
    DispatchQueue::main()->async(std::move(work));
}

// Calls the delegate at once only when no app call is open and no earlier note waits; otherwise a
// new event could overtake an older one. When load() replaces a running navigation, the failure of
// the old one is noted here and told after load() returns. The delegate is looked up at delivery,
// so a note goes to whoever is the delegate then.
void WebView::notify(std::function<void(NavigationDelegate&)> call) {
    if (appCallDepth_ == 0 && notes_.empty()) {
        if (auto delegate = navigationDelegate()) call(*delegate);
        return;
    }
    notes_.push_back(std::move(call));
    nextTurn(notesScheduled_, &WebView::flushNotes);
}

std::weak_ptr<WebView> WebView::weakSelf() {
    return std::static_pointer_cast<WebView>(shared_from_this());
}

// However often it is asked, step runs once for the turn. The step must clear the flag itself, as
// flushNotes() and completeEvaluations() do, or it would not be scheduled again.
void WebView::nextTurn(bool& scheduled, void (WebView::*step)()) {
    if (scheduled) return;
    scheduled = true;
    DispatchQueue::main()->async([weak = weakSelf(), step] {
        if (auto view = weak.lock()) ((*view).*step)();
    });
}

void WebView::flushNotes() {
    notesScheduled_ = false;
    // A delegate that calls load() from a note may add more notes. This loop delivers them as
    // well, and the turn scheduled for them then finds the list empty.
    while (!notes_.empty()) {
        // Taken off the list before the call, since the delegate's work may add notes or lead back
        // into this method, which must not meet the same note again.
        auto call = std::move(notes_.front());
        notes_.pop_front();
        if (auto delegate = navigationDelegate()) call(*delegate);
    }
}

std::string WebView::userAgent() const {
    return engine_->userAgent();
}

ObservationToken WebView::observe(PageFact fact, std::function<void()> observer) {
    auto token = nextObserver_++;
    observers_.push_back({token, {fact, std::move(observer)}});
    return ObservationToken([weak = weakSelf(), token] {
        if (auto view = weak.lock())
            std::erase_if(view->observers_, [token](const auto& entry) { return entry.first == token; });
    });
}

// The caller has already stored the new value. The walk goes over a copy, because an observer may
// add or remove others, and the live list is checked before a call: one removed during the round
// is not called any more, and one added waits for the next change.
void WebView::setFact(PageFact fact) {
    auto observers = observers_;
    for (auto& [token, entry] : observers)
        if (entry.first == fact &&
            std::any_of(observers_.begin(), observers_.end(), [token = token](const auto& e) { return e.first == token; }))
            entry.second();
}

void WebView::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    setFact(PageFact::Loading);
}

void WebView::setOpaque(bool opaque) {
    ui_detail::requireMainThread("WebView::setOpaque");
    opaque_ = opaque;
    pushLook();
}

void WebView::setUnderPageBackgroundColor(std::optional<Color> color) {
    ui_detail::requireMainThread("WebView::setUnderPageBackgroundColor");
    underPageBackground_ = color;
    pushLook();
}

void WebView::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // Only the style is part of the look; a new display scale is picked up by layoutSubviews().
    if (previous.userInterfaceStyle != traitCollection().userInterfaceStyle) pushLook();
}

void WebView::pushLook() {
    WebEngineView::Look look;
    look.opaque = opaque_;
    // The colour set for under the page wins over the view's own background. With neither, the
    // engine gets none.
    look.background = underPageBackground_ ? underPageBackground_ : backgroundColor();
    // A style other than Dark is sent as Light, so the engine gets a definite one.
    look.style = traitCollection().userInterfaceStyle == UserInterfaceStyle::Dark ? UserInterfaceStyle::Dark
                                                                                   : UserInterfaceStyle::Light;
    engine_->setLook(look);
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    auto size = bounds().size;
    scrollView_->setFrame({{0, 0}, size});
    // A scale of 0 or less counts as 1, so the engine gets a positive scale.
    double scale = traitCollection().displayScale > 0 ? traitCollection().displayScale : 1;
    // Layout may run without a change of size. The engine hears of real changes only, because a
    // new size makes it lay the page out again.
    if (size != lastEngineSize_ || scale != lastEngineScale_) {
        lastEngineSize_ = size;
        lastEngineScale_ = scale;
        engine_->setSize(size, scale);
        // url_ is empty until the first commit, and until then there is no page to take a picture
        // of.
        if (url_) schedulePicture();
    }
}

void WebView::describeInto(DescribeNode& node) const {
    node.text = url_ ? url_->absoluteString() : std::string();
    node.addWord("title");
    node.addWord(DescribeNode::quoted(title_));
    if (loading_) node.addWord("loading");
    node.coversSubviews = true;
}

void WebView::draw(GraphicsContext& context, const Rect& rect) {
    if (picture_) {
        // Drawn into the whole bounds whatever size it was taken at, so after a resize the old
        // picture fills the view until the new one arrives.
        context.drawImage(*picture_, Rect{{0, 0}, bounds().size});
        return;
    }
    // Before the first picture an opaque view without a background of its own is white; in the
    // other cases nothing is drawn here.
    if (opaque_ && !backgroundColor()) {
        context.setFillColor(Color::white());
        context.fillRect(rect);
    }
}

// Loads.

std::shared_ptr<Navigation> WebView::beginLoad(URLRequest request,
                                               std::function<void(WebEngineView&, std::uint64_t)> command) {
    // The id is taken now, so the caller gets its Navigation even when the load itself has to wait
    // for a policy decision.
    auto navigation = std::make_shared<Navigation>(nextNavigationID++, std::move(request));
    auto issue = [this, navigation, command = std::move(command)] {
        auto id = navigation->id();
        // Runs before the new id becomes current. Ending the old navigation leaves current_ at 0,
        // so Loading goes off here and on again when the new load starts.
        supersedeCurrent(id);
        auto record = std::make_unique<Record>();
        record->navigation = navigation;
        double timeout = navigation->request().timeoutInterval.value_or(DefaultTimeout);
        std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
        record->timer = Timer::scheduledTimerWithTimeInterval(timeout, false, [weak, id](Timer&) {
            if (auto view = weak.lock()) view->timeoutFired(id);
        });
        record->pending = true;
        PendingContent::begin();
        // The record must stand before the command is given: an engine that asks for the policy
        // from within it names this id, and decide() refuses an id without a record.
        records_[id] = std::move(record);
        current_ = id;
        command(*engine_, id);
    };
    // The engine is waiting for a policy answer, so the command is held until runDeferred(), after
    // the reply. deferredLoad_ tells decide() that a newer load is to take the place of the
    // navigation in question.
    if (deciding_) {
        deferredLoad_ = true;
        deferred_.push_back(std::move(issue));
    } else {
        issue();
    }
    return navigation;
}

std::shared_ptr<Navigation> WebView::load(const URLRequest& request) {
    AppCall call(appCallDepth_, "WebView::load");
    return beginLoad(request, [request](WebEngineView& engine, std::uint64_t id) { engine.load(id, request); });
}

std::shared_ptr<Navigation> WebView::loadFile(const URL& file, const URL& readAccessFolder) {
    AppCall call(appCallDepth_, "WebView::loadFile");
    return beginLoad(URLRequest(file), [file, readAccessFolder](WebEngineView& engine, std::uint64_t id) {
        engine.loadFile(id, file, readAccessFolder);
    });
}

std::shared_ptr<Navigation> WebView::loadHTML(const std::string& html, const std::optional<URL>& baseURL) {
    AppCall call(appCallDepth_, "WebView::loadHTML");
    // Without a base the Navigation shows about:blank, while the engine is still told that there
    // is none.
    auto address = baseURL ? *baseURL : *URL::parse("about:blank");
    return beginLoad(URLRequest(address), [html, baseURL](WebEngineView& engine, std::uint64_t id) {
        engine.loadHTML(id, html, baseURL);
    });
}

std::shared_ptr<Navigation> WebView::reload() {
    AppCall call(appCallDepth_, "WebView::reload");
    // The request only gives the Navigation an address and the timeout its default; the engine
    // reloads by its own command.
    return beginLoad(URLRequest(url_.value_or(*URL::parse("about:blank"))),
                     [](WebEngineView& engine, std::uint64_t id) { engine.reload(id); });
}

std::shared_ptr<Navigation> WebView::goBack() {
    AppCall call(appCallDepth_, "WebView::goBack");
    // While a policy is being decided the flag is not asked, since the call is deferred and the
    // history may differ by the time it runs. Otherwise no history means a null result, and the
    // engine is not called.
    if (!canGoBack_ && !deciding_) return nullptr;
    // The Navigation carries the address of the page being left, as the view does not know which
    // page the engine's history will give. A redirect report updates it.
    return beginLoad(URLRequest(url_.value_or(*URL::parse("about:blank"))),
                     [](WebEngineView& engine, std::uint64_t id) { engine.goBack(id); });
}

std::shared_ptr<Navigation> WebView::goForward() {
    AppCall call(appCallDepth_, "WebView::goForward");
    if (!canGoForward_ && !deciding_) return nullptr;
    return beginLoad(URLRequest(url_.value_or(*URL::parse("about:blank"))),
                     [](WebEngineView& engine, std::uint64_t id) { engine.goForward(id); });
}

void WebView::stop() {
    AppCall call(appCallDepth_, "WebView::stop");
    auto doStop = [this] {
        // An engine may report the cancelled load from within this call. During an app call the
        // report waits and later finds no record; from runDeferred() it may be handled first, and
        // then current_ is 0 below. Either way the app hears of one failure.
        engine_->stop();
        if (current_) {
            auto* current = record(current_);
            failed(current_, WebError::loadFailure(URLError::Cancelled, "The load was stopped", current ? current->navigation->request().url : URL()),
                   current && current->phase != NavigationPhase::Committed);
        }
    };
    if (deciding_) deferred_.push_back(doStop);
    else doStop();
}

void WebView::timeoutFired(std::uint64_t id) {
    auto* rec = record(id);
    // A committed page may take as long as it needs to finish; only the wait for the commit is
    // limited.
    if (!rec || rec->phase == NavigationPhase::Committed) return;
    engine_->stop();
    failed(id, WebError::loadFailure(URLError::TimedOut, "The request timed out", rec->navigation->request().url), true);
}

// The policy question and the events.

WebView::Record* WebView::record(std::uint64_t id) {
    // Null means unknown or already ended, which is how late reports from the engine are
    // recognised and dropped. The pointer is good until endRecord() erases the entry.
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : it->second.get();
}

void WebView::supersedeCurrent(std::uint64_t byID) {
    // beginLoad() makes its load current before the engine reports the start. started() then
    // passes the same id, and the load must not cancel itself.
    if (!current_ || current_ == byID) return;
    auto* old = record(current_);
    if (!old) return;
    failed(current_, WebError::loadFailure(URLError::Cancelled, "Another navigation replaced this one", old->navigation->request().url),
           old->phase != NavigationPhase::Committed);
}

// Answers the engine's policy question with one reply on each path. A non-zero ownLoad is one of
// the view's own commands and already has a record; 0 is the page's own navigation, which gets a
// record here. Without a delegate the policy is Allow. An allowed main-frame navigation is
// answered with its id, under which the engine reports from then on. Calls the delegate made
// meanwhile run at the end.
void WebView::decide(const NavigationAction& action, std::uint64_t ownLoad,
                     const std::function<void(NavigationPolicy, std::uint64_t)>& reply) {
    if (ownLoad && !record(ownLoad)) {
        // Stopped or replaced before the engine asked.
        reply(NavigationPolicy::Cancel, 0);
        return;
    }
    auto policy = NavigationPolicy::Allow;
    if (auto delegate = navigationDelegate()) {
        struct Answer {
            bool given = false;
            NavigationPolicy policy = NavigationPolicy::Cancel;
        };
        // Shared, because the app may keep the handler after this call. An answer that comes once
        // the delegate has returned finds this object and changes nothing.
        auto answer = std::make_shared<Answer>();
        auto address = action.request.url.absoluteString();
        auto handler = [answer, address](NavigationPolicy p) {
            if (answer->given) {
#ifndef NDEBUG
                detail::fatal("WebView: the navigation policy for " + address + " was answered twice");
#else
                Log::error("web", "the navigation policy for " + address + " was answered twice; the second answer is ignored");
                return;
#endif
            }
            answer->given = true;
            answer->policy = p;
        };
        // The delegate may let go of the app's last reference to the view.
        auto self = shared_from_this();
        deciding_ = true;
        delegate->decidePolicyForNavigationAction(*this, action, handler);
        deciding_ = false;
        if (!answer->given) {
#ifndef NDEBUG
            detail::fatal("WebView: the navigation delegate returned without answering the policy for " + address);
#else
            Log::error("web", "the navigation delegate gave no policy for " + address + "; the navigation is cancelled");
#endif
        }
        policy = answer->given ? answer->policy : NavigationPolicy::Cancel;
    }
    bool main = action.target == NavigationTarget::MainFrame;
    // A load made in the callback wins over an Allow, so that the two do not run against each
    // other. This holds for subframes as well: a page's own subframe navigation is then cancelled
    // without an event.
    bool superseded = deferredLoad_ && policy == NavigationPolicy::Allow;
    if (policy == NavigationPolicy::Allow && main && !superseded) {
        std::uint64_t id = ownLoad;
        if (!id) {
            // The page's own navigation becomes known to the view here. It ends the current one
            // and takes its place, with no timer and no pending count.
            id = nextNavigationID++;
            auto rec = std::make_unique<Record>();
            rec->navigation = std::make_shared<Navigation>(id, action.request);
            supersedeCurrent(id);
            records_[id] = std::move(rec);
            current_ = id;
        }
        // The record stands before the reply, as the engine may report the start from within it.
        reply(NavigationPolicy::Allow, id);
    } else if (policy == NavigationPolicy::Allow && !main && !superseded) {
        // Navigations outside the main frame are not tracked. No record has the id 0, so reports
        // under it are dropped.
        reply(NavigationPolicy::Allow, 0);
    } else {
        reply(NavigationPolicy::Cancel, 0);
        if (superseded && main) {
            // The load made in the callback takes this one's place.
            std::uint64_t id = ownLoad;
            // A page's own navigation gets a record just so that failed() can tell of it: the
            // delegate hears its start and then its failure before the commit.
            if (!id) {
                id = nextNavigationID++;
                auto rec = std::make_unique<Record>();
                rec->navigation = std::make_shared<Navigation>(id, action.request);
                records_[id] = std::move(rec);
            }
            failed(id, WebError::loadFailure(URLError::Cancelled, "A load made while deciding replaced this navigation", action.request.url), true);
        } else if (ownLoad) {
            // A load refused while still Asked ends without an event, as the delegate itself said
            // no. Once it has started, the question is about a redirect, and a delegate that heard
            // the start must also hear the end.
            auto* rec = record(ownLoad);
            if (rec && rec->phase == NavigationPhase::Started)
                failed(ownLoad, WebError::loadFailure(URLError::Cancelled, "The navigation policy cancelled the redirect", action.request.url), true);
            else
                endRecord(ownLoad);
        }
    }
    // Comes after the reply, so the engine has its answer before it gets the next command.
    runDeferred();
}

void WebView::runDeferred() {
    // Swapped out first: one of these calls may bring a new policy question, and what its delegate
    // defers belongs to that decision's own round.
    auto deferred = std::exchange(deferred_, {});
    deferredLoad_ = false;
    for (auto& call : deferred) call();
}

void WebView::started(std::uint64_t id) {
    auto* rec = record(id);
    // A repeated start, or one for a navigation that has ended, is ignored.
    if (!rec || rec->phase != NavigationPhase::Asked) return;
    rec->phase = NavigationPhase::Started;
    auto navigation = rec->navigation;
    supersedeCurrent(id);
    current_ = id;
    // The last finished page left progress at 1. It goes back to 0 before Loading is told, so an
    // observer of Loading does not read the old value.
    if (progress_ != 0) progress_ = 0, setFact(PageFact::Progress);
    setLoading(true);
    notify([this, navigation](NavigationDelegate& d) { d.navigationDidStart(*this, navigation); });
}

void WebView::redirected(std::uint64_t id, const URL& url) {
    auto* rec = record(id);
    if (!rec || rec->phase != NavigationPhase::Started) return;
    // Changed in place, so the Navigation that load() returned shows the new address too.
    rec->navigation->request_.url = url;
    auto navigation = rec->navigation;
    notify([this, navigation](NavigationDelegate& d) { d.navigationDidRedirect(*this, navigation); });
}

void WebView::committed(std::uint64_t id, const URL& url) {
    auto* rec = record(id);
    if (!rec || rec->phase != NavigationPhase::Started) return;
    rec->phase = NavigationPhase::Committed;
    if (rec->timer) rec->timer->invalidate(), rec->timer.reset();
    auto navigation = rec->navigation;
    // The address changes here and not at the start, so a load that fails before its commit leaves
    // url_ at the old page.
    url_ = url;
    setFact(PageFact::URL);
    notify([this, navigation](NavigationDelegate& d) { d.navigationDidCommit(*this, navigation); });
}

void WebView::finished(std::uint64_t id) {
    auto* rec = record(id);
    // A finish without a commit is the old page's (an engine's stray after a refused load).
    if (!rec || rec->phase != NavigationPhase::Committed) return;
    auto navigation = rec->navigation;
    // Must come before endRecord(). The picture's pending count then begins before the load's
    // ends, so the total does not reach zero between them and a screen written to a picture
    // includes the finished page.
    schedulePicture();
    endRecord(id);
    if (progress_ != 1) progress_ = 1, setFact(PageFact::Progress);
    if (!current_) setLoading(false);
    notify([this, navigation](NavigationDelegate& d) { d.didFinishNavigation(*this, navigation); });
}

// Ends a navigation and tells the delegate. A second report finds no record and does nothing, so a
// navigation fails at most once. For example, when load B replaces load A that is still Asked, the
// delegate hears A start, then A fail before its commit, and after that the events of B.
void WebView::failed(std::uint64_t id, const Error& error, bool beforeCommit) {
    auto* rec = record(id);
    if (!rec) return;
    // The events need these two values, and endRecord() below destroys the record they come from.
    auto navigation = rec->navigation;
    bool announce = rec->phase == NavigationPhase::Asked;
    // The record knows better than the engine whether the page had committed.
    (void)beforeCommit;
    beforeCommit = rec->phase != NavigationPhase::Committed;
    endRecord(id);
    if (!current_) setLoading(false);
    // Every failure follows a start, also one that ends a navigation before the engine began it.
    if (announce) notify([this, navigation](NavigationDelegate& d) { d.navigationDidStart(*this, navigation); });
    notify([this, navigation, error, beforeCommit](NavigationDelegate& d) {
        if (beforeCommit) d.navigationDidFailBeforeCommit(*this, navigation, error);
        else d.didFailNavigation(*this, navigation, error);
    });
}

// Settles the timer and the pending count that beginLoad() set up, so a record should leave
// records_ through here. current_ is cleared only if it names this navigation; one that has taken
// over stays current.
void WebView::endRecord(std::uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    if (it->second->timer) it->second->timer->invalidate();
    if (it->second->pending) PendingContent::end();
    records_.erase(it);
    if (current_ == id) current_ = 0;
}

// Messages.

void WebView::messagePosted(const std::string& channel, Value body, const PageFrame& frame) {
    // The host only: addresses of learning content may carry a learner's data.
    auto from = frame.origin.host.empty() ? frame.origin.scheme + ":" : frame.origin.host;
    // Looked up when the message is handled, so a message that waited for its turn is dropped if
    // its channel has been removed meanwhile.
    auto* entry = configuration_.userContentController->channel(channel);
    if (!entry) {
        Log::info("web", "a message on the unregistered channel \"" + channel + "\" from " + from + " was dropped");
        return;
    }
    if (entry->scope == MessageScope::MainFrameOnly && !frame.isMainFrame) {
        Log::info("web", "a message on \"" + channel + "\" from a subframe of " + from +
                             " was dropped: the channel takes the main frame only");
        return;
    }
    ScriptMessage message{channel, ScriptValue::normalised(body), std::static_pointer_cast<WebView>(shared_from_this()), frame};
    // The handler may remove its own channel: keep it alive for the call.
    auto handler = entry->handler;
    if (handler) handler(message);
}

// Evaluation.

void WebView::evaluate(const std::string& script) {
    AppCall call(appCallDepth_, "WebView::evaluate");
    // Nothing is added to evaluations_, so if the engine answers all the same,
    // evaluationFinished() finds no entry for the id.
    auto run = [this, script] { engine_->evaluate(nextEvaluation_++, script, false); };
    if (deciding_) deferred_.push_back(run);
    else run();
}

void WebView::evaluate(const std::string& script, EvaluationCompletion completion) {
    AppCall call(appCallDepth_, "WebView::evaluate");
    auto pending = std::make_unique<PendingEvaluation>();
    pending->id = nextEvaluation_++;
    pending->completion = std::move(completion);
    auto id = pending->id;
    // Queued at the time of the call, also when the script itself is deferred, so the completions
    // follow the order of the calls.
    evaluations_.push_back(std::move(pending));
    auto run = [this, script, id] { engine_->evaluate(id, script, true); };
    if (deciding_) deferred_.push_back(run);
    else run();
}

void WebView::evaluationFinished(std::uint64_t id, std::optional<Value> result, std::optional<Error> error) {
    for (auto& pending : evaluations_)
        if (pending->id == id && !pending->done) {
            pending->done = true;
            if (result) {
                auto value = ScriptValue::normalised(*result);
                // A null value is passed on as no result, so the completion gets nullopt for it.
                if (!value.isNull()) pending->result = std::move(value);
            }
            pending->error = std::move(error);
            break;
        }
    // Answers that come before that turn share one run of completeEvaluations().
    nextTurn(completionScheduled_, &WebView::completeEvaluations);
}

void WebView::completeEvaluations() {
    completionScheduled_ = false;
    // A completion may release the last outside reference to the view while the loop still needs
    // it.
    auto self = shared_from_this();
    // Stops at the first script without an answer. With scripts 1, 2 and 3 asked and 2 and 3
    // answered, nothing runs; the answer to 1 then lets all three complete in the order 1, 2, 3.
    while (!evaluations_.empty() && evaluations_.front()->done) {
        auto pending = std::move(evaluations_.front());
        // Removed before its completion runs, as that may call evaluate() and change the list.
        evaluations_.pop_front();
        if (pending->completion) pending->completion(std::move(pending->result), std::move(pending->error));
    }
}

// Scrolling and pictures.

void WebView::pageScrolled(Point offset, Size contentSize) {
    bool scheduled = pendingScroll_.has_value();
    pendingScroll_ = {offset, contentSize};
    if (scheduled) return;
    // Coalesced: the scroll view hears the last position of the turn once.
    DispatchQueue::main()->async([weak = weakSelf()] {
        auto view = weak.lock();
        if (!view || !view->pendingScroll_) return;
        // Emptied before the scroll view moves, so a scroll reported from here on schedules a turn
        // of its own.
        auto [offset, size] = *std::exchange(view->pendingScroll_, std::nullopt);
        view->applyingPageScroll_ = true;
        // The size goes first, so the scroll view sees the new offset against the page's present
        // size.
        view->scrollView_->setContentSize(size);
        view->scrollView_->setContentOffset(offset);
        view->applyingPageScroll_ = false;
        view->schedulePicture();
    });
}

void WebView::updatePicture(std::function<void()> completion) {
    AppCall call(appCallDepth_, "WebView::updatePicture");
    // The completion joins a request that may be scheduled already, and waits until pictureReady()
    // gets an answer with no newer request on its way.
    if (completion) pictureCompletions_.push_back(std::move(completion));
    schedulePicture();
}

bool WebView::placeEngineViewIn(void* container, int x, int y, int width, int height, double zoom) {
    // False when the engine has no widget; takeEngineViewOffscreen() then has nothing to undo and
    // returns at once.
    placed_ = engine_->placeIn(container, x, y, width, height, zoom);
    return placed_;
}

void WebView::takeEngineViewOffscreen() {
    if (!placed_) return;
    placed_ = false;
    engine_->takeOffscreen();
    // The stored picture may date from before the page was shown live.
    schedulePicture();
}

void* WebView::engineWidget() const { return engine_->nativeWidget(); }

// Two flags span the work. pictureScheduled_ is set until the end of the turn sends the request.
// pictureRequested_ stays set from the first wish until an answer comes with no newer request
// waiting, and it stands for one pending count over that whole time, however many requests are
// sent.
void WebView::schedulePicture() {
    if (pictureScheduled_) return;
    pictureScheduled_ = true;
    if (!pictureRequested_) {
        pictureRequested_ = true;
        PendingContent::begin();
    }
    // At the end of the turn, after layout: one request for a turn's finished loads, scrolls and
    // resizes.
    pictureTurn_ = RunLoop::main().observeTurns([weak = weakSelf()] {
        auto view = weak.lock();
        if (!view) return;
        // Dropping the token ends the observation, which would otherwise ask for a picture on
        // later turns too.
        view->pictureTurn_.reset();
        // Cleared before the request: an engine may answer from within it, and pictureReady()
        // would take that answer for an outdated one.
        view->pictureScheduled_ = false;
        view->engine_->requestPicture();
    });
}

void WebView::pictureReady(std::shared_ptr<Image> picture) {
    // A null picture still counts as an answer: the old one stays on screen, and those waiting are
    // released below.
    if (picture) {
        picture_ = std::move(picture);
        setNeedsDisplay();
    }
    if (pictureScheduled_) return;  // a newer request is on its way
    // Ends the one count begun in schedulePicture(). An answer nobody asked for finds the flag
    // clear and leaves the count alone.
    if (pictureRequested_) {
        pictureRequested_ = false;
        PendingContent::end();
    }
    // Swapped out first, so a completion that calls updatePicture() again is kept for the next
    // picture and does not run in this loop.
    auto completions = std::exchange(pictureCompletions_, {});
    for (auto& completion : completions) completion();
}

}  // namespace platform
