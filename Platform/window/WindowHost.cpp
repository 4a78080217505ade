/*
 * Shows the application's window in a GTK window and feeds desktop input back as the toolkit's
 * events. After a turn of the run loop, afterTurn compares the window's display generation with
 * the drawn one and queues a draw; draw paints the picture, and frameEnded records it as shown.
 * Pointer handlers, drawing and web view placement share one zoom and offset, so they have to
 * change together. The callbacks hold the address of Impl, whose destructor takes back those that
 * could outlive it. Closing, SIGTERM, SIGINT and close() all end in terminate, which shuts the
 * application down once and stops the main run loop.
 */
#include "Platform/window/WindowHost.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/window/WheelScroll.hpp"

// Last: Xlib's macros (None, Status ...) would rewrite the toolkit's headers.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace platform {

namespace {

// A press counts as a further tap when it comes within this many seconds of the last one and
// within TapDistance points of it.
constexpr double TapInterval = 0.35;
constexpr double TapDistance = 10;
// Two-finger drags: the fingers' distance as they begin.
constexpr double SideBySide = 20;
// Shares of the screen's width a tablet's window may take. The order must stay ascending:
// followDesktop keeps the last one that fits and splitWidth steps by index. A screen 1200 points
// wide gives 400, 600, 800 and 1200.
constexpr std::array<double, 4> SplitFractions{1.0 / 3, 0.5, 2.0 / 3, 1.0};

// The toolkit's window: the key window, else the first one shown.
std::shared_ptr<Window> shownWindow() {
    if (auto key = Window::keyWindow(); key && !key->isHidden()) return key;
    for (auto& window : Window::windows())
        if (!window->isHidden()) return window;
    // With no visible window, draw fills the area with black, and presses and scrolls are dropped.
    return nullptr;
}

const char* orientationName(InterfaceOrientation orientation) {
    switch (orientation) {
        // Both landscape sides share one name, so the title and the log do not tell them apart.
        case InterfaceOrientation::LandscapeLeft:
        case InterfaceOrientation::LandscapeRight: return "landscape";
        case InterfaceOrientation::PortraitUpsideDown: return "portrait upside down";
        default: return "portrait";
    }
}

// A quarter turn of the device to the left (counter-clockwise) or the right, as the interface
// turns with it.
InterfaceOrientation quarterTurn(InterfaceOrientation from, bool left) {
    // One step forward is a quarter turn to the left. From Portrait, left gives index 1,
    // LandscapeRight, and right gives (0 + 3) % 4 = 3, LandscapeLeft. Adding 3 instead of taking 1
    // away keeps the unsigned index from going below zero.
    static constexpr std::array<InterfaceOrientation, 4> ring{InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
                                                              InterfaceOrientation::PortraitUpsideDown,
                                                              InterfaceOrientation::LandscapeLeft};
    auto it = std::find(ring.begin(), ring.end(), from);
    // An orientation that is not in the ring turns as if it were Portrait.
    std::size_t at = it == ring.end() ? 0 : std::size_t(it - ring.begin());
    return ring[(at + (left ? 1 : 3)) % 4];
}

std::string profileLabel(const DeviceProfile& profile) {
    // Every idiom other than the phone is labelled a tablet, and its screen's width alone decides
    // which one.
    if (profile.idiom == UserInterfaceIdiom::Phone) return "phone";
    return profile.screenSize.width >= 1000 ? "tablet 12.9" : "tablet";
}

// Whether a view later in the drawing order shows something over `frame` (window coordinates):
// a background, a border or shadow, or content of its own (any class but the plain view).
bool drawsOver(const View& view, const Rect& frame) {
    // A hidden or fully transparent view takes its subviews with it, so the search stops here for
    // the whole subtree.
    if (view.isHidden() || view.alpha() <= 0) return false;
    Rect at = view.convertRect(view.bounds(), nullptr);
    auto& layer = *view.layer();
    bool draws = (view.backgroundColor() && view.backgroundColor()->a > 0) || layer.borderWidth() > 0 ||
                 layer.shadowOpacity() > 0 || view.className() != "View";
    // The test is by frame, not by pixels: a label with no text still counts as drawing. That errs
    // towards the toolkit's picture, which is right in either case, while a live page would cover
    // whatever lies above it.
    if (draws && at.intersects(frame)) return true;
    // The subviews are searched even when this view draws nothing or lies elsewhere, since their
    // frames may reach past its bounds.
    for (auto& sub : view.subviews())
        if (drawsOver(*sub, frame)) return true;
    return false;
}

// The rule for showing a web view's page live: visible (itself and its ancestors shown, alpha 1),
// its whole frame inside the window and every clipping ancestor, moved only by translations, not
// animating, and nothing the toolkit draws after it over its frame. Else the toolkit draws its
// picture.
bool showsLive(const WebView& web, const Window& window, Rect& frame) {
    // Written before any check, so the frame stands for a live place only when the answer is true.
    frame = web.convertRect(web.bounds(), nullptr);
    if (frame.width() <= 0 || frame.height() <= 0 || !window.bounds().contains(frame)) return false;
    const View* child = nullptr;
    // Child trails one level behind view and is null on the first round, so each ancestor can tell
    // which of its subviews the path came through.
    for (const View* view = &web; view; child = view, view = view->superview().get()) {
        if (view->isHidden() || view->alpha() < 1 || view->layer()->hasAnimations()) return false;
        auto t = view->transform();
        // An engine view is placed as an upright rectangle at the window's zoom, so scaling,
        // rotation or shear anywhere on the way up rules it out. The translation is left out of
        // the test on purpose.
        if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) return false;
        if (view != &web && view->clipsToBounds() && !view->convertRect(view->bounds(), nullptr).contains(frame)) return false;
        if (child) {
            // The siblings above the path to the web view draw after it.
            auto& siblings = view->subviews();
            auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == child; });
            if (it != siblings.end())
                for (++it; it != siblings.end(); ++it)
                    if (drawsOver(**it, frame)) return false;
        }
    }
    return true;
}

void collectWebViews(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<WebView>>& found) {
    if (auto web = std::dynamic_pointer_cast<WebView>(view)) {
        found.push_back(web);
        // The search does not go inside a web view, so one nested in another is not placed by
        // itself.
        return;
    }
    for (auto& sub : view->subviews()) collectWebViews(sub, found);
}

// Characters is filled for letters and digits only and function for F1 to F12 only; otherwise both
// are left alone, so callers pass them in empty and zero. Letters come out in lower case whatever
// Shift or Caps Lock did: "A" gives "a", and Shift is reported by modifiersOf. No value means the
// key sends no press.
std::optional<PressKey> pressKeyOf(guint keyval, std::string& characters, int& function) {
    guint lower = gdk_keyval_to_lower(keyval);
    if ((lower >= GDK_KEY_a && lower <= GDK_KEY_z) || (lower >= GDK_KEY_0 && lower <= GDK_KEY_9)) {
        // GDK's key values for these letters and digits equal their ASCII codes, so the cast gives
        // the character.
        characters = std::string(1, char(lower));
        return PressKey::Character;
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
        // The values of the F keys follow one another: F5 less F1 is 4, and adding 1 gives 5.
        function = int(keyval - GDK_KEY_F1) + 1;
        return PressKey::Function;
    }
    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter: return PressKey::Return;
        case GDK_KEY_Escape: return PressKey::Escape;
        case GDK_KEY_Tab:
        // Shift+Tab commonly arrives as this key value of its own; Shift is still in the event's
        // state.
        case GDK_KEY_ISO_Left_Tab: return PressKey::Tab;
        case GDK_KEY_BackSpace: return PressKey::Backspace;
        case GDK_KEY_Delete: return PressKey::Delete;
        case GDK_KEY_Home: return PressKey::Home;
        case GDK_KEY_End: return PressKey::End;
        case GDK_KEY_Page_Up: return PressKey::PageUp;
        case GDK_KEY_Page_Down: return PressKey::PageDown;
        case GDK_KEY_Up: return PressKey::UpArrow;
        case GDK_KEY_Down: return PressKey::DownArrow;
        case GDK_KEY_Left: return PressKey::LeftArrow;
        case GDK_KEY_Right: return PressKey::RightArrow;
        default: return std::nullopt;
    }
}

