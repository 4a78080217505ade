// snapshot --list
// snapshot NAME [--profile phone|tablet|tablet-12.9] [--orientation portrait|landscape]
//               [--appearance light|dark] [--category large|...] [--full] [--real-web] --out FILE.png
// Writes the screen's picture at the profile's pixel size and its description beside it
// (FILE.txt); --full makes the picture as tall as the whole page. Web pages are drawn by the
// scripted engine (their background and title) unless --real-web starts GTK (run it through
// scripts/with-display) and the WebKitGTK engine, which draws the live pages; without a display it
// says so in one line and goes on scripted.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "tools/galleries/AllGalleries.hpp"
#include "tools/galleries/CatalogueTexts.hpp"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: snapshot --list\n"
                 "       snapshot NAME [--profile phone|tablet|tablet-12.9] [--orientation portrait|landscape]\n"
                 "                     [--appearance light|dark] [--category large|...] [--full] [--real-web]\n"
                 "                     --out FILE.png\n");
    return 2;
}

}  // namespace

// In a sanitizer build the leak check would fail every run on what fontconfig keeps for pango's
// font-matching thread (the tests' suppression file says the same); a plain build never calls this.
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
    bool realWeb = false, full = false;
    std::erase_if(args, [&](const std::string& arg) { return arg == "--real-web" && (realWeb = true); });
    std::erase_if(args, [&](const std::string& arg) { return arg == "--full" && (full = true); });
    if (args.size() == 1 && args[0] == "--list") {
        for (auto& name : catalogue.names()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (args.empty() || args[0].starts_with("--")) return usage();
    std::string name = args[0], out;
    ScreenCatalogue::Options options;
    options.fullHeight = full;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        const std::string& key = args[i];
        const std::string& value = args[i + 1];
        if (key == "--profile") {
            auto profile = ScreenCatalogue::profileNamed(value);
            if (!profile) return usage();
            auto category = options.profile.contentSizeCategory;
            auto appearance = options.profile.appearance;
            options.profile = *profile;
            options.profile.contentSizeCategory = category;
            options.profile.appearance = appearance;
        } else if (key == "--orientation") {
            if (value == "portrait") options.orientation = InterfaceOrientation::Portrait;
            else if (value == "landscape") options.orientation = InterfaceOrientation::LandscapeLeft;
            else return usage();
        } else if (key == "--appearance") {
            if (value == "light") options.profile.appearance = UserInterfaceStyle::Light;
            else if (value == "dark") options.profile.appearance = UserInterfaceStyle::Dark;
            else return usage();
        } else if (key == "--category") {
            auto category = ScreenCatalogue::categoryNamed(value);
            if (!category) return usage();
            options.profile.contentSizeCategory = *category;
        } else if (key == "--out") {
            out = value;
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    Error error;
    if (realWeb) {
        Gtk::Options gtk;
        gtk.scale = static_cast<int>(options.profile.scale);
        if (!Gtk::start(gtk, &error) || !WebKitEngine::install(&error))
            Log::error("web", "snapshot: web pages drawn by the scripted engine: " + error.localizedDescription());
    }
    if (!catalogue.write(name, options, out, &error)) {
        std::fprintf(stderr, "snapshot: %s\n", error.localizedDescription().c_str());
        return 1;
    }
    return 0;
}
