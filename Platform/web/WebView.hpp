#pragma once
// A view that shows a web page through the installed engine (WebEngine.hpp). Frame, constraints
// and drawing as any view: it draws the engine's last picture of the page scaled into its bounds,
// else its background. Main thread only.
//
// The rules both engines keep because they live here:
// - the navigation delegate answers each policy question exactly once before it returns (no
//   answer: the dev build aborts naming the address; elsewhere cancel and a log line; a second
//   answer: the dev build aborts, elsewhere it is ignored); no delegate: allow;
// - load…, reload, stop and evaluate called inside the policy callback run right after the
//   answer, in the order made; a load among them supersedes the navigation being decided, which
//   fails before commit as cancelled;
// - events per navigation in their one order (NavigationDelegate.hpp), main frame only, always
//   from the run loop; a failure before commit leaves the page as it was;
// - a load's time-out (its request's, else 60 s, on the clock) ends it as timed out;
// - evaluation completions run on later turns in the order issued, each exactly once (cancelled
//   when the view goes first);
// - messages reach their channel's handler in the order posted, bodies as one table of types
//   (whole numbers within ±2^53 as integers, -0 as 0, undefined as null); a message from a frame
//   outside its channel's scope is dropped with a log line naming the page's host only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/web/Navigation.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/WebViewConfiguration.hpp"

namespace platform {

class Image;
class NavigationDelegate;
class ScrollView;
class Timer;
class UIDelegate;
class WebEngineView;

class WebView : public View {
public:
    enum class PageFact { URL, Title, Loading, Progress, CanGoBack, CanGoForward };
    using EvaluationCompletion = std::function<void(std::optional<Value> result, std::optional<Error> error)>;
    // A load's time-out when its request names none.
    static constexpr double DefaultTimeout = 60;

    // Only make() makes one.
    class Key {
        friend class WebView;
        Key() = default;
    };

    // Made through make(): the engine side needs the view's shared owner from the start.
    static std::shared_ptr<WebView> make(Rect frame, const WebViewConfiguration& configuration = {});
    // A subclass: its constructor takes the Key, the frame and the configuration, then its own.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Rect frame, const WebViewConfiguration& configuration, Args&&... args) {
        registerClassName();
        auto view = std::make_shared<T>(Key{}, frame, configuration, std::forward<Args>(args)...);
        view->attachEngine();
        return view;
    }
    WebView(Key, Rect frame, const WebViewConfiguration& configuration);
    ~WebView() override;
    std::string_view className() const override { return "WebView"; }

    // A copy: changing it changes nothing of this view (views made from it later take it).
    WebViewConfiguration configuration() const { return configuration_; }
    // Equal for the same live view, never reused while it lives; nothing turns it back into a view.
    std::int64_t identity() const { return identity_; }

    std::shared_ptr<NavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void setNavigationDelegate(const std::shared_ptr<NavigationDelegate>& delegate) { navigationDelegate_ = delegate; }
    std::shared_ptr<UIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
    void setUIDelegate(const std::shared_ptr<UIDelegate>& delegate) { uiDelegate_ = delegate; }

    // A file address loaded this way reads that file alone (no script, style, frame or image of
    // another file). The engine takes the request's headers and time-out only: no cache policy,
    // method or body (WebKitGTK has no way to send them per request).
    std::shared_ptr<Navigation> load(const URLRequest& request);
    // Reads only the file and what lies under `readAccessFolder` (links inside it followed).
    std::shared_ptr<Navigation> loadFile(const URL& file, const URL& readAccessFolder);
    // On a file base the page reads no file: a page with a folder to read is loadFile's.
    std::shared_ptr<Navigation> loadHTML(const std::string& html, const std::optional<URL>& baseURL = std::nullopt);
    std::shared_ptr<Navigation> reload();
    std::shared_ptr<Navigation> goBack();
    std::shared_ptr<Navigation> goForward();
    void stop();

    void evaluate(const std::string& script);
    void evaluate(const std::string& script, EvaluationCompletion completion);

    // Page facts. url(): the main frame's committed address.
    std::optional<URL> url() const { return url_; }
    const std::string& title() const { return title_; }
    bool isLoading() const { return loading_; }
    double progress() const { return progress_; }
    bool canGoBack() const { return canGoBack_; }
    bool canGoForward() const { return canGoForward_; }
    std::string userAgent() const;
    [[nodiscard]] ObservationToken observe(PageFact fact, std::function<void()> observer);

    // Look. Not opaque: the page's background shows what is behind the view.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    void setUnderPageBackgroundColor(std::optional<Color> color);