// Linux's Ctrl stands for the platform's Command.
unsigned modifiersOf(guint state) {
    unsigned modifiers = 0;
    if (state & GDK_SHIFT_MASK) modifiers |= KeyModifier::Shift;
    if (state & GDK_CONTROL_MASK) modifiers |= KeyModifier::Command;
    // Mod1 is normally Alt. Other state bits, such as Caps Lock or held mouse buttons, are
    // dropped.
    if (state & GDK_MOD1_MASK) modifiers |= KeyModifier::Alternate;
    return modifiers;
}

}  // namespace

namespace {
// Declared ahead because watchEngineWidget, inside Impl, calls it; the definition follows the
// struct.
WindowHost::Impl* implOf(gpointer data);
}

// Holds the host's whole state. GTK signals, the run loop's observer, the tick callback and the
// Unix signal sources keep its raw address, so it must stay in one place for as long as they are
// connected.
struct WindowHost::Impl {
    std::shared_ptr<Application> application;
    Options options;
    // The area and the fixed are its descendants and go when it is destroyed, so the destructor
    // does not release them one by one.
    GtkWidget* toplevel = nullptr;
    GtkWidget* area = nullptr;
    // Over the drawing area: the live engine views.
    GtkWidget* fixed = nullptr;
    GtkIMContext* im = nullptr;
    // The web views whose engine views sat in the fixed after the last placement. Weak, so the
    // host does not keep a closed page alive.
    std::vector<std::weak_ptr<WebView>> placed;
    // Every web view whose engine widget has our press handlers.
    std::vector<std::weak_ptr<WebView>> watched;
    // Desktop pixels per point, before GDK's scale: a zoom of 1.5 on a display of scale 2 draws 3
    // device pixels per point.
    double zoom = 1;
    // The zoom asked for (the option, the fitting default, Ctrl+Alt+0); a free-size window shows
    // less when the device does not fit.
    double chosenZoom = 1;
    // Where the picture sits in the drawing area, in desktop pixels (before GDK's scale).
    double offsetX = 0, offsetY = 0;
    // The window's pixels, kept from frame to frame.
    cairo_surface_t* surface = nullptr;
    // The highest value stands for nothing shown yet, so the window's first generation differs
    // from it and gets drawn.
    std::uint64_t drawnGeneration = ~std::uint64_t(0);
    // Frames that ended with a picture of ours in them. readBack gives nothing while this is zero.
    std::uint64_t draws = 0;
    // What this frame's draw handler painted, counted once the frame ended.
    std::optional<std::uint64_t> paintedGeneration;
    // The generation a draw was asked for, until the frame ends (one request per change).
    std::optional<std::uint64_t> queuedGeneration;
    // Belongs to GTK; it is kept to disconnect the after-paint handler before the toplevel goes.
    GdkFrameClock* frameClock = nullptr;
    Atom frameAtom = 0;
    gulong frameEnd = 0;
    // The root window, watched for a window manager coming or going.
    GdkWindow* root = nullptr;
    // The id of the animation's tick callback, zero while none runs, so at most one is added.
    guint tick = 0;
    RunLoop::TurnObservation turns;
    // The toolkit window's size the desktop window was last laid out for.
    Size shownSize;
    // True while followDesktop turns or resizes the device. afterTurn then does not resize the
    // desktop window in answer, or the two would chase each other.
    bool followingDesktop = false;

    // The finger (and the second one of a two-finger drag).
    std::shared_ptr<Touch> finger, second;
    // Chosen from Alt and Shift at the press and kept until the next one, so letting go of a key
    // midway does not change the gesture.
    enum class Pair { Single, Mirrored, SideBySide } pair = Pair::Single;
    Point pressPoint;
    // Negative until the first press, which therefore starts a count of its own.
    double lastPressTime = -1;
    Point lastPressPoint;
    int tapCount = 0;
    // App-clock seconds less server-clock seconds, unset until the first event that carries a
    // time.
    std::optional<double> eventClockOffset;
    WheelScroll wheel;

    // Set once and never cleared. From then on, focus and minimise events no longer reach the
    // application.
    bool terminating = false;
    bool minimised = false;
    bool textCursor = false;
    std::vector<guint> signalSources;

    // The order matters: whatever points at this object or needs its widgets is undone first,
    // while the widgets still exist, and only then is the toplevel destroyed.
    ~Impl() {
        wheel.finish();
        // The pages go back to the engine's own windows before this window goes.
        for (auto& weak : placed)
            if (auto web = weak.lock()) web->takeEngineViewOffscreen();
        for (auto& weak : watched)
            if (auto web = weak.lock())
                if (auto* widget = static_cast<GtkWidget*>(web->engineWidget())) {
                    // The handlers are found by their data pointer. The mark is cleared as well,
                    // because a later host that happened to get the same address would take the
                    // widget for one it already watches and connect nothing.
                    g_signal_handlers_disconnect_by_data(widget, this);
                    g_object_set_data(G_OBJECT(widget), "zova-window-host", nullptr);
                }
        for (guint source : signalSources) g_source_remove(source);
        // GDK's root window outlives this host, so a filter left on it would be called with a dead
        // pointer.
        if (root) gdk_window_remove_filter(root, rootEvent, this);
        if (frameEnd) g_signal_handler_disconnect(frameClock, frameEnd);
        if (tick) gtk_widget_remove_tick_callback(area, tick);
        if (im) g_object_unref(im);
        if (toplevel) gtk_widget_destroy(toplevel);
        if (surface) cairo_surface_destroy(surface);
    }

    // Before the area exists the scale counts as 1.
    int gdkScale() const { return area ? gtk_widget_get_scale_factor(area) : 1; }

    // Seconds on the app clock for a GDK event time (milliseconds of the server's clock).
    double eventTime(guint32 milliseconds) {
        double now = Clock::shared().now().timeIntervalSince1970;
        // GDK_CURRENT_TIME is zero and means that the event carries no time of its own.
        if (milliseconds == GDK_CURRENT_TIME) return now;
        double seconds = milliseconds / 1000.0;
        // A clock of another origin (a synthetic event) or a wrapped one starts over.
        if (!eventClockOffset || std::fabs(seconds + *eventClockOffset - now) > 1) eventClockOffset = now - seconds;
        // Say an event stamped 5000 ms arrives at app time 1000.0: the offset becomes 995. One
        // stamped 5016 ms then gives 1000.016 even if it is handled at 1000.2. The gaps between
        // events stay the server's own, which tap counting and scroll velocity depend on.
        return seconds + *eventClockOffset;
    }

    // Undoes the picture's placement: with offsetX 10 and zoom 2, x 110 is point 50. Nothing is
    // clamped, so a drag that leaves the picture gives points outside the window.
    Point pointOf(double x, double y) const { return {(x - offsetX) / zoom, (y - offsetY) / zoom}; }

    std::string title() const {
        char zoomText[32];
        // A percentage with at most one decimal: zoom 0.6667 gives round(666.7) / 10 = 66.7, and
        // zoom 1 prints as 100.
        std::snprintf(zoomText, sizeof zoomText, "%g", std::round(zoom * 1000) / 10);
        return "Zova \u2014 " + profileLabel(application->profile()) + ", " +
               orientationName(application->interfaceOrientation()) + ", " + zoomText + " %";
    }
    void retitle() {
        if (toplevel) gtk_window_set_title(GTK_WINDOW(toplevel), title().c_str());
    }
    void say(const std::string& what) {
        // The title is renewed first, so callers change the state before they call this, and the
        // window and the log then agree.
        retitle();
        Log::info("window", what + " (" + title() + ")");
    }

