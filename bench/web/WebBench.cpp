// Run through scripts/with-display. Both sides run on the same GTK and engine in one process,
// alternating, each on a fresh view:
// - Bridge round trip: the page posts n, the app's handler evaluates reply(n + 1), the page posts
//   again, 1000 times; through WebView (a channel, the engine's own script world, evaluate) against
//   a raw web view's script-message handler and evaluate_javascript. Target: at most 1.25 x.
// - First package page: a view made, the package's index loaded to its finish, the view gone;
//   WebView (the read-access rules already compiled) against a raw web view loading the same file.
//   Target: at most 1.1 x.

#include <benchmark/benchmark.h>

#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"

namespace {

// The number that ends the exchange. Posts run from 0 to 1000: 999 is answered with reply(1000),
// and the post of 1000 is not answered.
constexpr int roundTrips = 1000;
// The page posts nothing while loading. Each reply call sends its argument straight back, so the
// app's side decides when the exchange starts and stops.
constexpr const char* bridgePage =
    "<html><body><script>function reply(n) { window.webkit.messageHandlers.api.postMessage(n); }</script></body></html>";

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Holds the package on disk and the window that the WebView side puts its views in. The files are
// written before GTK is started, so they exist even when ready stays false.
struct Setup {
    std::string folder;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    bool ready = false;

    Setup() {
        auto root = std::filesystem::temp_directory_path() / ("zova-bench-web-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "container");
        platform::AppContainer::setRoot((root / "container").string());
        folder = (root / "pkg").string();
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(root / "sharedContent");
        std::ofstream(root / "sharedContent" / "lib.js") << "window.shared = 1;";
        // The page's script is reached through this link, whose target lies beside the package
        // folder and not inside it, so loading the page also means following the link.
        std::filesystem::create_directory_symlink(root / "sharedContent", folder + "/shared");
        std::ofstream(folder + "/index.html")
            << "<html><head><title>Package</title><script src='shared/lib.js'></script></head><body><h1>Chapter</h1>"
               "<p>Text of the first page.</p></body></html>";
        platform::Error error;
        // The engine is installed after GTK has started, and a failure of either leaves ready
        // false, which compare reports as a missing display.
        if (!platform::Gtk::start(&error) || !platform::WebKitEngine::install(&error)) return;
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        ready = true;
    }
};

// Built on the first call and kept until exit. compare makes that call before any timing, so the
// setup cost stays out of the samples.
Setup& setup() {
    static Setup made;
    return made;
}

// The raw side: a web view in an offscreen window, driven on GLib's loop.
struct RawView {
    GtkWidget* window = gtk_offscreen_window_new();
    // Declared before the view because the view's initialiser uses it, and members are initialised
    // in this order. The reference made here is this struct's own and is given back in the
    // destructor.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
    bool finished = false;
    // Starts at -1 because 0 is a value the page really posts.
    int last = -1;
    RawView() {
        gtk_widget_set_size_request(GTK_WIDGET(view), 375, 667);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        gtk_widget_show_all(window);
        // The signal carries this object's address, so a RawView must stay where it was made while
        // the handler is connected.
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             if (event == WEBKIT_LOAD_FINISHED) static_cast<RawView*>(data)->finished = true;
                         }),
                         this);
    }
    // Handlers are disconnected first, so nothing emitted during the teardown can reach this
    // object. The second call covers the message handler that rawRoundTrips connects with the same
    // address as its data.
    ~RawView() {
        g_signal_handlers_disconnect_by_data(view, this);
        g_signal_handlers_disconnect_by_data(content, this);
        gtk_widget_destroy(window);
        g_object_unref(content);
    }
    // The condition is tested before each step, so one that already holds returns at once.
    // Otherwise the step blocks until GLib has something to dispatch, and there is no time limit.
    void spin(const std::function<bool()>& until) {
        while (!until()) g_main_context_iteration(nullptr, TRUE);
    }
};

double rawRoundTrips() {
    RawView raw;
    // Registered before the page is loaded, under the name the page's script posts to. The
    // signal's detail must carry the same name.
    webkit_user_content_manager_register_script_message_handler(raw.content, "api");
    g_signal_connect(raw.content, "script-message-received::api",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
                         auto* self = static_cast<RawView*>(data);
                         int n = jsc_value_to_int32(webkit_javascript_result_get_js_value(result));
                         self->last = n;
                         if (n < roundTrips) {
                             auto script = "reply(" + std::to_string(n + 1) + ")";
                             // The length of -1 means the text ends at its null character. No
                             // callback is given, as the page's next post is the answer being
                             // waited for.
                             webkit_web_view_evaluate_javascript(self->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr);
                         }
                     }),
                     &raw);
    webkit_web_view_load_html(raw.view, bridgePage, nullptr);
    raw.spin([&] { return raw.finished; });
    // The clock starts once the page has loaded, so the time covers the exchange and not the
    // loading.
    auto start = std::chrono::steady_clock::now();
    webkit_web_view_evaluate_javascript(raw.view, "reply(0)", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    raw.spin([&] { return raw.last == roundTrips; });
    return msSince(start);
}

