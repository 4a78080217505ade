#pragma once
// The toolkit's fontconfig state at the end of the process: released (so a leak check sees none)
// unless another library shares fontconfig (GTK and the web engine keep its caches in use to the
// end, and fontconfig aborts when they are released under them).

namespace platform {

class FontConfiguration {
public:
    // Called by whoever starts such a library (Gtk::start); any thread.
    static void keepAtExit();
    static bool isKeptAtExit();
};

}  // namespace platform