    // Drawing -----------------------------------------------------------------------------------

    void draw(cairo_t* cr) {
        // Runs inside GTK's draw signal. It renders the window into the kept surface at device
        // pixels and copies that to the area. It only notes the generation as painted; frameEnded
        // makes it the drawn one once the frame is out.
        auto window = shownWindow();
        int scale = gdkScale();
        double pixelsPerPoint = zoom * scale;
        Size size = window ? window->bounds().size : Size{};
        // Whole device pixels: 375 points at zoom 1.25 and scale 2 are 937.5, which rounds to 938.
        int width = int(std::lround(size.width * pixelsPerPoint)), height = int(std::lround(size.height * pixelsPerPoint));
        bool pictured = width > 0 && height > 0;
        // Black where the picture does not cover the area (a zoomed window's margins).
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
        if (pictured) {
            cairo_rectangle(cr, offsetX, offsetY, double(width) / scale, double(height) / scale);
            // Under the even-odd rule the picture's rectangle is a hole in the area's, so only the
            // margins are filled and the picture's pixels are not painted twice.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_fill(cr);
        if (!pictured) return;
        // The surface is kept while its pixel size stays the same; a new zoom, display scale or
        // window size replaces it.
        if (!surface || cairo_image_surface_get_width(surface) != width || cairo_image_surface_get_height(surface) != height) {
            if (surface) cairo_surface_destroy(surface);
            // In memory shared with the X server where it can be (MIT-SHM), so showing it copies
            // nothing here. The toolkit's premultiplied BGRA (cairo's ARGB32 on a little-endian
            // machine) read without its alpha is the picture over black, as the window shows it;
            // painting it is then a plain copy.
            surface = gdk_window_create_similar_image_surface(gtk_widget_get_window(area), CAIRO_FORMAT_RGB24, width, height, 1);
        }
        // Waits, if need be, until the server finished reading the last frame from shared memory.
        cairo_surface_flush(surface);
        (void)drawView(*window, cairo_image_surface_get_data(surface), width, height, cairo_image_surface_get_stride(surface),
                       pixelsPerPoint);
        // The pixels were written without cairo's knowledge. Without this call it may paint a copy
        // it cached earlier.
        cairo_surface_mark_dirty(surface);
        cairo_save(cr);
        cairo_translate(cr, offsetX, offsetY);
        // The context counts in desktop pixels and the surface in device pixels. The inverse scale
        // puts one on one, and the nearest filter then copies them without blurring.
        cairo_scale(cr, 1.0 / scale, 1.0 / scale);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        // Read after drawView, so a generation raised by the drawing itself counts as painted and
        // asks for no further frame.
        paintedGeneration = window->displayGeneration();
    }

    // The end of GTK's frame (after GDK copied its buffer to the window): the frame's requests go
    // to the X server now rather than at the loop's next look at its connection, and the draw
    // counts as shown. A property change asks the server for an event once it carried out the
    // frame: read while the app idles, it tells cairo the shared picture is free again, so the
    // next frame does not wait for a round trip before drawing into it.
    void frameEnded() {
        // Cleared at the end of every frame, even one that painted nothing of ours, so afterTurn
        // is free to ask again.
        queuedGeneration.reset();
        if (!paintedGeneration) return;
        GdkWindow* window = gtk_widget_get_window(toplevel);
        GdkDisplay* display = gdk_window_get_display(window);
        // The value carries no meaning. Replacing a property raises a PropertyNotify event even
        // when the value stays the same, and that event is what is wanted.
        long value = 0;
        XChangeProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), frameAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
        gdk_display_flush(display);
        drawnGeneration = *paintedGeneration;
        paintedGeneration.reset();
        ++draws;
    }

