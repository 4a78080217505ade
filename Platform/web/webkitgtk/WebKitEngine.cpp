/*
 * Runs web views on WebKitGTK behind the toolkit's engine interface. The engine object keeps one
 * WebKit context per data store and the compiled read-access filters; a view wraps one WebKit
 * widget, held in an offscreen window until a host takes it. A load notes its id and address, the
 * engine's policy question is matched to them and put to the client, and the allowed id is carried
 * through start, commit, finish or failure. Page scripts report clicks, scrolls and messages over
 * a bridge channel. Callbacks are expected on the main thread, and load commands given during a
 * guarded signal wait until it returns.
 */
#include "Platform/web/webkitgtk/WebKitEngine.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/gtk/Gtk.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/drawing/internal/CairoContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/ScriptValue.hpp"
#include "Platform/web/WebDataStore.hpp"
#include "Platform/web/WebEngine.hpp"
#include "Platform/web/WebError.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/webkitgtk/WebKitScripts.hpp"

namespace platform {

namespace {

using namespace webkit_detail;

class WebKitView;
// The engine's views by their web view's identity (main thread only).
std::map<std::int64_t, WebKitView*>& liveViews() {
    // The map owns nothing. A view enters itself in its constructor and its destructor takes it
    // out, which keeps WebKitEngine::terminateContentProcess from reaching a destroyed view.
    static std::map<std::int64_t, WebKitView*> views;
    return views;
}

// Engine callbacks come from GLib dispatches on the main thread; say so where one does not.
void requireEngineThread(const char* where) {
#ifdef ZOVA_CHECK_QUEUES
    if (!isMainThread()) detail::fatal(std::string("WebKit engine callback off the main thread: ") + where);
#else
    (void)where;
#endif
}

// How long a page's click or navigation report waits for the engine's question about it.
constexpr double reportLifetime = 2.0;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string regexEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".^$*+?()[]{}|\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// The read-access rules of a page: every file: address blocked, then what it may read let through:
// a folder (ending in "/": everything under it, compared lexically by normalised URL path), a
// file (that address alone), or nothing.
std::string readAccessRules(const std::optional<URL>& readable) {
    // The order matters: ignore-previous-rules cancels the rules standing before it, so the block
    // has to come first. With nothing readable the list is the block alone.
    std::string rules = R"([{"trigger":{"url-filter":"^file:"},"action":{"type":"block"}})";
    if (readable) {
        // A folder's filter has no end anchor: leaving the file: part aside, course/ becomes
        // ^course/ and matches whatever lies below it. A file's filter is anchored: a.html becomes
        // ^a\.html([?#].*)?$, which takes a.html?x=1 but not a.html5.
        auto address = readable->absoluteString();
        // The filters know no alternation: a file's address, then its query or fragment if any.
        auto filter = "^" + regexEscaped(address) + (address.empty() || address.back() == '/' ? "" : "([?#].*)?$");
        rules += R"(,{"trigger":{"url-filter":)" + JavaScriptText::json(Value(filter)).value_or("\"\"") +
                 R"(},"action":{"type":"ignore-previous-rules"}})";
    }
    return rules + "]";
}

std::string filterIdentifier(const std::string& rules) {
    // FNV-1a: a stable name per rule text, for the store's file.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : rules) hash = (hash ^ c) * 1099511628211ull;
    char name[32];
    // The prefix of 7 characters, 16 hex digits and the ending zero make 24 bytes, within the
    // buffer's 32. Equal rule texts get equal names, so compiling the same rules again reuses the
    // stored name instead of adding another.
    std::snprintf(name, sizeof name, "folder-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// Picks the URLError code by the error's domain first, since code numbers repeat between domains,
// and then by its code. A null error is accepted and gets the default text. When no domain fits, a
// file address ends as NoPermissionsToReadFile and another address as CannotConnectToHost.
Error errorFromGError(const GError* error, const std::string& address) {
    std::string text = error && error->message ? error->message : "The page could not be loaded";
    auto url = URL::parse(address);
    bool isFile = url && url->isFileURL();
    URLError::Code code = URLError::CannotConnectToHost;
    if (error && error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: code = URLError::Cancelled; break;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: code = URLError::FileDoesNotExist; break;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: code = URLError::UnsupportedURL; break;
        default: code = isFile ? URLError::NoPermissionsToReadFile : URLError::NetworkConnectionLost; break;
        }
    } else if (error && error->domain == WEBKIT_POLICY_ERROR) {
        // The engine reports an interrupted frame load when a policy decision was ignored, so it
        // counts as a cancellation and not as a fault of the address.
        code = error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE ? URLError::Cancelled
               : isFile                                                                  ? URLError::NoPermissionsToReadFile
                                                                                         : URLError::UnsupportedURL;
    } else if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NOT_FOUND) {
        // A file page's file that is not there.
        code = URLError::FileDoesNotExist;
    } else if (isFile) {
        code = URLError::NoPermissionsToReadFile;
    }
    return URLError::make(code, text, address);
}

// The engine's picture is drawn on a transparent background: an opaque view's look puts its
// background colour under it (white without one), as the engine does on screen. Cairo copies it
// into a surface of ours first: the engine's pixels were written where no sanitizer sees.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, const WebEngineView::Look& look) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    double scaleX = 1, scaleY = 1;
    // Both surfaces must agree on units. A surface 200 pixels wide at device scale 2 is 100 units
    // wide; painted on one left at scale 1 it would cover 100 pixels and lose half its detail each
    // way.
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_set_device_scale(own, scaleX, scaleY);
    cairo_t* cr = cairo_create(own);
    if (look.opaque) {
        Color under = look.background.value_or(Color::white());
        cairo_set_source_rgba(cr, under.r, under.g, under.b, under.a);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::shared_ptr<Image> image;
    // When Cairo cannot allocate, it returns a surface in an error state and not null, and drawing
    // on that does nothing. One check here therefore covers the creation as well.
    if (cairo_surface_status(own) == CAIRO_STATUS_SUCCESS) image = ui_detail::imageOf(own, 1);
    cairo_surface_destroy(own);
    return image;
}

// The engine's "NavigationAPI" feature, looked up once (the list is the engine's for the process).
WebKitFeature* navigationAPIFeature() {
    // The match is referenced before the list is released, because it would otherwise go with the
    // list; that reference is kept for the life of the process. Null means the engine has no such
    // feature, and the view's constructor then skips the setting.
    static WebKitFeature* found = [] {
        WebKitFeature* match = nullptr;
        if (auto* features = webkit_settings_get_all_features()) {
            for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
                auto* feature = webkit_feature_list_get(features, i);
                if (std::string_view(webkit_feature_get_identifier(feature)) == "NavigationAPI")
                    match = webkit_feature_ref(feature);
            }
            webkit_feature_list_unref(features);
        }
        return match;
    }();
    return found;
}

class WebKitEngineImpl;

// A page's report of a navigation it is about to make, waiting for the engine's question.
struct NavigationReport {
    std::string kind;
    std::string url;
    std::string target;
    // Whether the reporting frame is the main one, not whether the navigation goes there: a link
    // in a subframe with target _top has false here and still replaces the page.
    bool main = true;
    std::string frameURL;
    double at = 0;
};

// One web view on the engine. The widget sits either in the view's own offscreen window or in a
// host's GtkFixed, and its current parent tells which. In the id fields 0 means no load, so the
// client's load ids must not be 0.
class WebKitView : public WebEngineView {
public:
    WebKitView(WebKitEngineImpl& engine, std::shared_ptr<WebEngineClient> client, const WebViewConfiguration& configuration);
    ~WebKitView() override;