// Counts finished loads, so the run loop can wait for the count to leave zero.
struct Finishes : platform::NavigationDelegate {
    int finished = 0;
    void didFinishNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>&) override { ++finished; }
};

// The same exchange as rawRoundTrips through WebView, on a view of the same size. Returns -1 if
// the last number has not come back when the 60 second wait ends.
double ourRoundTrips() {
    platform::WebViewConfiguration configuration;
    configuration.userContentController = platform::UserContentController::make();
    // The handler is written before the view exists, so it reaches the view through this pointer,
    // filled in below. Being weak, it does not let the handler keep the view alive.
    std::weak_ptr<platform::WebView> weak;
    int last = -1;
    configuration.userContentController->addMessageHandler("api", [&](const platform::ScriptMessage& message) {
        // A body that is not an integer counts as -1, which is answered with reply(0) and so
        // starts the count again.
        int n = static_cast<int>(message.body.integerValue().value_or(-1));
        last = n;
        if (n < roundTrips)
            if (auto web = weak.lock()) web->evaluate("reply(" + std::to_string(n + 1) + ")");
    });
    auto web = platform::WebView::make({{0, 0}, {375, 667}}, configuration);
    weak = web;
    // Held in a local for the whole function, so the delegate lives as long as the waits that read
    // its count.
    auto finishes = std::make_shared<Finishes>();
    web->setNavigationDelegate(finishes);
    setup().window->addSubview(web);
    web->loadHTML(bridgePage);
    (void)platform::RunLoop::main().runUntil([&] { return finishes->finished > 0; }, 30);
    auto start = std::chrono::steady_clock::now();
    web->evaluate("reply(0)");
    (void)platform::RunLoop::main().runUntil([&] { return last == roundTrips; }, 60);
    double ms = msSince(start);
    // The window is shared by all runs, so the view is taken out again and the next run starts
    // with a fresh one.
    web->removeFromSuperview();
    return last == roundTrips ? ms : -1;
}

double rawFirstPage() {
    auto start = std::chrono::steady_clock::now();
    {
        // The inner block destroys the view before the clock is read, so teardown is part of the
        // time, as it is in ourFirstPage.
        RawView raw;
        auto uri = "file://" + setup().folder + "/index.html";
        webkit_web_view_load_uri(raw.view, uri.c_str());
        raw.spin([&] { return raw.finished; });
    }
    return msSince(start);
}

double ourFirstPage() {
    auto start = std::chrono::steady_clock::now();
    {
        auto web = platform::WebView::make({{0, 0}, {375, 667}});
        auto finishes = std::make_shared<Finishes>();
        web->setNavigationDelegate(finishes);
        setup().window->addSubview(web);
        web->loadFile(platform::URL::fileURL(setup().folder + "/index.html"), platform::URL::fileURL(setup().folder + "/", true));
        (void)platform::RunLoop::main().runUntil([&] { return finishes->finished > 0; }, 30);
        // Taken out of the shared window inside the timed block, so that the window does not hold
        // the view past the end of the block.
        web->removeFromSuperview();
    }
    return msSince(start);
}

// Runs both functions once untimed, then alternates them and reports the medians. Each function
// times itself and returns milliseconds, so work outside its own clock does not enter the
// counters.
void compare(benchmark::State& state, double (*ours)(), double (*raw)(), int rounds) {
    if (!setup().ready) {
        state.SkipWithError("no display: run through scripts/with-display");
        return;
    }
    // Warm-up: the engine's processes, the read-access rules compiled once.
    ours();
    raw();
    std::vector<double> a, b;
    for (auto _ : state)
        for (int i = 0; i < rounds; ++i) {
            a.push_back(ours());
            b.push_back(raw());
        }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // With 5 rounds this is index 2, the middle sample. With 10 it is index 5, the upper of the
    // two middle ones, and both sides are treated alike.
    double oursMedian = a[a.size() / 2], rawMedian = b[b.size() / 2];
    state.counters["ours_ms"] = oursMedian;
    state.counters["raw_ms"] = rawMedian;
    state.counters["ours_over_raw"] = rawMedian > 0 ? oursMedian / rawMedian : 0;
}

void BM_BridgeRoundTrip1000(benchmark::State& state) {
    // Five rounds are enough to ask for here, as each sample already spans 1000 exchanges.
    compare(state, ourRoundTrips, rawRoundTrips, 5);
}
BENCHMARK(BM_BridgeRoundTrip1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstPackagePage(benchmark::State& state) {
    compare(state, ourFirstPage, rawFirstPage, 10);
}
// One iteration, as the ten rounds are run inside it. The library's own time includes both sides,
// and the counters hold the comparison.
BENCHMARK(BM_FirstPackagePage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Stands outside the unnamed namespace because main has to be a global function.
BENCHMARK_MAIN();