    void watchFrames() {
        GdkWindow* window = gtk_widget_get_window(toplevel);
        frameClock = gtk_widget_get_frame_clock(toplevel);
        // The toplevel has no GdkWindow until it is realized, so a call before that would watch
        // nothing.
        if (!window || !frameClock) return;
        // The mask is added to, not replaced, so GDK keeps its own events. Without the property
        // bit, the change made in frameEnded would bring no event back.
        gdk_window_set_events(window, GdkEventMask(gdk_window_get_events(window) | GDK_PROPERTY_CHANGE_MASK));
        frameAtom = gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(window), "_ZOVA_FRAME_DONE");
        frameEnd = g_signal_connect(frameClock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                                        static_cast<Impl*>(data)->frameEnded();
                                    }),
                                    this);
    }

    // GDK asks the server at the end of every frame whether the window manager answers frames
    // (_NET_WM_FRAME_DRAWN): a round trip each time while no window manager runs, as it keeps
    // only the answer of one that does. Frame sync serves only such a manager, so it is on while
    // one says so, and looked at again when the root window's manager properties change.
    void followWindowManager() {
        GdkWindow* window = gtk_widget_get_window(toplevel);
        if (!window) return;
        bool answers =
            gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window), gdk_atom_intern_static_string("_NET_WM_FRAME_DRAWN"));
        gdk_x11_window_set_frame_sync_enabled(window, answers);
    }

    void watchWindowManager() {
        GdkWindow* window = gtk_widget_get_window(toplevel);
        if (!window) return;
        root = gdk_screen_get_root_window(gdk_window_get_screen(window));
        // The root window is shared by all of GDK, so its present mask is kept and only the
        // property bit is added.
        gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
        gdk_window_add_filter(root, rootEvent, this);
        // A first look now; later ones come from rootEvent when the manager's properties change.
        followWindowManager();
    }

    static GdkFilterReturn rootEvent(GdkXEvent* native, GdkEvent*, gpointer data) {
        // The filter sees the raw X event before GDK translates it. It answers GDK_FILTER_CONTINUE
        // in every case, because GDK reads the same properties for its own use.
        auto* event = static_cast<XEvent*>(native);
        if (event->type != PropertyNotify) return GDK_FILTER_CONTINUE;
        auto* self = static_cast<Impl*>(data);
        GdkDisplay* display = gdk_window_get_display(self->root);
        Atom atom = event->xproperty.atom;
        // The first property names the running manager's window and the second lists the hints it
        // supports. A manager that starts, stops or is replaced changes them.
        if (atom == gdk_x11_get_xatom_by_name_for_display(display, "_NET_SUPPORTING_WM_CHECK") ||
            atom == gdk_x11_get_xatom_by_name_for_display(display, "_NET_SUPPORTED"))
            self->followWindowManager();
        return GDK_FILTER_CONTINUE;
    }

    // After every turn of the run loop: follow the toolkit window's size, draw when it changed,
    // keep drawing every frame while it animates.
    void afterTurn() {
        auto window = shownWindow();
        if (!window || !area) return;
        Size size = window->bounds().size;
        // The size is settled before the web views are placed, since resizeToZoom resets the
        // offsets their places are computed from.
        if (size != shownSize) {
            shownSize = size;
            if (!followingDesktop) resizeToZoom();
            retitle();
        }
        placeWebViews(window);
        auto generation = window->displayGeneration();
        // Two tests: the drawn generation skips what is already on screen, and the queued one
        // keeps the turns before the frame ends from asking for the same draw again.
        if (generation != drawnGeneration && generation != queuedGeneration) {
            queuedGeneration = generation;
            gtk_widget_queue_draw(area);
        }
        if (window->isAnimating() && !tick)
            tick = gtk_widget_add_tick_callback(
                area,
                [](GtkWidget* widget, GdkFrameClock*, gpointer data) -> gboolean {
                    auto* self = static_cast<Impl*>(data);
                    auto shown = shownWindow();
                    // Queued before the animation is checked, so the resting state after the last
                    // step is drawn too.
                    gtk_widget_queue_draw(widget);
                    if (shown && shown->isAnimating()) return G_SOURCE_CONTINUE;
                    // Returning G_SOURCE_REMOVE ends the callback, so the id must be forgotten
                    // here or the destructor would remove it a second time, and afterTurn would
                    // never start another.
                    self->tick = 0;
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
    }

    // Every web view of the window, live in the fixed at its frame x zoom while the rule allows,
    // else back offscreen (its picture drawn by the toolkit).
    void placeWebViews(const std::shared_ptr<Window>& window) {
        // Views that left the window since the last call go offscreen first. The list is then
        // built anew from those the rule allows now, so it is right even when views moved, closed
        // or were covered in between.
        std::vector<std::shared_ptr<WebView>> found;
        collectWebViews(window, found);
        for (auto& weak : placed)
            if (auto web = weak.lock(); web && std::find(found.begin(), found.end(), web) == found.end()) web->takeEngineViewOffscreen();
        placed.clear();
        for (auto& web : found) {
            Rect frame;
            if (!showsLive(*web, *window, frame)) {
                web->takeEngineViewOffscreen();
                continue;
            }
            // Position and size are each rounded to whole desktop pixels: minX 11 at zoom 1.5 with
            // no offset is 16.5, placed at 17.
            int x = int(std::lround(offsetX + frame.minX() * zoom)), y = int(std::lround(offsetY + frame.minY() * zoom));
            int width = int(std::lround(frame.width() * zoom)), height = int(std::lround(frame.height() * zoom));
            // A view that could not be placed stays out of the list and is tried again the next
            // time its window is gone through.
            if (!web->placeEngineViewIn(fixed, x, y, width, height, zoom)) continue;
            placed.push_back(web);
            watchEngineWidget(web);
        }
    }

    // Presses GTK gives an engine view also reach the app as touches on its web view (the engine
    // acts on them); the press takes the keyboard focus there.
    void watchEngineWidget(const std::shared_ptr<WebView>& web) {
        auto* widget = static_cast<GtkWidget*>(web->engineWidget());
        // The mark on the widget names the host that watches it. Placement runs turn after turn,
        // and without the mark each pass would connect the handlers again and one press would
        // arrive many times.
        if (!widget || g_object_get_data(G_OBJECT(widget), "zova-window-host") == this) return;
        g_object_set_data(G_OBJECT(widget), "zova-window-host", this);
        // Closed web views are dropped here, so the list does not grow with every page ever shown.
        std::erase_if(watched, [](auto& w) { return w.expired(); });
        watched.push_back(web);
        auto handler = +[](GtkWidget* widget, GdkEventButton* event, gpointer data) -> gboolean {
            implOf(data)->enginePressed(widget, *event);
            // FALSE lets the event go on to the engine, which has to handle the click itself.
            return FALSE;
        };
        g_signal_connect(widget, "button-press-event", G_CALLBACK(handler), this);
        g_signal_connect(widget, "button-release-event", G_CALLBACK(handler), this);
    }

    void enginePressed(GtkWidget* widget, const GdkEventButton& event) {
        int x = 0, y = 0;
        // The translation works in whole pixels, so the fraction is put back afterwards: x 12.75
        // in a widget at 100 becomes 112 and then 112.75.
        gtk_widget_translate_coordinates(widget, area, int(event.x), int(event.y), &x, &y);
        GdkEventButton translated = event;
        translated.x = x + (event.x - std::floor(event.x));
        translated.y = y + (event.y - std::floor(event.y));
        // False leaves the keyboard focus with the page. Only presses and releases come this way,
        // so a drag over a page reaches the app as one move, made by buttonReleased.
        if (event.type == GDK_BUTTON_PRESS) buttonPressed(translated, false);
        else if (event.type == GDK_BUTTON_RELEASE) buttonReleased(translated);
    }

    void resizeToZoom() {
        int width = int(std::lround(shownSize.width * zoom)), height = int(std::lround(shownSize.height * zoom));
        if (width <= 0 || height <= 0) return;
        // A window of exactly this size has no margins. If the desktop grants another size,
        // allocated works the offsets out again.
        offsetX = offsetY = 0;
        gtk_window_resize(GTK_WINDOW(toplevel), width, height);
    }

    // The desktop window took a new size (the user's, or ours).
    void allocated(int width, int height) {
        // With a free size the device may turn or change its width first, and the zoom only
        // shrinks what still does not fit. Otherwise the device stays as it is and the zoom
        // follows the window. Both ways end with the picture centred.
        auto window = shownWindow();
        if (!window || shownSize.width <= 0 || shownSize.height <= 0) return;
        if (options.freeSize) {
            followDesktop(*window, width, height);
            // What does not fit (a refused turn leaves a portrait device in a wide window) zooms.
            double fitted = std::min(width / shownSize.width, height / shownSize.height);
            // The chosen zoom is a ceiling, so a larger window does not enlarge the device beyond
            // it. With a chosen zoom of 1, a 1000 x 500 area around 400 x 800 points gives
            // min(2.5, 0.625) = 0.625.
            double wanted = std::min(chosenZoom, fitted);
            if (wanted > 0 && std::fabs(wanted - zoom) > 1e-6) {
                zoom = wanted;
                say("zoom follows the window");
            }
        } else {
            int wanted = int(std::lround(shownSize.width * zoom)), wantedHeight = int(std::lround(shownSize.height * zoom));
            // Our own resize keeps the zoom; the user's changes it, aspect kept.
            if (std::abs(width - wanted) > 1 || std::abs(height - wantedHeight) > 1) {
                // The tighter side decides, so the whole device stays visible: 800 x 800 around
                // 400 x 800 points gives min(2, 1) = 1.
                double fitted = std::min(width / shownSize.width, height / shownSize.height);
                if (fitted > 0 && std::fabs(fitted - zoom) > 1e-6) {
                    zoom = fitted;
                    say("zoom follows the window");
                }
            }
        }
        // In that 800 wide area, 400 points at zoom 1 begin at (800 - 400) / 2 = 200. Rounding
        // down keeps the picture on whole pixels, and the lower bound of zero applies when it is
        // larger than the area.
        offsetX = std::max(0.0, std::floor((width - shownSize.width * zoom) / 2));
        offsetY = std::max(0.0, std::floor((height - shownSize.height * zoom) / 2));
        gtk_widget_queue_draw(area);
    }

    // --free-size: the device follows the desktop window: landscape when wider than tall, and a
    // tablet's width snaps to the split widths.
    void followDesktop(Window& window, int width, int height) {
        followingDesktop = true;
        // A square window counts as portrait.
        bool wantLandscape = width > height;
        if (wantLandscape != isLandscape(application->interfaceOrientation())) {
            auto to = wantLandscape ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait;
            std::string refusal;
            // A refusal is not remembered, so the turn is tried again at the next allocation that
            // still asks for it.
            if (application->rotateDevice(to, &refusal)) say(std::string("turned to ") + orientationName(to));
            else Log::info("window", "the device stays as it is: " + refusal);
        }
        if (application->profile().idiom == UserInterfaceIdiom::Pad) {
            Size screen = application->screenBounds().size;
            // Measured with the zoom that was asked for, not the current one, which may have been
            // lowered to fit this same window.
            double points = width / chosenZoom;
            // Starts at the narrowest share, so a window below even that still gets a width. The
            // loop then keeps the widest share that fits, with half a point of slack. On a screen
            // 1200 points wide, 700 points hold 400 and 600 but not 800, so 600 is taken.
            double snapped = screen.width * SplitFractions.front();
            for (double fraction : SplitFractions)
                if (screen.width * fraction <= points + 0.5) snapped = screen.width * fraction;
            snapped = std::round(snapped);
            // A difference of half a point or less is rounding, not a new width, and causes no
            // resize.
            if (std::fabs(window.bounds().width() - snapped) > 0.5) {
                window.resize({snapped, screen.height});
                say("split width " + std::to_string(int(snapped)) + " points");
            }
        }
        followingDesktop = false;
        // Taken over here so that afterTurn finds no change and does not resize the desktop window
        // the user is just dragging.
        shownSize = window.bounds().size;
    }

    // Pointer -----------------------------------------------------------------------------------

    static std::shared_ptr<Touch> makeTouch(const std::shared_ptr<Window>& window, Point at, int taps, double time) {
        auto touch = std::make_shared<Touch>();
        touch->setWindow(window);
        touch->setLocationInWindow(at);
        touch->setLocationInWindow(at);
        touch->setTapCount(taps);
        touch->setPhase(TouchPhase::Began, time);
        return touch;
    }

    // Both fingers travel in one event with one time, so a recogniser sees them move together and
    // not one after the other.
    void send(const std::vector<std::shared_ptr<Touch>>& touches, double time) {
        Event event;
        event.type = EventType::Touches;
        event.timestamp = time;
        event.allTouches = touches;
        application->sendEvent(event);
    }

    TouchSet fingers() const {
        // The first finger must be set; callers check it. The result is a copy, so lift can clear
        // the fields and still send these touches.
        TouchSet touches{finger};
        if (second) touches.push_back(second);
        return touches;
    }

    // Alt+drag: the two fingers begin SideBySide apart across the press point (a recogniser needs
    // a distance to scale), the first one moving with the pointer, the second its mirror image.
    Point firstPoint(Point pointer) const {
        // For a press at x 100 the first finger begins at 110 and the second at 2 * 100 - 110 =
        // 90. With the pointer at 130 they are at 140 and 60, which reads as a pinch opening.
        if (pair == Pair::Mirrored) return {pointer.x + SideBySide / 2, pointer.y};
        return pointer;
    }
    Point secondPoint(Point first) const {
        if (pair == Pair::Mirrored) return {2 * pressPoint.x - first.x, 2 * pressPoint.y - first.y};
        // The gap stays at 20 points however far the pointer goes, so the fingers drag together
        // without scaling.
        return {first.x + SideBySide, first.y};
    }

    void buttonPressed(const GdkEventButton& event, bool takesFocus = true) {
        if (takesFocus) gtk_widget_grab_focus(area);
        // GTK sends double and triple press events on top of the plain ones. They are skipped
        // because tapCount does the counting, and so is a press while a touch is running.
        if (event.button != 1 || event.type != GDK_BUTTON_PRESS || finger) return;
        auto window = shownWindow();
        if (!window) return;
        double time = eventTime(event.time);
        Point at = pointOf(event.x, event.y);
        bool near = std::hypot(at.x - lastPressPoint.x, at.y - lastPressPoint.y) <= TapDistance;
        // Each press is measured against the one just before it. Presses at 1.0, 1.2 and 1.5
        // seconds in one spot count 1, 2 and 3; one at 2.0 comes 0.5 seconds later and starts
        // again at 1.
        tapCount = lastPressTime >= 0 && time - lastPressTime <= TapInterval && near ? tapCount + 1 : 1;
        lastPressTime = time;
        lastPressPoint = at;
        // Stays fixed during the drag as the centre that the second finger is mirrored through.
        pressPoint = at;
        // Alt alone mirrors, Alt with Shift sets the fingers side by side, and Shift without Alt
        // stays a single finger.
        pair = !(event.state & GDK_MOD1_MASK) ? Pair::Single : (event.state & GDK_SHIFT_MASK) ? Pair::SideBySide : Pair::Mirrored;
        finger = makeTouch(window, firstPoint(at), tapCount, time);
        if (pair != Pair::Single) second = makeTouch(window, secondPoint(firstPoint(at)), tapCount, time);
        send(fingers(), time);
    }

    // The arrow everywhere, a text beam over text fields.
    void pointerOver(double x, double y) {
        auto window = shownWindow();
        GdkWindow* gdkWindow = gtk_widget_get_window(area);
        if (!window || !gdkWindow) return;
        auto view = window->hitTest(pointOf(x, y), nullptr);
        bool text = false;
        // The hit test gives the innermost view, which may lie inside a text field, so its
        // ancestors are tried as well.
        for (; view && !text; view = view->superview()) text = std::dynamic_pointer_cast<TextField>(view) != nullptr;
        // The cursor is touched only when the answer changes, not on every motion event.
        if (text == textCursor) return;
        textCursor = text;
        // A null cursor makes the window use its parent's again, which gives the arrow back.
        GdkCursor* cursor = text ? gdk_cursor_new_from_name(gdk_window_get_display(gdkWindow), "text") : nullptr;
        gdk_window_set_cursor(gdkWindow, cursor);
        // The window holds a reference of its own to the cursor, so ours is dropped.
        if (cursor) g_object_unref(cursor);
    }

    void pointerMoved(double x, double y, guint32 milliseconds) {
        // Without a finger down the motion only picks the cursor; the app gets no event for it.
        if (!finger) return pointerOver(x, y);
        double time = eventTime(milliseconds);
        Point at = firstPoint(pointOf(x, y));
        finger->setLocationInWindow(at);
        finger->setPhase(TouchPhase::Moved, time);
        if (second) {
            second->setLocationInWindow(secondPoint(at));
            second->setPhase(TouchPhase::Moved, time);
        }
        send(fingers(), time);
    }

    void buttonReleased(const GdkEventButton& event) {
        if (event.button != 1 || !finger) return;
        // One last move to the place of the release, so the touch ends where the button came up
        // even if no motion event reported that place.
        pointerMoved(event.x, event.y, event.time);
        lift(TouchPhase::Ended, eventTime(event.time));
    }

    void lift(TouchPhase phase, double time) {
        if (!finger) return;
        auto touches = fingers();
        for (auto& touch : touches) touch->setPhase(phase, time);
        // Cleared before the event goes out, so a cancel that comes in while the app handles it
        // finds no finger and does not lift the same touch twice.
        finger.reset();
        second.reset();
        send(touches, time);
    }

    // Takes the app clock's present time, since a cancel may come without a GDK event. With no
    // finger down it does nothing.
    void cancelTouches() { lift(TouchPhase::Cancelled, Clock::shared().now().timeIntervalSince1970); }

    void scrolled(const GdkEventScroll& event) {
        auto window = shownWindow();
        if (!window) return;
        Point delta;
        switch (event.direction) {
            case GDK_SCROLL_UP: delta.y = -WheelScroll::StepPoints; break;
            case GDK_SCROLL_DOWN: delta.y = WheelScroll::StepPoints; break;
            case GDK_SCROLL_LEFT: delta.x = -WheelScroll::StepPoints; break;
            case GDK_SCROLL_RIGHT: delta.x = WheelScroll::StepPoints; break;
            case GDK_SCROLL_SMOOTH: {
                // A touchpad's smooth deltas are used as points, while those of other devices
                // count wheel steps: 1.5 steps become 1.5 * 40 = 60 points.
                GdkDevice* source = gdk_event_get_source_device(reinterpret_cast<const GdkEvent*>(&event));
                bool touchpad = source && gdk_device_get_source(source) == GDK_SOURCE_TOUCHPAD;
                double factor = touchpad ? 1 : WheelScroll::StepPoints;
                delta = {event.delta_x * factor, event.delta_y * factor};
                break;
            }
        }
        // Shift turns a vertical scroll sideways: {0, 40} becomes {40, 0}. Adding the two parts
        // keeps a delta that is horizontal already.
        if (event.state & GDK_SHIFT_MASK) delta = {delta.y + delta.x, 0};
        // Smooth scrolling can report no movement at all. Passed on, a zero delta would end the
        // running drag, because WheelScroll finds that no view can move by it.
        if (delta.x == 0 && delta.y == 0) return;
        (void)wheel.scroll(*window, pointOf(event.x, event.y), delta, eventTime(event.time));
    }

    // Keys --------------------------------------------------------------------------------------

    static std::shared_ptr<TextField> textResponder() {
        // Null when nothing has the focus or when the focus is on something other than a text
        // field.
        return std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder());
    }

    void sendPress(PressKey key, const std::string& characters, int function, const GdkEventKey& event, PressPhase phase) {
        double time = eventTime(event.time);
        Press press;
        press.key = key;
        press.characters = characters;
        press.function = function;
        press.modifiers = modifiersOf(event.state);
        press.phase = phase;
        press.timestamp = time;
        Event pressEvent;
        pressEvent.type = EventType::Presses;
        pressEvent.timestamp = time;
        pressEvent.allPresses = {press};
        application->sendEvent(pressEvent);
    }

    bool keyPressed(GdkEventKey& event) {
        bool control = event.state & GDK_CONTROL_MASK, alternate = event.state & GDK_MOD1_MASK;
        // True keeps the key from the focused widget and false hands it on. The host's own keys
        // come first so that they work while a page has the focus; only after the focus check
        // further down does a key belong to the app.
        if (control && alternate) return hostKey(event.keyval);
        if (event.keyval == GDK_KEY_Print) {
            screenshot();
            return true;
        }
        if (gtk_window_get_focus(GTK_WINDOW(toplevel)) != area) return false;  // typing into a page
        std::string characters;
        int function = 0;
        auto key = pressKeyOf(event.keyval, characters, function);
        if (key) sendPress(*key, characters, function, event, PressPhase::Began);
        // Looked up after the press was sent, because the app may have moved the focus in answer
        // to it; the text then goes to the new field.
        auto field = textResponder();
        if (!field) return true;
        // Backspace and Return act on the field directly and do not pass through the input method.
        if (key == PressKey::Backspace) {
            (void)field->deleteBackward();
            return true;
        }
        if (key == PressKey::Return) {
            (void)field->pressReturn();
            return true;
        }
        // Text comes from the input method's commits (compose sequences included).
        if (!control) (void)gtk_im_context_filter_keypress(im, &event);
        return true;
    }

    bool keyReleased(GdkEventKey& event) {
        bool control = event.state & GDK_CONTROL_MASK, alternate = event.state & GDK_MOD1_MASK;
        // The release of a host shortcut is kept from the app like its press, as long as both
        // modifiers are still held.
        if (control && alternate) return true;
        if (gtk_window_get_focus(GTK_WINDOW(toplevel)) != area) return false;
        std::string characters;
        int function = 0;
        if (auto key = pressKeyOf(event.keyval, characters, function)) sendPress(*key, characters, function, event, PressPhase::Ended);
        // The input method is given releases too, since some methods act on them.
        if (textResponder() && !control) (void)gtk_im_context_filter_keypress(im, &event);
        return true;
    }

    void committed(const char* text) {
        // Called by the input method with finished text, which may be several characters at once.
        // The field is looked up at that moment, and text that finds none is dropped.
        if (auto field = textResponder()) (void)field->insertText(text);
    }

    // Host keys ---------------------------------------------------------------------------------

    bool hostKey(guint keyval) {
        // Lower case, so that the letter shortcuts also work with Shift or Caps Lock on.
        guint key = gdk_keyval_to_lower(keyval);
        switch (key) {
            case GDK_KEY_Left:
            case GDK_KEY_Right: rotate(key == GDK_KEY_Left); break;
            case GDK_KEY_1: profile(DeviceProfile::phone()); break;
            case GDK_KEY_2: profile(DeviceProfile::tablet()); break;
            case GDK_KEY_3: profile(DeviceProfile::tablet12_9()); break;
            case GDK_KEY_bracketleft: splitWidth(-1); break;
            case GDK_KEY_bracketright: splitWidth(1); break;
            case GDK_KEY_s:
                application->sendEvent(Event::shake(Clock::shared().now().timeIntervalSince1970));
                say("shake");
                break;
            case GDK_KEY_p: screenshot(); break;
            case GDK_KEY_d: {
                // This is the look before the switch, so the message further down names the
                // opposite one.
                bool dark = application->profile().appearance == UserInterfaceStyle::Dark;
                application->setAppearance(dark ? UserInterfaceStyle::Light : UserInterfaceStyle::Dark);
                say(dark ? "light appearance" : "dark appearance");
                break;
            }
            // Plus shares its key with equals on many keyboards, so both are taken and Shift is
            // not needed.
            case GDK_KEY_equal:
            case GDK_KEY_plus: textSize(1); break;
            case GDK_KEY_minus: textSize(-1); break;
            case GDK_KEY_m:
                application->receiveMemoryWarning();
                say("memory warning");
                break;
            case GDK_KEY_0:
                // Both are reset: a free-size window caps its zoom at the chosen one and would
                // otherwise return to the old value.
                zoom = chosenZoom = 1;
                resizeToZoom();
                say("zoom 1");
                break;
            default: break;
        }
        return true;  // never the app's
    }

    void rotate(bool left) {
        auto to = quarterTurn(application->interfaceOrientation(), left);
        std::string refusal;
        if (application->rotateDevice(to, &refusal)) say(std::string("turned to ") + orientationName(to));
        else say("no turn: " + refusal);
    }

    void profile(DeviceProfile profile) {
        auto& now = application->profile();
        // Only the device changes. Look, text size and accessibility settings are carried over,
        // and they are read before applyProfile puts the new profile in place of the one now
        // refers to.
        profile.appearance = now.appearance;
        profile.contentSizeCategory = now.contentSizeCategory;
        profile.accessibility = now.accessibility;
        application->applyProfile(profile);
        say("profile " + profileLabel(profile));
    }

    void splitWidth(int step) {
        auto window = shownWindow();
        if (!window) return;
        if (application->profile().idiom != UserInterfaceIdiom::Pad) {
            say("split widths are a tablet's");
            return;
        }
        Size screen = application->screenBounds().size;
        double fraction = window->bounds().width() / screen.width;
        int at = 0;
        // Finds the share nearest to the present width, which need not be one of the list, and
        // steps from there. A window of 600 on a 1200 point screen is at index 1; a step up gives
        // 2/3, so 800. At either end the clamp keeps the width where it is.
        for (int i = 0; i < int(SplitFractions.size()); ++i)
            if (std::fabs(SplitFractions[std::size_t(i)] - fraction) < std::fabs(SplitFractions[std::size_t(at)] - fraction)) at = i;
        at = std::clamp(at + step, 0, int(SplitFractions.size()) - 1);
        double width = std::round(screen.width * SplitFractions[std::size_t(at)]);
        window->resize({width, screen.height});
        say("split width " + std::to_string(int(width)) + " points");
    }

    void textSize(int step) {
        // Steps through the categories by their numeric order and stops at both ends, so a step
        // beyond the largest applies the largest again.
        int category = std::clamp(int(application->profile().contentSizeCategory) + step, int(ContentSizeCategory::ExtraSmall),
                                  int(ContentSizeCategory::AccessibilityExtraExtraExtraLarge));
        application->setPreferredContentSizeCategory(ContentSizeCategory(category));
        say("text size " + std::to_string(category));
    }

    void screenshot() {
        application->userDidTakeScreenshot();
        auto& recorder = ScreenRecorder::shared();
        // Recording starts here only if the environment sets it up. If it does not, the app is
        // still told of the screenshot but no picture is recorded.
        if (!recorder.isRecording()) (void)recorder.startFromEnvironment();
        if (recorder.isRecording()) recorder.screenPassed(shownWindow(), "screenshot");
        say("screenshot");
    }

    // Lifecycle ---------------------------------------------------------------------------------

    void focused(bool in) {
        if (in) {
            gtk_im_context_focus_in(im);
            // Focus can arrive while the window is still minimised. Becoming active is then left
            // to stateChanged, which brings the app to the foreground first.
            if (!minimised && !terminating) application->becomeActive();
        } else {
            gtk_im_context_focus_out(im);
            // Once the focus is gone the release of a held button may never arrive, so the touch
            // is cancelled and not left down.
            cancelTouches();
            if (!terminating) application->resignActive();
        }
    }

    void stateChanged(const GdkEventWindowState& event) {
        // The event also reports focus, maximising and tiling; only a change of the minimised bit
        // matters here.
        if (!(event.changed_mask & GDK_WINDOW_STATE_ICONIFIED) || terminating) return;
        minimised = event.new_window_state & GDK_WINDOW_STATE_ICONIFIED;
        if (minimised) {
            cancelTouches();
            application->enterBackground();
        } else {
            // Foreground comes before active, the reverse of leaving. On the way out resignActive
            // comes from the loss of focus, not from here.
            application->enterForeground();
            application->becomeActive();
        }
    }

    void terminate() {
        // The flag is set before anything else, so a second request, or a loss of focus during the
        // shutdown, does not run these steps again.
        if (terminating) return;
        terminating = true;
        // Touches and a running scroll are finished while the app can still handle them. It then
        // goes through inactive, background and terminated in that order, and the run loop is
        // stopped last. The desktop window stays until the host is destroyed.
        cancelTouches();
        wheel.finish();
        application->resignActive();
        application->enterBackground();
        application->terminate();
        RunLoop::main().stop();
    }
};