    void load(std::uint64_t id, const URLRequest& request) override;
    void loadFile(std::uint64_t id, const URL& file, const URL& readAccessFolder) override;
    void loadHTML(std::uint64_t id, const std::string& html, const std::optional<URL>& base) override;
    void reload(std::uint64_t id) override;
    void goBack(std::uint64_t id) override;
    void goForward(std::uint64_t id) override;
    void stop() override;
    void evaluate(std::uint64_t id, const std::string& script, bool wantsResult) override;
    void userContentChanged() override;
    void setSize(Size size, double scale) override;
    void setScrollPosition(Point offset) override;
    void requestPicture() override;
    void setLook(const Look& look) override;
    std::string userAgent() const override { return userAgent_; }
    void terminateContentProcess() { webkit_web_view_terminate_web_process(view_); }
    bool placeIn(void* container, int x, int y, int width, int height, double zoom) override;
    void takeOffscreen() override;
    void* nativeWidget() const override { return view_; }
    // The offscreen window sized for the view's points at its scale.
    void sizeOffscreen();

private:
    // Commands issued from inside an engine signal run once it returned (a load inside the
    // policy handler would re-enter it).
    void command(std::function<void()> work);
    void own(std::uint64_t id, const std::string& address, std::function<void()> start);
    void installScripts();
    // Installs the page's read-access rules (readAccessRules), then runs `then`.
    void withReadAccess(std::uint64_t id, const std::optional<URL>& readable, std::function<void()> then);

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void onBridgeMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
    // The property's description, the signal's second argument, is not read: one handler each.
    static void onTitle(GObject*, gpointer, gpointer);
    static void onProgress(GObject*, gpointer, gpointer);
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

    void decideNavigation(WebKitPolicyDecision* decision, bool newWindow);
    void mainLoadStarted();
    // Whether the main frame's document from `address` may replace the page.
    bool mainResponse(const std::string& address);
    void handleBridge(const Value& record);
    std::optional<NavigationReport> takeReport(const std::string& url);
    PageFrame frameOf(bool main, const std::string& address) const;

    WebKitEngineImpl& engine_;
    std::shared_ptr<WebEngineClient> client_;
    WebViewConfiguration configuration_;
    // Copied into callbacks that may run late, which test it before touching the view. The
    // destructor sets it to false, while engine work may still be under way.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    // The size the web view asked for, in points, kept while a host shows the widget.
    int width_ = 1, height_ = 1;
    double scale_ = 0;
    WebKitUserContentManager* content_ = nullptr;
    std::string userAgent_;
    Look look_;
    // A depth and not a flag, because signals can nest. command() runs its work at once when this
    // is 0 and puts it off otherwise.
    int inSignal_ = 0;
    // Our own load waiting for its question; then the navigation the engine is running.
    std::uint64_t ownPending_ = 0;
    // Empty for reload, back and forward, which pass no address; an empty one matches whichever
    // address is asked about next.
    std::string ownPendingAddress_;
    // The main-frame navigation allowed last and the address it was asked for: the next main-frame
    // load adopts it, and keeps it only when its response comes from there.
    std::uint64_t allowedMain_ = 0;
    std::string allowedMainAddress_;
    // The allowed one was asked again by us: kept whatever its response (never a loop).
    bool allowedReasked_ = false;
    // The load whose events go to the client. At 0 the engine's start, redirect, commit, progress,
    // finish and failure signals are not passed on, as after stop() or for a load without an
    // allowed id.
    std::uint64_t running_ = 0;
    std::string runningAddress_;
    bool runningReasked_ = false;
    // Whether the main frame's load has committed since it last started. It separates a main-frame
    // redirect from a subframe's, and an early failure from a late one.
    bool committed_ = false;
    // Redirects announced with their question, whose engine event is not reported again.
    int redirectsAnnounced_ = 0;
    // A main-frame document no answer allowed, refused and asked again as the main frame's.
    std::string reasking_;
    // The rule text of the filter now on content_, or empty when there is none. A rule text holds
    // at least the block rule, so an empty string cannot match one.
    std::string currentFolderRules_;
    // Oldest first, since handleBridge appends with the current time. takeReport relies on this
    // when it drops expired reports from the front.
    std::deque<NavigationReport> reports_;
};

// Holds what views share: contexts by store identity and filters by rule text, released in the
// destructor. Views keep a plain reference to the engine, so it must outlive them.
class WebKitEngineImpl : public WebEngine, public std::enable_shared_from_this<WebKitEngineImpl> {
public:
    WebKitEngineImpl() {
        auto folder = AppContainer::cachesPath() + "/WebContentRules";
        (void)FileManager::defaultManager().createDirectory(folder, true);
        filterStore_ = webkit_user_content_filter_store_new(folder.c_str());
    }
    ~WebKitEngineImpl() override {
        for (auto& [key, filter] : filters_) webkit_user_content_filter_unref(filter);
        for (auto& [key, context] : contexts_) g_object_unref(context);
        g_object_unref(filterStore_);
    }
    std::string name() const override { return "webkitgtk"; }
    std::unique_ptr<WebEngineView> makeView(std::shared_ptr<WebEngineClient> client,
                                            const WebViewConfiguration& configuration) override {
        return std::make_unique<WebKitView>(*this, std::move(client), configuration);
    }

