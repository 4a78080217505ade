#pragma once
// Starts GTK for the process and makes GLib the run loop's waiter, so GTK's and the engines'
// dispatches run while the main run loop waits, each followed by its turn (and layout).
//
// Nothing starts GTK unasked: a program that wants a display calls start() once, on the main
// thread, before any window or web engine. Without a display start() fails with an error naming
// DISPLAY and scripts/with-display (GTK itself would abort). The accessibility bus is left off
// (NO_AT_BRIDGE=1) unless the environment says otherwise.

#include <optional>

#include "Platform/foundation/Error.hpp"

namespace platform {

class Gtk {
public:
    static constexpr const char* ErrorDomain = "platform.gtk";

    struct Options {
        // GDK's scale for every surface (offscreen pictures at the device profile's scale, in
        // headless runs and tests); none keeps the desktop's.
        std::optional<int> scale;
    };

    // Once per process; later calls answer as the first did. Main thread only.
    [[nodiscard]] static bool start(const Options& options, Error* error = nullptr);
    [[nodiscard]] static bool start(Error* error = nullptr) { return start(Options{}, error); }
    static bool isStarted();
};

}  // namespace platform