namespace {

// The data must have been connected as an Impl pointer, as make and watchEngineWidget do, since
// the cast cannot check it.
WindowHost::Impl* implOf(gpointer data) { return static_cast<WindowHost::Impl*>(data); }

}  // namespace

// Takes the host's options out of the arguments and leaves the others in their order for the app.
// The arguments are replaced only on success; after a failure they are as they were and error
// holds the reason.
std::optional<WindowHost::Options> WindowHost::takeOptions(std::vector<std::string>& args, std::string* error) {
    Options options;
    std::vector<std::string> rest;
    auto fail = [&](const std::string& why) -> std::optional<Options> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--landscape") options.orientation = InterfaceOrientation::LandscapeLeft;
        else if (arg == "--free-size") options.freeSize = true;
        else if (arg == "--dark") options.profile.appearance = UserInterfaceStyle::Dark;
        else if (arg == "--profile" || arg == "--zoom" || arg == "--category") {
            if (!hasValue) return fail(arg + " needs a value");
            // Moving the index on keeps the loop from reading the value as an argument of its own.
            const std::string& value = args[++i];
            if (arg == "--profile") {
                auto profile = ScreenCatalogue::profileNamed(value);
                if (!profile) return fail("unknown profile \"" + value + "\" (phone, tablet, tablet-12.9)");
                // The look and text size gathered so far survive the new profile, so --dark
                // --profile tablet and --profile tablet --dark give the same result.
                profile->appearance = options.profile.appearance;
                profile->contentSizeCategory = options.profile.contentSizeCategory;
                options.profile = *profile;
            } else if (arg == "--category") {
                auto category = ScreenCatalogue::categoryNamed(value);
                if (!category) return fail("unknown text size category \"" + value + "\"");
                options.profile.contentSizeCategory = *category;
            } else {
                char* end = nullptr;
                double zoom = std::strtod(value.c_str(), &end);
                // The whole text has to be a number, so "2x" is refused. The range is written as a
                // negated test because NaN fails every comparison and is refused with it.
                if (!end || *end || !(zoom >= 0.25 && zoom <= 8)) return fail("--zoom takes a factor from 0.25 to 8, not \"" + value + "\"");
                options.zoom = zoom;
            }
        } else {
            rest.push_back(arg);
        }
    }
    args = std::move(rest);
    return options;
}