    // Finds or makes the context for a store's identity, so views and cookie calls on one store
    // work on the same data. The pointer is borrowed: the engine holds the reference until it is
    // destroyed.
    WebKitWebContext* context(WebDataStore& store) {
        auto it = contexts_.find(store.identity());
        if (it != contexts_.end()) return it->second;
        WebKitWebsiteDataManager* manager = nullptr;
        if (store.directory()) {
            auto data = *store.directory() + "/Data", cache = *store.directory() + "/Cache";
            manager = webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                      cache.c_str(), nullptr);
        } else {
            manager = webkit_website_data_manager_new_ephemeral();
        }
        auto* made = webkit_web_context_new_with_website_data_manager(manager);
        if (store.directory()) {
            // The cookie manager keeps cookies in memory until it is given a file. The data
            // directory alone would not bring them back after a restart.
            auto cookies = *store.directory() + "/cookies.sqlite";
            webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                         cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        }
        g_object_unref(manager);
        contexts_[store.identity()] = made;
        return made;
    }

    WebKitCookieManager* cookieManager(WebDataStore& store) {
        return webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(context(store)));
    }

    // The read-access filter of a rule text, compiled once (the store keeps it on disk too).
    void filter(const std::string& rules, std::function<void(WebKitUserContentFilter*)> then) {
        // Known rules answer inside this call and new ones on a later turn, so a caller must allow
        // for both.
        auto it = filters_.find(rules);
        if (it != filters_.end()) return then(it->second);
        struct Pending {
            std::shared_ptr<WebKitEngineImpl> engine;
            std::string rules;
            std::function<void(WebKitUserContentFilter*)> then;
        };
        // The C callback gets a single pointer, so the request lives on the heap and the
        // callback's unique_ptr frees it on success and failure alike. It also holds the engine,
        // so filters_ still exists if the last other owner lets go during compilation.
        auto* pending = new Pending{shared_from_this(), rules, std::move(then)};
        auto identifier = filterIdentifier(rules);
        GBytes* bytes = g_bytes_new(rules.data(), rules.size());
        webkit_user_content_filter_store_save(
            filterStore_, identifier.c_str(), bytes, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                requireEngineThread("content filter compiled");
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                GError* error = nullptr;
                auto* made = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
                if (!made) {
                    Log::error("web", std::string("read-access rules did not compile: ") + (error ? error->message : "?"));
                    if (error) g_error_free(error);
                    // Null tells the caller that the rules are not in force. Nothing was added to
                    // filters_, so the next request for these rules compiles them again.
                    pending->then(nullptr);
                    return;
                }
                pending->engine->filters_[pending->rules] = made;
                pending->then(made);
            },
            pending);
        g_bytes_unref(bytes);
    }

    void setCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) override {
        // An age of -1 makes a session cookie, and an expiry date is set afterwards if there is
        // one. Its fraction of a second is cut off: 1000.9 becomes 1000.
        SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(),
                                           cookie.path.c_str(), -1);
        if (cookie.expiresDate) {
            GDateTime* expires = g_date_time_new_from_unix_utc(static_cast<gint64>(cookie.expiresDate->timeIntervalSince1970));
            soup_cookie_set_expires(soup, expires);
            g_date_time_unref(expires);
        }
        soup_cookie_set_secure(soup, cookie.secure);
        soup_cookie_set_http_only(soup, cookie.httpOnly);
        // Moved to the heap for the C callback, whose unique_ptr frees it after the call. The
        // finish result is not looked at, so the completion means that the operation ended, not
        // that the cookie was stored.
        auto* done = new std::function<void()>(std::move(completion));
        webkit_cookie_manager_add_cookie(
            cookieManager(store), soup, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
                (void)webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                (*done)();
            },
            done);
        soup_cookie_free(soup);
    }

    void allCookies(WebDataStore& store, std::function<void(std::vector<HTTPCookie>)> completion) override {
        auto* done = new std::function<void(std::vector<HTTPCookie>)>(std::move(completion));
        webkit_cookie_manager_get_all_cookies(
            cookieManager(store), nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void(std::vector<HTTPCookie>)>> done(
                    static_cast<std::function<void(std::vector<HTTPCookie>)>*>(data));
                GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                std::vector<HTTPCookie> cookies;
                for (GList* item = list; item; item = item->next) {
                    auto* soup = static_cast<SoupCookie*>(item->data);
                    HTTPCookie cookie;
                    cookie.name = soup_cookie_get_name(soup);
                    cookie.value = soup_cookie_get_value(soup);
                    cookie.domain = soup_cookie_get_domain(soup);
                    cookie.path = soup_cookie_get_path(soup);
                    if (auto* expires = soup_cookie_get_expires(soup))
                        cookie.expiresDate = Date{static_cast<double>(g_date_time_to_unix(expires))};
                    cookie.secure = soup_cookie_get_secure(soup);
                    cookie.httpOnly = soup_cookie_get_http_only(soup);
                    cookies.push_back(std::move(cookie));
                }
                g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
                (*done)(std::move(cookies));
            },
            done);
    }

    void removeCookie(WebDataStore& store, const HTTPCookie& cookie, std::function<void()> completion) override {
        SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(),
                                           cookie.path.c_str(), -1);
        auto* done = new std::function<void()>(std::move(completion));
        webkit_cookie_manager_delete_cookie(
            cookieManager(store), soup, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
                (void)webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                (*done)();
            },
            done);
        soup_cookie_free(soup);
    }

    void removeCachedResponses(WebDataStore& store, std::function<void()> completion) override {
        auto* manager = webkit_web_context_get_website_data_manager(context(store));
        // The clear runs past this call; the manager must outlive it even if the context goes.
        g_object_ref(manager);
        auto* done = new std::function<void()>(std::move(completion));
        // A time span of 0 covers entries of whatever age. The types name the memory and disk
        // caches alone, so cookies and local storage stay.
        webkit_website_data_manager_clear(
            manager, static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE),
            0, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
                auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
                GError* error = nullptr;
                if (!webkit_website_data_manager_clear_finish(manager, result, &error)) {
                    Log::error("web", std::string("cached responses not removed: ") + (error ? error->message : "?"));
                    if (error) g_error_free(error);
                }
                (*done)();
                g_object_unref(manager);
            },
            done);
    }