    // Mirrors the page: content size the document's, offset its scroll position (points).
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }

    // The last picture of the page (none before the first).
    std::shared_ptr<Image> picture() const { return picture_; }
    // Asks the engine for a new picture; the completion runs once it arrived (or the view went).
    void updatePicture(std::function<void()> completion = {});
    bool hasPendingPicture() const { return pictureRequested_; }
    // For a desktop host (WebEngineView::placeIn): the engine's widget shown live in the host's
    // container, or back offscreen (a fresh picture is taken then).
    bool placeEngineViewIn(void* container, int x, int y, int width, int height, double zoom);
    void takeEngineViewOffscreen();
    bool isEngineViewPlaced() const { return placed_; }
    void* engineWidget() const;

    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

protected:
    // The toolkit's name for this class, registered before the first view (a subclass's parent).
    static void registerClassName();

private:
    struct Link;
    struct Record;
    struct PendingEvaluation;
    friend struct Link;

    void attachEngine();
    // Engine reports run at once unless the app is inside a call into this view: then next turn.
    void report(std::function<void()> work);
    // Delegate calls: at once, or on the next turn when made inside a call of the app's (in order).
    void notify(std::function<void(NavigationDelegate&)> call);
    std::weak_ptr<WebView> weakSelf();
    // Runs the step on the next turn once, however often asked before it ran.
    void nextTurn(bool& scheduled, void (WebView::*step)());
    void flushNotes();
    std::shared_ptr<Navigation> beginLoad(URLRequest request, std::function<void(WebEngineView&, std::uint64_t)> command);
    void runDeferred();
    void decide(const NavigationAction& action, std::uint64_t ownLoad, const std::function<void(NavigationPolicy, std::uint64_t)>& reply);
    Record* record(std::uint64_t id);
    void supersedeCurrent(std::uint64_t byID);
    void started(std::uint64_t id);
    void redirected(std::uint64_t id, const URL& url);
    void committed(std::uint64_t id, const URL& url);
    void finished(std::uint64_t id);
    void failed(std::uint64_t id, const Error& error, bool beforeCommit);
    void endRecord(std::uint64_t id);
    void timeoutFired(std::uint64_t id);
    void messagePosted(const std::string& channel, Value body, const PageFrame& frame);
    void evaluationFinished(std::uint64_t id, std::optional<Value> result, std::optional<Error> error);
    void completeEvaluations();
    void pageScrolled(Point offset, Size contentSize);
    void pictureReady(std::shared_ptr<Image> picture);
    void schedulePicture();
    void setFact(PageFact fact);
    void setLoading(bool loading);
    void pushLook();
    Size lastEngineSize_;
    double lastEngineScale_ = 0;

    WebViewConfiguration configuration_;
    std::int64_t identity_;
    std::weak_ptr<NavigationDelegate> navigationDelegate_;
    std::weak_ptr<UIDelegate> uiDelegate_;
    std::shared_ptr<Link> link_;
    std::unique_ptr<WebEngineView> engine_;
    ObservationToken contentObservation_;
    ObservationToken offsetObservation_;
    std::shared_ptr<ScrollView> scrollView_;

    std::optional<URL> url_;
    std::string title_;
    bool loading_ = false;
    double progress_ = 0;
    bool canGoBack_ = false;
    bool canGoForward_ = false;
    bool opaque_ = true;
    std::optional<Color> underPageBackground_;

    // Navigations not yet ended, by id; the current main-frame one is `current_`.
    std::map<std::uint64_t, std::unique_ptr<Record>> records_;
    std::uint64_t current_ = 0;
    int appCallDepth_ = 0;
    // Inside the policy callback: calls wait here until the answer.
    bool deciding_ = false;
    std::vector<std::function<void()>> deferred_;
    bool deferredLoad_ = false;
    std::deque<std::function<void(NavigationDelegate&)>> notes_;
    bool notesScheduled_ = false;

    std::deque<std::unique_ptr<PendingEvaluation>> evaluations_;
    std::uint64_t nextEvaluation_ = 1;
    bool completionScheduled_ = false;

    std::optional<std::pair<Point, Size>> pendingScroll_;
    bool applyingPageScroll_ = false;

    std::shared_ptr<Image> picture_;
    bool pictureRequested_ = false;
    bool placed_ = false;
    bool pictureScheduled_ = false;
    RunLoop::TurnObservation pictureTurn_;
    std::vector<std::function<void()>> pictureCompletions_;

    std::vector<std::pair<std::uint64_t, std::pair<PageFact, std::function<void()>>>> observers_;
    std::uint64_t nextObserver_ = 1;
    // UI delegate completions not yet run: their defaults run when the view goes.
    std::vector<std::shared_ptr<std::function<void()>>> pendingUIDefaults_;
};

}  // namespace platform