void WindowHost::applyOptions(Application& application, const Options& options) {
    application.setInterfaceOrientation(options.orientation);
    application.applyProfile(options.profile);
}

std::unique_ptr<WindowHost> WindowHost::make(std::shared_ptr<Application> application, const Options& options, Error* error) {
    // GTK must have started and the application must already show a window, since the desktop
    // window takes its first size from it. Each failure returns null before any widget is made.
    ui_detail::requireMainThread("WindowHost::make");
    auto fail = [&](const std::string& why) -> std::unique_ptr<WindowHost> {
        if (error) *error = makeError(ErrorDomain, 1, why);
        return nullptr;
    };
    if (!Gtk::isStarted()) return fail("GTK has not started (Gtk::start)");
    if (!application) return fail("no application");
    auto window = shownWindow();
    if (!window) return fail("the application shows no window");

    auto impl = std::make_unique<Impl>();
    // The callbacks keep this address. It stays right after the unique_ptr moves into the host,
    // because the Impl itself does not move.
    Impl* self = impl.get();
    self->application = std::move(application);
    self->options = options;
    self->shownSize = window->bounds().size;

    self->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(self->toplevel);
    self->area = gtk_drawing_area_new();
    // A drawing area does not take the focus by default, and keyPressed sends keys to the app only
    // while the area has it.
    gtk_widget_set_can_focus(self->area, TRUE);
    gtk_widget_add_events(self->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_MOTION_MASK |
                                          GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                          GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    // The area is the overlay's base and the fixed lies above it, so live pages cover the
    // toolkit's picture. That is why showsLive has to rule out anything drawn over a page.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), self->area);
    self->fixed = gtk_fixed_new();
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), self->fixed);
    // Outside the engine views the pointer reaches the drawing area.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), self->fixed, TRUE);
    gtk_container_add(GTK_CONTAINER(self->toplevel), overlay);
    // The drawing area covers the window: no theme background drawn under it each frame.
    gtk_widget_set_app_paintable(self->toplevel, TRUE);

    // The zoom: as asked, else 1 when the window fits the monitor's work area, else the largest
    // quarter step that does.
    if (options.zoom) {
        self->zoom = *options.zoom;
    } else {
        self->zoom = 1;
        GdkDisplay* display = gdk_display_get_default();
        // A display may have no primary monitor; the first one then serves. With no monitor at all
        // the zoom stays 1.
        if (GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
            monitor || (display && (monitor = gdk_display_get_monitor(display, 0)))) {
            GdkRectangle area;
            gdk_monitor_get_workarea(monitor, &area);
            // A 1024 x 1366 window on a work area of 1920 x 1040 is too tall at 1 but 1024.5 high
            // at 0.75, so it stops there. A quarter is the floor, even where that is still too
            // large.
            while (self->zoom > 0.25 &&
                   (self->shownSize.width * self->zoom > area.width || self->shownSize.height * self->zoom > area.height))
                self->zoom -= 0.25;
        }
    }
    // The fitted default counts as chosen, so it is also the ceiling for a free-size window.
    self->chosenZoom = self->zoom;
    gtk_window_set_default_size(GTK_WINDOW(self->toplevel), int(std::lround(self->shownSize.width * self->zoom)),
                                int(std::lround(self->shownSize.height * self->zoom)));
    self->retitle();

    self->im = gtk_im_multicontext_new();
    g_signal_connect(self->im, "commit", G_CALLBACK(+[](GtkIMContext*, const char* text, gpointer data) { implOf(data)->committed(text); }),
                     self);
    // The area has no GdkWindow before it is realized, and the input method needs one to know
    // where its text goes.
    g_signal_connect(self->area, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
                         gtk_im_context_set_client_window(implOf(data)->im, gtk_widget_get_window(widget));
                     }),
                     self);
    g_signal_connect(self->area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) -> gboolean {
                         implOf(data)->draw(cr);
                         return TRUE;
                     }),
                     self);
    // Reports the user's resizes as well as our own; allocated tells them apart by their size.
    g_signal_connect(self->area, "size-allocate", G_CALLBACK(+[](GtkWidget*, GdkRectangle* allocation, gpointer data) {
                         implOf(data)->allocated(allocation->width, allocation->height);
                     }),
                     self);
    g_signal_connect(self->area, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                         implOf(data)->buttonPressed(*event);
                         return TRUE;
                     }),
                     self);
    g_signal_connect(self->area, "button-release-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                         implOf(data)->buttonReleased(*event);
                         return TRUE;
                     }),
                     self);
    g_signal_connect(self->area, "motion-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEventMotion* event, gpointer data) -> gboolean {
                         implOf(data)->pointerMoved(event->x, event->y, event->time);
                         return TRUE;
                     }),
                     self);
    // Something else took the pointer, so the button's release may not reach the area; the touch
    // ends as cancelled.
    g_signal_connect(self->area, "grab-broken-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         implOf(data)->cancelTouches();
                         return FALSE;
                     }),
                     self);
    g_signal_connect(self->area, "scroll-event", G_CALLBACK(+[](GtkWidget*, GdkEventScroll* event, gpointer data) -> gboolean {
                         implOf(data)->scrolled(*event);
                         return TRUE;
                     }),
                     self);
    // Keys are caught on the toplevel, before GTK passes them to the focused widget. The handler's
    // answer decides whether a page gets them.
    g_signal_connect(self->toplevel, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
                         return implOf(data)->keyPressed(*event);
                     }),
                     self);
    g_signal_connect(self->toplevel, "key-release-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
                         return implOf(data)->keyReleased(*event);
                     }),
                     self);
    g_signal_connect(self->toplevel, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEventFocus*, gpointer data) -> gboolean {
                         implOf(data)->focused(true);
                         return FALSE;
                     }),
                     self);
    g_signal_connect(self->toplevel, "focus-out-event", G_CALLBACK(+[](GtkWidget*, GdkEventFocus*, gpointer data) -> gboolean {
                         implOf(data)->focused(false);
                         return FALSE;
                     }),
                     self);
    g_signal_connect(self->toplevel, "window-state-event", G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) -> gboolean {
                         implOf(data)->stateChanged(*event);
                         return FALSE;
                     }),
                     self);
    g_signal_connect(self->toplevel, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         implOf(data)->terminate();
                         return TRUE;  // the host destroys the window when it goes
                     }),
                     self);
    // GLib runs these callbacks from its main loop and not inside the signal handler, so they may
    // call into the application. They stay installed until the destructor removes them by id.
    for (int signal : {SIGTERM, SIGINT})
        self->signalSources.push_back(g_unix_signal_add(signal, +[](gpointer data) -> gboolean {
            implOf(data)->terminate();
            return G_SOURCE_CONTINUE;
        }, self));

    self->turns = RunLoop::main().observeTurns([self] { self->afterTurn(); });
    Log::info("window", "showing: " + self->title());
    // Showing realizes the widgets. The two watches below need the GdkWindows this creates, so
    // they have to come after it.
    gtk_widget_show_all(self->toplevel);
    self->watchFrames();
    self->watchWindowManager();
    gtk_widget_grab_focus(self->area);
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is complete, because the unique_ptr needs its destructor.
WindowHost::~WindowHost() = default;