private:
    WebKitUserContentFilterStore* filterStore_ = nullptr;
    std::map<std::uint64_t, WebKitWebContext*> contexts_;
    std::map<std::string, WebKitUserContentFilter*> filters_;
};

WebKitView::WebKitView(WebKitEngineImpl& engine, std::shared_ptr<WebEngineClient> client,
                       const WebViewConfiguration& configuration)
    : engine_(engine), client_(std::move(client)), configuration_(configuration) {
    content_ = webkit_user_content_manager_new();
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // With these two settings off, script in a file page cannot read other file addresses or other
    // origins. This applies on top of the read-access filter, which governs what the page may
    // load.
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_media_playback_requires_user_gesture(
        settings, configuration_.mediaNeedingUserAction != MediaNeedingUserAction::None);
    webkit_settings_set_media_playback_allows_inline(settings, configuration_.inlineMediaPlayback);
    // Script navigations must reach our world before the engine asks: the Navigation API tells it.
    if (auto* feature = navigationAPIFeature()) webkit_settings_set_feature_enabled(settings, feature, TRUE);
    userAgent_ = composedUserAgent(webkit_settings_get_user_agent(settings), configuration_);
    webkit_settings_set_user_agent(settings, userAgent_.c_str());
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                         engine_.context(*configuration_.websiteDataStore), "user-content-manager",
                                         content_, "settings", settings, nullptr));
    g_object_unref(settings);
    webkit_user_content_manager_register_script_message_handler_in_world(content_, BridgeChannel, BridgeWorld);
    auto signal = std::string("script-message-received::") + BridgeChannel;
    // The handlers get this view as a plain pointer, so the destructor has to disconnect them,
    // from both content_ and view_, before the memory goes.
    g_signal_connect(content_, signal.c_str(), G_CALLBACK(onBridgeMessage), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(onTitle), this);
    g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(onProgress), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(onScriptDialog), this);
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onProcessTerminated), this);
    installScripts();
    liveViews()[client_->webViewIdentity()] = this;
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
}

WebKitView::~WebKitView() {
    *alive_ = false;
    liveViews().erase(client_->webViewIdentity());
    // Disconnected before the widgets are destroyed, since destroying them can raise signals, and
    // those would reach a view already being taken apart.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_, BridgeChannel, BridgeWorld);
    // A host may be showing the widget in its own window.
    if (gtk_widget_get_parent(GTK_WIDGET(view_)) != window_) gtk_widget_destroy(GTK_WIDGET(view_));
    // Destroys the widget along with the window if it is still inside. A widget in a host's
    // container was destroyed just above, and the container itself is left to the host.
    gtk_widget_destroy(window_);
    g_object_unref(content_);
}

