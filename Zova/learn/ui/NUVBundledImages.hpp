#pragma once
// The app bundle's pictures by name, looked up once per bundle and screen scale. The learn cells
// and toolbars ask for the same few on every cell they make, and a missing one costs six file
// probes each time; a bundle's files do not change while it is the main one.

#include <memory>
#include <string_view>

namespace platform {
class Image;
}

namespace zova {

class NUVBundledImages {
public:
    // What platform::Image::named gives, null included.
    static std::shared_ptr<platform::Image> named(std::string_view name);
};

}  // namespace zova