std::string WindowHost::title() const { return impl_->title(); }
double WindowHost::zoom() const { return impl_->zoom; }
int WindowHost::deviceScale() const { return impl_->gdkScale(); }
std::uint64_t WindowHost::drawCount() const { return impl_->draws; }
// Lets a caller check whether a given change of the window has been shown; before the first frame
// it is the highest value.
std::uint64_t WindowHost::drawnGeneration() const { return impl_->drawnGeneration; }
bool WindowHost::isTerminating() const { return impl_->terminating; }
bool WindowHost::hasFocus() const { return gtk_window_has_toplevel_focus(GTK_WINDOW(impl_->toplevel)); }

WindowHost::Pixels WindowHost::readBack() const {
    Pixels pixels;
    // The toplevel's pixels: the drawing area and the live engine views over it.
    GdkWindow* window = gtk_widget_get_window(impl_->toplevel);
    // Before the first frame there is nothing to read, and the empty result tells the caller so.
    if (!window || impl_->draws == 0) return pixels;
    // Makes the server carry out what was sent so far, so the pixels read next include it.
    gdk_display_sync(gdk_window_get_display(window));
    int width = gtk_widget_get_allocated_width(impl_->area), height = gtk_widget_get_allocated_height(impl_->area);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    if (!pixbuf) return pixels;
    // The size comes from the pixbuf and not from the numbers asked for, which are desktop pixels
    // and need not match it on a scaled display.
    pixels.width = gdk_pixbuf_get_width(pixbuf);
    pixels.height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    pixels.bgra.resize(std::size_t(pixels.width) * std::size_t(pixels.height) * 4);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            // Rows may be padded, so they are found through the stride, and a pixel may have three
            // or four channels.
            const guchar* from = data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * std::size_t(channels);
            std::uint8_t* to = pixels.bgra.data() + (std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)) * 4;
            // The pixbuf holds red first and the result blue first, so the outer two swap places.
            // Alpha is set to opaque whatever the source had.
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = 255;
        }
    g_object_unref(pixbuf);
    return pixels;
}