void WebKitView::command(std::function<void()> work) {
    if (inSignal_ == 0) return work();
    // Put on the main queue for a later turn. A client that calls load() while answering
    // decidePolicy finds inSignal_ above 0, so the load starts after the policy handler has
    // returned.
    DispatchQueue::main()->async([alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

void WebKitView::own(std::uint64_t id, const std::string& address, std::function<void()> start) {
    command([this, id, address, start = std::move(start)] {
        // Noted when the command runs and not when it was asked for; otherwise a question raised
        // in between could take this id. decideNavigation matches the pair with the engine's
        // question.
        ownPending_ = id;
        ownPendingAddress_ = address;
        start();
    });
}

void WebKitView::installScripts() {
    // The whole set is rebuilt, because the channel names are part of the page script's text. The
    // bridge script goes in first, then the page script, then the app's scripts in their own
    // order.
    webkit_user_content_manager_remove_all_scripts(content_);
    auto& controller = *configuration_.userContentController;
    std::vector<std::string> channels;
    for (auto& channel : controller.channels()) channels.push_back(channel.name);
    auto add = [this](WebKitUserScript* script) {
        webkit_user_content_manager_add_script(content_, script);
        webkit_user_script_unref(script);
    };
    add(webkit_user_script_new_for_world(bridgeWorldScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, BridgeWorld, nullptr, nullptr));
    add(webkit_user_script_new(pageWorldScript(channels).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    for (auto& script : controller.userScripts())
        add(webkit_user_script_new(script.source.c_str(),
                                   script.forMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   script.injectionTime == UserScript::InjectionTime::AtDocumentStart
                                       ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                                       : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
                                   nullptr, nullptr));
}

void WebKitView::userContentChanged() {
    // Scripts are injected as a document loads. The page now showing keeps what it got, and the
    // new set counts from the next load.
    installScripts();
}

void WebKitView::withReadAccess(std::uint64_t id, const std::optional<URL>& readable, std::function<void()> then) {
    auto rules = readAccessRules(readable);
    if (rules == currentFolderRules_) return then();
    engine_.filter(rules, [this, alive = alive_, id, readable, rules, then = std::move(then)](WebKitUserContentFilter* filter) {
        if (!*alive) return;
        // The old filter stays until the new result is in and is exchanged here. Clearing the text
        // as well means that after a failed compile the next load does not take its rules for
        // installed, and asks for them again.
        webkit_user_content_manager_remove_all_filters(content_);
        currentFolderRules_.clear();
        if (!filter) {
            // Without its rules a file page could read any file: the load does not go.
            client_->navigationFailed(id, URLError::make(URLError::NoPermissionsToReadFile, "The page's read access could not be set up",
                                                         readable ? readable->absoluteString() : std::string()),
                                      true);
            return;
        }
        webkit_user_content_manager_add_filter(content_, filter);
        currentFolderRules_ = rules;
        then();
    });
}

// Goes in up to three steps: wait for a running engine signal to end, put the read rules in place
// for a file address, then note the id and send the request. The id comes last because compiling
// rules can take several turns, and the page still showing may raise questions meanwhile.
void WebKitView::load(std::uint64_t id, const URLRequest& request) {
    auto address = request.url.absoluteString();
    auto start = [this, id, address, request] {
        ownPending_ = id;
        ownPendingAddress_ = address;
        // The engine takes no cache policy, method or body per request: the headers only.
        WebKitURIRequest* uri = webkit_uri_request_new(address.c_str());
        // The engine gives headers for HTTP addresses and null for others, hence the test.
        // Replacing, not appending, leaves one value for each name.
        if (auto* headers = webkit_uri_request_get_http_headers(uri))
            for (auto& [name, value] : request.allHTTPHeaderFields) soup_message_headers_replace(headers, name.c_str(), value.c_str());
        webkit_web_view_load_request(view_, uri);
        g_object_unref(uri);
    };
    // A file page loaded without a folder reads itself alone.
    if (request.url.isFileURL())
        command([this, id, url = request.url, start] {
            // readAccessRules would take an address ending in a slash for a folder and open
            // everything under it. Such a page is therefore given no readable address at all.
            withReadAccess(id, url.absoluteString().back() == '/' ? std::nullopt : std::optional<URL>(url), start);
        });
    else
        command(start);
}

void WebKitView::loadFile(std::uint64_t id, const URL& file, const URL& readAccessFolder) {
    auto address = file.absoluteString();
    auto folder = readAccessFolder;
    // The ending slash makes the rules treat this as a folder. Without it, course would let
    // through that one address and not course/page.html. If the longer text does not parse, the
    // folder stays as given.
    if (auto text = folder.absoluteString(); text.empty() || text.back() != '/') folder = URL::parse(text + "/").value_or(folder);
    command([this, id, address, folder] {
        withReadAccess(id, folder, [this, id, address] {
            ownPending_ = id;
            ownPendingAddress_ = address;
            webkit_web_view_load_uri(view_, address.c_str());
        });
    });
}

void WebKitView::loadHTML(std::uint64_t id, const std::string& html, const std::optional<URL>& base) {
    // Text without a base is asked about as about:blank. decideNavigation compares addresses, so
    // the pending one has to be that same text.
    auto address = base ? base->absoluteString() : std::string("about:blank");
    auto start = [this, id, address, html, base] {
        ownPending_ = id;
        ownPendingAddress_ = address;
        webkit_web_view_load_html(view_, html.c_str(), base ? base->absoluteString().c_str() : nullptr);
    };
    // The app's own text on a file base reads no files: a page with a folder is loadFile's.
    if (base && base->isFileURL())
        command([this, id, start] { withReadAccess(id, std::nullopt, start); });
    else
        command(start);
}

void WebKitView::reload(std::uint64_t id) {
    own(id, {}, [this] { webkit_web_view_reload(view_); });
}

void WebKitView::goBack(std::uint64_t id) {
    own(id, {}, [this] { webkit_web_view_go_back(view_); });
}

void WebKitView::goForward(std::uint64_t id) {
    own(id, {}, [this] { webkit_web_view_go_forward(view_); });
}

void WebKitView::stop() {
    command([this] {
        // Both ids are cleared before the engine is stopped, because stopping a load raises
        // load-failed. With running_ at 0 that handler passes nothing on, so the client gets no
        // failure for a stop it asked for.
        running_ = 0;
        ownPending_ = 0;
        webkit_web_view_stop_loading(view_);
    });
}

void WebKitView::evaluate(std::uint64_t id, const std::string& script, bool wantsResult) {
    if (!wantsResult) {
        // Nobody waits for it: no answer comes back (the bridge's replies).
        webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
        return;
    }
    struct Pending {
        std::shared_ptr<bool> alive;
        WebKitView* view;
        std::uint64_t id;
        bool wantsResult;
    };
    auto* pending = new Pending{alive_, this, id, wantsResult};
    // The null world name means the page's own world, so the script sees the page's variables.
    // setScrollPosition uses BridgeWorld instead.
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            requireEngineThread("evaluation finished");
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            // The finish call has to come before this test, because it hands over the value or the
            // error. With the view gone, both are released and nobody is told.
            if (!*pending->alive) {
                if (value) g_object_unref(value);
                if (error) g_error_free(error);
                return;
            }
            std::optional<Value> answer;
            std::optional<Error> failure;
            if (error) {
                failure = WebError::make(WebError::JavaScriptException, error->message ? error->message : "The script failed");
                g_error_free(error);
            } else if (value && pending->wantsResult && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                // Results cross as JSON. The script 1 + 1 gives the text 2 and so an answer;
                // undefined and null give neither answer nor failure; a function has no JSON text,
                // so it is reported as unsupported.
                char* json = jsc_value_to_json(value, 0);
                if (json) {
                    answer = ScriptValue::fromJSON(json);
                    g_free(json);
                }
                if (!answer)
                    failure = WebError::make(WebError::JavaScriptResultUnsupported, "The script's result cannot be brought over");
            }
            if (value) g_object_unref(value);
            pending->view->client_->evaluationFinished(pending->id, std::move(answer), std::move(failure));
        },
        pending);
}

void WebKitView::setSize(Size size, double scale) {
    // Rounded to whole points and held to at least 1, since GTK does not accept a window size of
    // 0: 99.6 becomes 100, and 0 becomes 1.
    width_ = std::max(1, static_cast<int>(std::lround(size.width)));
    height_ = std::max(1, static_cast<int>(std::lround(size.height)));
    scale_ = scale;
    if (gtk_widget_get_parent(GTK_WIDGET(view_)) != window_) return;  // the host sizes it
    sizeOffscreen();
    if (!gtk_widget_get_visible(window_)) gtk_widget_show_all(window_);
}

bool WebKitView::placeIn(void* container, int x, int y, int width, int height, double zoom) {
    GtkWidget* widget = GTK_WIDGET(view_);
    GtkWidget* fixed = static_cast<GtkWidget*>(container);
    if (!GTK_IS_FIXED(fixed)) return false;
    if (GtkWidget* parent = gtk_widget_get_parent(widget); parent != fixed) {
        // Taking a widget out of its container drops that container's reference, which can be the
        // last one. Ours keeps the widget alive until the new parent holds it.
        g_object_ref(widget);
        if (parent) gtk_container_remove(GTK_CONTAINER(parent), widget);
        gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
        g_object_unref(widget);
        gtk_widget_show(widget);
    } else {
        gtk_fixed_move(GTK_FIXED(fixed), widget, x, y);
    }
    gtk_widget_set_size_request(widget, std::max(1, width), std::max(1, height));
    // The host's zoom replaces the one set for the offscreen window. It is written only when it
    // differs, which spares the page a new layout.
    if (webkit_web_view_get_zoom_level(view_) != zoom) webkit_web_view_set_zoom_level(view_, zoom);
    return true;
}

void WebKitView::takeOffscreen() {
    GtkWidget* widget = GTK_WIDGET(view_);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent == window_) return;
    g_object_ref(widget);
    if (parent) gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_container_add(GTK_CONTAINER(window_), widget);
    g_object_unref(widget);
    // The host left its own size and zoom on the widget. Both are set again from the size and
    // scale the web view last asked for.
    sizeOffscreen();
    gtk_widget_show_all(window_);
}

void WebKitView::sizeOffscreen() {
    // The view's scale in device pixels: GDK's own scale (GDK_SCALE, the desktop's) covers its
    // whole part; the engine's zoom the rest, in a window that much larger, so the page still
    // lays out at the view's size in points and a scale-3 picture has three pixels a point.
    int factor = std::max(1, gtk_widget_get_scale_factor(window_));
    // For a view of 390 by 844 points at scale 3 with a GDK factor of 2, the zoom is 1.5 and the
    // window 585 by 1266. GDK doubles that to 1170 by 2532 pixels, which is three a point. A scale
    // not yet set gives zoom 1.
    double zoom = scale_ > 0 ? scale_ / factor : 1;
    if (webkit_web_view_get_zoom_level(view_) != zoom) webkit_web_view_set_zoom_level(view_, zoom);
    int width = std::max(1, static_cast<int>(std::lround(width_ * zoom)));
    int height = std::max(1, static_cast<int>(std::lround(height_ * zoom)));
    gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
}

void WebKitView::setScrollPosition(Point offset) {
    auto script = scrollScript(offset.x, offset.y);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, BridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

void WebKitView::requestPicture() {
    struct Pending {
        std::shared_ptr<bool> alive;
        WebKitView* view;
    };
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            requireEngineThread("snapshot");
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            // A failed snapshot gives a null surface. The client is still answered, with no image,
            // as long as the view lives.
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (!*pending->alive) {
                if (surface) cairo_surface_destroy(surface);
                return;
            }
            // The look is read now and not when the picture was asked for, so a background changed
            // in between is the one painted under the page.
            auto image = imageFromSurface(surface, pending->view->look_);
            if (surface) cairo_surface_destroy(surface);
            pending->view->client_->pictureReady(std::move(image));
        },
        new Pending{alive_, this});
}

void WebKitView::setLook(const Look& look) {
    look_ = look;
    GdkRGBA colour{1, 1, 1, 1};
    if (look.background) colour = GdkRGBA{look.background->r, look.background->g, look.background->b, look.background->a};
    if (!look.opaque) colour.alpha = 0;
    webkit_web_view_set_background_color(view_, &colour);
    // Process-wide, and a change restyles everything GTK shows: set only when it changes.
    static std::optional<bool> preferDark;
    // The theme belongs to the process, so the last view to set a look decides it. preferDark
    // starts empty and differs from both values, so the first call sets the theme; it is recorded
    // only if GTK had settings to change.
    bool dark = look.style == UserInterfaceStyle::Dark;
    if (preferDark != dark)
        if (auto* settings = gtk_settings_get_default()) {
            g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
            preferDark = dark;
        }
}

PageFrame WebKitView::frameOf(bool main, const std::string& address) const {
    auto url = URL::parse(address).value_or(*URL::parse("about:blank"));
    return main ? PageFrame::main(url) : PageFrame::sub(url);
}

std::optional<NavigationReport> WebKitView::takeReport(const std::string& url) {
    // Expired reports go before the search. Otherwise a click that led nowhere could be matched
    // much later with a frame's load of the same address.
    auto now = steadySeconds();
    while (!reports_.empty() && now - reports_.front().at > reportLifetime) reports_.pop_front();
    for (auto it = reports_.begin(); it != reports_.end(); ++it)
        if (it->url == url) {
            auto found = *it;
            // A link's click and its Navigation API event report the same navigation.
            reports_.erase(std::remove_if(reports_.begin(), reports_.end(),
                                          [&](const NavigationReport& r) { return r.url == url && r.main == found.main; }),
                           reports_.end());
            return found;
        }
    return std::nullopt;
}

gboolean WebKitView::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) {
    requireEngineThread("decide-policy");
    auto* self = static_cast<WebKitView*>(data);
    // Responses are let through except the main frame's document, which mainResponse checks. That
    // check may ask for a new load, so inSignal_ is raised around it to keep the load out of this
    // handler.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        bool use = true;
        if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
            ++self->inSignal_;
            use = self->mainResponse(uri ? uri : "about:blank");
            --self->inSignal_;
        }
        if (use) webkit_policy_decision_use(decision);
        else webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    self->decideNavigation(decision, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
    return TRUE;
}

