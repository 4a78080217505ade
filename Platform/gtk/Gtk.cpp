#include "Platform/gtk/Gtk.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/text/FontConfiguration.hpp"

namespace platform {

namespace {

// One GLib iteration per wait, bounded by the wait's time-out: GTK's and the engines' sources
// dispatch on the main thread while the loop waits, and g_main_context_wakeup (from any thread)
// ends the iteration when main-queue work arrives. Nested waits (runUntil inside a GLib callback)
// iterate again on the owner thread.
class GLibWaiter : public RunLoop::Waiter {
public:
    void wait(double seconds) override {
        auto* context = g_main_context_default();
        if (seconds <= 0) {
            g_main_context_iteration(context, FALSE);
            return;
        }
        auto milliseconds = static_cast<guint>(std::ceil(seconds * 1000));
        GSource* timeout = g_timeout_source_new(milliseconds);
        g_source_set_callback(timeout, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timeout, context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }
    void wake() override { g_main_context_wakeup(g_main_context_default()); }
};

struct StartState {
    bool tried = false;
    bool started = false;
    Error error;
};

StartState& startState() {
    static StartState state;
    return state;
}

}  // namespace

bool Gtk::start(const Options& options, Error* error) {
    if (!isMainThread()) detail::fatal("Gtk::start called off the main thread");
    auto& state = startState();
    if (!state.tried) {
        state.tried = true;
        setenv("NO_AT_BRIDGE", "1", 0);
        if (options.scale && *options.scale >= 1) setenv("GDK_SCALE", std::to_string(*options.scale).c_str(), 1);
        const char* display = std::getenv("DISPLAY");
        // Without a display GTK would abort inside; only X11 displays are used here.
        setenv("GDK_BACKEND", "x11", 0);
        if (!display || !*display || !gtk_init_check(nullptr, nullptr)) {
            state.error = makeError(ErrorDomain, 1,
                                    std::string("GTK cannot start: no X display (DISPLAY is ") +
                                        (display && *display ? std::string("\"") + display + "\", which cannot be opened" : "not set") +
                                        "); run the program through scripts/with-display");
        } else {
            state.started = true;
            FontConfiguration::keepAtExit();
            RunLoop::main().setWaiter(std::make_shared<GLibWaiter>());
            Log::info("gtk", std::string("GTK started on display ") + display);
        }
    }
    if (!state.started && error) *error = state.error;
    return state.started;
}

bool Gtk::isStarted() {
    return startState().started;
}

}  // namespace platform