Point WindowHost::screenPoint(Point windowPoint) const {
    GdkWindow* window = gtk_widget_get_window(impl_->area);
    int x = 0, y = 0;
    if (window) gdk_window_get_origin(window, &x, &y);
    int scale = impl_->gdkScale();
    // The way back from pointOf, then on to the screen in device pixels: with the area at 100, no
    // offset, zoom 1.5 and scale 2, point 20 gives (100 + 30) * 2 = 260.
    return {(x + impl_->offsetX + windowPoint.x * impl_->zoom) * scale, (y + impl_->offsetY + windowPoint.y * impl_->zoom) * scale};
}

unsigned long WindowHost::nativeWindow() const {
    GdkWindow* window = gtk_widget_get_window(impl_->toplevel);
    // Zero until the toplevel is realized.
    return window ? gdk_x11_window_get_xid(window) : 0;
}

void WindowHost::dispatchClick(Point windowPoint) {
    GdkWindow* window = gtk_widget_get_window(impl_->area);
    if (!window) return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // Milliseconds of the local monotonic clock, cut to 32 bits, in place of the server's time.
    // eventTime starts its offset over when the two are more than a second apart.
    guint32 time = guint32(g_get_monotonic_time() / 1000);
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // The event owns the reference taken here, and gdk_event_free gives it back.
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.send_event = TRUE;
        event->button.time = time;
        event->button.x = impl_->offsetX + windowPoint.x * impl_->zoom;
        event->button.y = impl_->offsetY + windowPoint.y * impl_->zoom;
        event->button.button = 1;
        if (pointer) gdk_event_set_device(event, pointer);
        // Handed straight to GTK without the X server, so the handlers have run when this returns.
        // The event names the area's window and reaches the area even where a live page covers the
        // point.
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

void WindowHost::waitForServer() const {
    // Blocks until the server has handled all requests sent so far; before the toplevel is
    // realized it does nothing.
    if (GdkWindow* window = gtk_widget_get_window(impl_->toplevel)) gdk_display_sync(gdk_window_get_display(window));
}

// This only asks for the size. The granted one arrives later through allocated, as with a resize
// by the user, and may change the zoom.
void WindowHost::resizeDesktopWindow(int width, int height) { gtk_window_resize(GTK_WINDOW(impl_->toplevel), width, height); }

// Runs the same steps as the window's close button, and calling it again has no effect.
void WindowHost::close() { impl_->terminate(); }

}  // namespace platform
