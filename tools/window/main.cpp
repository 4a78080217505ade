// window --list
// window NAME [--profile phone|tablet|tablet-12.9] [--landscape] [--zoom FACTOR] [--free-size]
//             [--dark] [--category large|...]
// Shows a registered screen, with its fixture data, in a desktop window (a desktop session, or
// scripts/with-display for a virtual one) until the window closes.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/window/WindowHost.hpp"
#include "tools/galleries/AllGalleries.hpp"
#include "tools/galleries/CatalogueTexts.hpp"

// In a sanitizer build the leak check would fail every run on what GTK, fontconfig and the web
// engine keep for the process (the tests' suppression file says the same).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so.1\nleak:libgtk-3.so.0\nleak:libgdk-3.so.0\nleak:libglib-2.0.so.0\n"
           "leak:libgobject-2.0.so.0\nleak:libgio-2.0.so.0\nleak:libwebkit2gtk-4.1.so.0\n"
           "leak:libjavascriptcoregtk-4.1.so.0\nleak:libdbus-1.so.3\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
    using namespace platform;
    auto& catalogue = ScreenCatalogue::shared();
    zova::registerAllGalleries(catalogue);
    // The screens' texts come from the demo tenant's tables, as a signed-in app's do.
    zova::CatalogueTexts texts;
    if (platform::Error failed; !texts.load(zova::CatalogueTexts::tenantDataDirectory(), &failed))
        platform::Log::error("ui", "catalogue: screens show text keys: " + failed.localizedDescription());
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        for (auto& name : catalogue.names()) std::printf("%s\n", name.c_str());
        return 0;
    }
    std::string error;
    auto options = WindowHost::takeOptions(args, &error);
    if (!options || args.size() != 1 || args[0].starts_with("--")) {
        if (!error.empty()) std::fprintf(stderr, "window: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: window --list\n"
                     "       window NAME [--profile phone|tablet|tablet-12.9] [--landscape] [--zoom FACTOR]\n"
                     "                   [--free-size] [--dark] [--category large|...]\n");
        return 2;
    }
    return WindowHost::runScreen(args[0], *options);
}
