#pragma once
// Screens by name, each built by a factory into a window with fixture data, so a tool (the
// snapshot command) and the demo can write the picture and the text of any of them. The toolkit
// registers its gallery (registerToolkitGallery); screen subsystems register theirs. Main thread
// only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"

namespace platform {

class Window;

class ScreenCatalogue {
public:
    // Fills the window (its size and traits already those of the profile).
    using Factory = std::function<void(Window& window)>;

    struct Options {
        DeviceProfile profile = DeviceProfile::phone();
        InterfaceOrientation orientation = InterfaceOrientation::Portrait;
        // The window grows to show the whole page: its root view's fitting height and what its
        // vertical scroll views scroll (at most eight screens tall).
        bool fullHeight = false;
    };

    static ScreenCatalogue& shared();
    void registerScreen(std::string name, Factory factory);
    std::vector<std::string> names() const;
    bool contains(const std::string& name) const;

    // Builds the screen under a fresh application and key window of the profile, on the manual
    // clock, and writes its picture (PNG at the profile's scale) to `pngPath` and its description
    // beside it ("<path without .png>.txt"). The description it wrote comes back; nothing (with
    // the error) for an unknown name or a write that failed.
    std::optional<std::string> write(const std::string& name, const Options& options, const std::string& pngPath,
                                     Error* error = nullptr) const;
    // Runs the screen's factory into `window`; false for an unknown name.
    bool build(const std::string& name, Window& window) const;
    // Writes a window as it is now: its picture at `scale` (0: its display scale) and its
    // description beside it; the description, or nothing (with the error).
    static std::optional<std::string> writeWindow(Window& window, double scale, const std::string& pngPath,
                                                  Error* error = nullptr);
    // The text file written beside a picture.
    static std::string textPathFor(const std::string& pngPath);

    // Option texts: "phone", "tablet", "tablet-12.9"; "portrait", "landscape"; "light", "dark";
    // categories "large", "extra-small" ... "accessibility-extra-extra-extra-large" (also "xS" ...
    // "axxxL").
    static std::optional<DeviceProfile> profileNamed(const std::string& name);
    static std::optional<ContentSizeCategory> categoryNamed(const std::string& name);

private:
    ScreenCatalogue() = default;
    std::vector<std::pair<std::string, Factory>> screens_;
};

// The toolkit's own screens: text, controls, images and effects.
void registerToolkitGallery(ScreenCatalogue& catalogue);
// The lists' screens (registerToolkitGallery registers them too).
void registerListsGallery(ScreenCatalogue& catalogue);

}  // namespace platform
