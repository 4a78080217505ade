#pragma once
// The application's key window in one desktop window (GTK 3): its pixels are the toolkit's
// drawing at the window's density (zoom x the desktop's scale), drawn again only when the
// window's display generation moved on (every frame while it animates). The mouse's left button
// is one finger (Alt+drag two, mirrored about the press; Alt+Shift+drag two side by side), the
// wheel drags the scroll view under the pointer, keys are presses and text goes to the first
// responder's field; Ctrl reaches the app as Command. Ctrl+Alt keys are the device's around the
// app (rotation, profiles, split widths, shake, screenshot, appearance, text size, memory
// warning, zoom 1). Focus and minimising drive the application's lifecycle; closing the window
// (or SIGTERM, SIGINT) resigns, enters the background, terminates and stops the main run loop.
//
// Everything reaches the app through Application::sendEvent and the toolkit's own paths, so a
// screen behaves here as under the test driver. GTK must have started (Gtk::start); one host
// per process. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class Application;
class Window;

class WindowHost {
public:
    static constexpr const char* ErrorDomain = "platform.window";

    struct Options {
        DeviceProfile profile = DeviceProfile::phone();
        InterfaceOrientation orientation = InterfaceOrientation::Portrait;
        // Points to desktop pixels (before the desktop's own scale); none: 1 when the window fits
        // the monitor's work area, else the largest quarter step that fits.
        std::optional<double> zoom;
        // Resizing the desktop window resizes the device's window (orientation by aspect, a
        // tablet's split widths) instead of zooming.
        bool freeSize = false;
        // Handed to the application's launch (a zova:// address).
        std::optional<std::string> launchURL;
    };

    // The command line's window options, taken out of `args`: --profile phone|tablet|tablet-12.9,
    // --landscape, --zoom FACTOR (0.25 ... 8), --free-size, --dark, --category NAME. Nothing (with
    // the reason) for a bad value.
    static std::optional<Options> takeOptions(std::vector<std::string>& args, std::string* error);
    // What the options say of the profile and orientation, applied to the application.
    static void applyOptions(Application& application, const Options& options);

    // The whole program around one catalogue screen: starts GTK (the desktop's scale left alone)
    // and the real web engine, launches a fresh application of the options, builds the screen
    // into its key window, shows it and runs the main run loop until the window closes. The
    // exit status: 0, 1 without a display or for an unknown screen (one line on standard error).
    static int runScreen(const std::string& name, const Options& options);
    // The same around a whole application: the factory's application is installed and launched
    // (its launch makes and shows its own key window), then its key window is shown until closed.
    // 1 without a display, when the factory makes nothing or the launch leaves no key window.
    static int runApplication(const std::function<std::shared_ptr<Application>()>& make, const Options& options);

    // Shows the application's key window; nothing (with the error) without GTK or a key window.
    static std::unique_ptr<WindowHost> make(std::shared_ptr<Application> application, const Options& options,
                                            Error* error = nullptr);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // "Zova — <profile>, <orientation>, <zoom> %".
    std::string title() const;
    double zoom() const;
    // The desktop's scale (GDK's) of the window.
    int deviceScale() const;
    // Points to window pixels: zoom x the desktop's scale.
    double drawScale() const { return zoom() * deviceScale(); }
    // How many frames of the window drew it; a draw counts once its frame ended and its
    // requests went to the X server (which carries them out on its own time: waitForServer).
    std::uint64_t drawCount() const;
    // The key window's display generation the last counted draw showed.
    std::uint64_t drawnGeneration() const;
    // Whether a close or signal started the ending (the run loop is told to stop).
    bool isTerminating() const;
    // Whether the desktop window has the keyboard focus.
    bool hasFocus() const;

    // The window's own pixels as the desktop shows them (read back from the X window), opaque
    // blue-green-red-alpha rows of width x 4 bytes. Empty before the window drew.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint8_t> bgra;
    };
    Pixels readBack() const;
    // Where the toolkit's window point is in root-window (screen) pixels, for real input.
    Point screenPoint(Point windowPoint) const;
    // The X window of the desktop window (for tests that move the focus).
    unsigned long nativeWindow() const;
    // A left-button press and release at a window point dispatched through GTK's own handling,
    // as if the desktop sent them (the benchmark's tap).
    void dispatchClick(Point windowPoint);
    // Returns once the X server carried out every request sent so far (a round trip).
    void waitForServer() const;
    // Resizes the desktop window to this many desktop pixels (before the desktop's scale).
    void resizeDesktopWindow(int width, int height);
    // What the close button does.
    void close();

    struct Impl;

private:
    explicit WindowHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