// Works out which frame navigates and where to, then asks the client. The first case that fits
// decides: new window, redirect of the running load, load asked again, own load, reported
// navigation, the page's reload or history step, subframe. The order counts: a redirect is tested
// before own loads, so it cannot use up the id of one still waiting for its question.
void WebKitView::decideNavigation(WebKitPolicyDecision* decision, bool newWindow) {
    auto* navigationAction = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    auto* request = webkit_navigation_action_get_request(navigationAction);
    std::string address = webkit_uri_request_get_uri(request);
    NavigationAction action;
    action.request = URLRequest(URL::parse(address).value_or(*URL::parse("about:blank")));
    if (const char* method = webkit_uri_request_get_http_method(request)) action.request.httpMethod = method;
    action.userGesture = webkit_navigation_action_is_user_gesture(navigationAction);
    switch (webkit_navigation_action_get_navigation_type(navigationAction)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: action.kind = NavigationType::Link; break;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: action.kind = NavigationType::Form; break;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: action.kind = NavigationType::BackForward; break;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: action.kind = NavigationType::Reload; break;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: action.kind = NavigationType::FormResend; break;
    default: action.kind = NavigationType::Other; break;
    }
    const char* current = webkit_web_view_get_uri(view_);
    auto pageFrame = frameOf(true, current ? current : "about:blank");
    std::uint64_t ownLoad = 0;
    bool redirect = webkit_navigation_action_is_redirect(navigationAction);
    bool reasked = false;
    if (newWindow) {
        action.target = NavigationTarget::None;
        auto report = takeReport(address);
        action.source = report ? frameOf(report->main, report->frameURL) : pageFrame;
    } else if (redirect && running_ && !committed_) {
        // Redirects keep their navigation's frame (the main frame's come before its commit; one
        // after it is a frame's); the redirect is told before its question.
        action.kind = NavigationType::Other;
        action.target = NavigationTarget::MainFrame;
        action.source = pageFrame;
        ownLoad = running_;
        // onLoadChanged takes one off for the redirect event that follows, so the client hears of
        // this redirect once and not twice.
        ++redirectsAnnounced_;
        ++inSignal_;
        client_->navigationRedirected(running_, action.request.url);
        --inSignal_;
    } else if (!reasking_.empty() && reasking_ == address) {
        // The main-frame load asked again (mainResponse): the page's own navigation.
        reasking_.clear();
        // Travels with the permission to the load, where mainResponse then accepts the document
        // from whatever address. Without it, a document that answers from elsewhere would be
        // refused and asked for again each time.
        reasked = true;
        action.kind = NavigationType::Other;
        action.target = NavigationTarget::MainFrame;
        action.source = pageFrame;
        action.userGesture = false;
    } else if (ownPending_ && (ownPendingAddress_.empty() || ownPendingAddress_ == address ||
                               action.kind == NavigationType::Reload || action.kind == NavigationType::BackForward)) {
        // Taken and cleared in one step, so a load answers one question. The id passed on tells
        // the client that this is a load it issued itself.
        ownLoad = std::exchange(ownPending_, 0);
        action.target = NavigationTarget::MainFrame;
        action.source = pageFrame;
    } else if (auto report = takeReport(address)) {
        action.source = frameOf(report->main, report->frameURL);
        // A _top link goes to the main frame from wherever it stands. A _parent link in a subframe
        // is asked as a subframe's, since the report does not tell how deep the frame lies; if it
        // does replace the page, mainResponse catches it.
        bool top = report->target == "_top" || (report->target == "_parent" && report->main);
        action.target = report->main || top ? NavigationTarget::MainFrame : NavigationTarget::Subframe;
    } else if (action.kind == NavigationType::Reload || action.kind == NavigationType::BackForward) {
        action.target = NavigationTarget::MainFrame;
        action.source = pageFrame;
    } else {
        // Nothing of ours saw it: a frame the parser made loading its document.
        action.target = NavigationTarget::Subframe;
        action.source = pageFrame;
    }
    // The answer may come after this handler has returned, when the engine may have let go of the
    // decision. The callback gives this reference back, so the client must call it exactly once.
    g_object_ref(decision);
    ++inSignal_;
    client_->decidePolicy(action, ownLoad, [this, alive = alive_, decision, action, address, redirect, reasked](NavigationPolicy policy, std::uint64_t id) {
        if (*alive) {
            // A redirect goes on in the load that is running: no load starts for it.
            if (policy == NavigationPolicy::Allow && action.target == NavigationTarget::MainFrame && redirect && id == running_) {
                // mainResponse compares the document's address with this one, so it has to follow
                // the redirect: a load allowed for /a and redirected to /b answers from /b.
                runningAddress_ = address;
            } else if (policy == NavigationPolicy::Allow && action.target == NavigationTarget::MainFrame) {
                // Left for mainLoadStarted, which moves these three into the running load. They
                // are set before the engine is told to go on, so they are in place when it starts.
                allowedMain_ = id;
                allowedMainAddress_ = address;
                allowedReasked_ = reasked;
            }
            if (policy == NavigationPolicy::Allow && action.target == NavigationTarget::None) {
                webkit_policy_decision_ignore(decision);
                client_->openWindow(action);
            } else if (policy == NavigationPolicy::Allow) {
                webkit_policy_decision_use(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
        } else {
            webkit_policy_decision_ignore(decision);
        }
        g_object_unref(decision);
    });
    --inSignal_;
}

void WebKitView::mainLoadStarted() {
    committed_ = false;
    redirectsAnnounced_ = 0;
    // The engine does not tell where a page's own load goes before its response: the response
    // is where it is checked (mainResponse).
    running_ = std::exchange(allowedMain_, 0);
    // Taken and cleared, so one permission serves one load. A load that starts with nothing
    // allowed runs with id 0: the client hears no start, and mainResponse refuses its document.
    runningAddress_ = std::exchange(allowedMainAddress_, {});
    runningReasked_ = std::exchange(allowedReasked_, false);
    if (running_) client_->navigationStarted(running_);
}

bool WebKitView::mainResponse(const std::string& address) {
    auto same = [](const std::string& a, const std::string& b) {
        return a == b || URL::parse(a).value_or(URL()).absoluteString() == URL::parse(b).value_or(URL()).absoluteString();
    };
    // A load allowed for /a passes with a document from /a and not with one from /b, unless it was
    // already asked again. With id 0 neither passes.
    if (running_ && (runningReasked_ || same(runningAddress_, address))) return true;
    // The main frame is about to show a document no main-frame answer allowed: a navigation no
    // report of the page announced, asked as a subframe's. It must not replace the page unseen
    // (url() is what the bridge trusts): refuse it and ask again, now as the main frame's.
    Log::info("web", "a main-frame navigation the page did not announce is asked again as the main frame's");
    // The client heard a start under this id, so it must hear an end: cancelled, before commit.
    // The id is cleared first, so the engine's own failure signal for the refused document does
    // not report it again.
    if (auto stale = std::exchange(running_, 0))
        client_->navigationFailed(stale, URLError::make(URLError::Cancelled, "Another navigation replaced this one", address), true);
    // Put off by command(), as this runs inside the policy handler. The new load brings a question
    // with this address, decideNavigation recognises it by reasking_, and once allowed its
    // document is accepted.
    command([this, address] {
        reasking_ = address;
        webkit_web_view_load_uri(view_, address.c_str());
    });
    return false;
}

void WebKitView::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    requireEngineThread("load-changed");
    auto* self = static_cast<WebKitView*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    auto url = URL::parse(uri ? uri : "about:blank").value_or(*URL::parse("about:blank"));
    ++self->inSignal_;
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        self->mainLoadStarted();
        break;
    case WEBKIT_LOAD_REDIRECTED:
        if (self->redirectsAnnounced_ > 0) {
            --self->redirectsAnnounced_;
        } else if (self->running_) {
            // A redirect the engine did not ask about: its response comes from the new address.
            self->runningAddress_ = uri ? uri : "";
            self->client_->navigationRedirected(self->running_, url);
        }
        break;
    case WEBKIT_LOAD_COMMITTED:
        self->committed_ = true;
        if (self->running_) self->client_->navigationCommitted(self->running_, url);
        break;
    case WEBKIT_LOAD_FINISHED:
        // After a failure the engine reports the old page finished: that id is gone by then.
        if (self->running_ && self->committed_) self->client_->navigationFinished(self->running_);
        self->running_ = 0;
        self->client_->historyChanged(webkit_web_view_can_go_back(view), webkit_web_view_can_go_forward(view));
        break;
    }
    --self->inSignal_;
}

gboolean WebKitView::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* failingURI, GError* error, gpointer data) {
    requireEngineThread("load-failed");
    auto* self = static_cast<WebKitView*>(data);
    // Taken before the client is told. The finish event the engine sends after a failure then
    // finds no id and does not report the load as finished.
    auto id = std::exchange(self->running_, 0);
    if (id) {
        ++self->inSignal_;
        // The last argument is true when the load failed before it replaced the page, which takes
        // both the event and committed_ to say so. A missing file gives true, a connection lost
        // after commit false.
        self->client_->navigationFailed(id, errorFromGError(error, failingURI ? failingURI : ""),
                                        event != WEBKIT_LOAD_COMMITTED && !self->committed_);
        --self->inSignal_;
    }
    // No error page: the page stays as it was.
    return TRUE;
}

void WebKitView::onBridgeMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    requireEngineThread("script-message-received");
    auto* self = static_cast<WebKitView*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // The bridge sends each record as JSON text in a string. Other values are dropped here, and
    // text that is not a dictionary is dropped below.
    if (!value || !jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    auto record = JSON::parse(text ? std::string_view(text) : std::string_view());
    g_free(text);
    if (record && record->isDictionary()) self->handleBridge(*record);
}

void WebKitView::handleBridge(const Value& record) {
    // Missing or mistyped fields fall back to defaults. main falls back to false, so an incomplete
    // record counts as a subframe's and not as the page's.
    auto kind = record["kind"].textValue().value_or("");
    bool main = record["main"].boolValue().value_or(false);
    auto frameURL = record["frameURL"].textValue().value_or("about:blank");
    if (kind == "message") {
        // The body is JSON text inside the JSON record, so it is parsed a second time. A missing
        // body reads as null, and one that cannot be converted drops the message.
        auto body = ScriptValue::fromJSON(record["body"].textValue().value_or("null"));
        if (!body) return;
        ++inSignal_;
        client_->messagePosted(record["channel"].textValue().value_or(""), std::move(*body), frameOf(main, frameURL));
        --inSignal_;
    } else if (kind == "link" || kind == "form" || kind == "navigate") {
        // Kept for the engine's question about the same address, where takeReport finds it. The
        // report must arrive before that question, or the navigation is taken for a subframe's.
        reports_.push_back({kind, record["url"].textValue().value_or(""), record["target"].textValue().value_or(""), main,
                            frameURL, steadySeconds()});
        // The same URL must not be reported by every click in a long session.
        while (reports_.size() > 64) reports_.pop_front();
    } else if (kind == "scroll" && main) {
        // Subframes scroll too, but their records are ignored: the position and content size here
        // stand for the whole page.
        client_->pageScrolled({record["x"].numberValue().value_or(0), record["y"].numberValue().value_or(0)},
                              {record["width"].numberValue().value_or(0), record["height"].numberValue().value_or(0)});
    }
}

void WebKitView::onTitle(GObject*, gpointer, gpointer data) {
    requireEngineThread("notify");
    auto* self = static_cast<WebKitView*>(data);
    const char* title = webkit_web_view_get_title(self->view_);
    self->client_->titleChanged(title ? title : "");
}

void WebKitView::onProgress(GObject*, gpointer, gpointer data) {
    requireEngineThread("notify");
    auto* self = static_cast<WebKitView*>(data);
    // Progress before our start event is the starting load's: it follows the start.
    if (self->running_) self->client_->progressChanged(webkit_web_view_get_estimated_load_progress(self->view_));
}

gboolean WebKitView::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    requireEngineThread("script-dialog");
    auto* self = static_cast<WebKitView*>(data);
    const char* uri = webkit_web_view_get_uri(self->view_);
    auto frame = self->frameOf(true, uri ? uri : "about:blank");
    std::string message = webkit_script_dialog_get_message(dialog);
    // Answered inside this handler, the dialog is the engine's to finish; answered later, ours
    // to close (closing it in here crashed the engine).
    auto inHandler = std::make_shared<bool>(true);
    webkit_script_dialog_ref(dialog);
    // Each completion must call this once, since it gives back the reference taken above.
    // inHandler is shared because a late answer runs when this function's locals are gone.
    auto close = [dialog, inHandler] {
        if (!*inHandler) webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
    };
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        self->client_->alert(message, frame, close);
        break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        self->client_->confirm(message, frame, [dialog, close](bool yes) {
            webkit_script_dialog_confirm_set_confirmed(dialog, yes);
            close();
        });
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: {
        std::string defaultText = webkit_script_dialog_prompt_get_default_text(dialog);
        self->client_->prompt(message, defaultText, frame, [dialog, close](std::optional<std::string> text) {
            // Without a text the dialog is closed with none set, which differs from an empty
            // string the user confirmed.
            if (text) webkit_script_dialog_prompt_set_text(dialog, text->c_str());
            close();
        });
        break;
    }
    }
    *inHandler = false;
    return TRUE;
}

GtkWidget* WebKitView::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    // New windows were answered with the policy question (the delegate's openWindow).
    return nullptr;
}

void WebKitView::onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    requireEngineThread("web-process-terminated");
    auto* self = static_cast<WebKitView*>(data);
    // The load in flight ended with its process. Clearing its id keeps later events quiet, and the
    // client hears of the ended process instead of a failed navigation.
    self->running_ = 0;
    self->client_->contentProcessTerminated();
}

}  // namespace

std::shared_ptr<WebEngine> WebKitEngine::make() {
    // The engine must be owned by a shared_ptr: filter() calls shared_from_this, which throws on
    // an object without such an owner.
    return std::make_shared<WebKitEngineImpl>();
}

bool WebKitEngine::terminateContentProcess(WebView& webView) {
    // Looked up by identity and not by a cast, so a web view of another engine, or one already
    // gone, gives false.
    auto it = liveViews().find(webView.identity());
    if (it == liveViews().end()) return false;
    it->second->terminateContentProcess();
    return true;
}

bool WebKitEngine::install(Error* error) {
    // Tested first because views create GTK widgets. On false nothing is installed and the engine
    // in place stays; error may be null.
    if (!Gtk::isStarted()) {
        if (error) *error = makeError(Gtk::ErrorDomain, 2, "the WebKitGTK engine needs GTK started (Gtk::start) first");
        return false;
    }
    WebEngine::install(make());
    return true;
}

}  // namespace platform
