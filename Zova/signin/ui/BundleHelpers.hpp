#pragma once
// The app's own pictures as its information file names them.

#include <memory>

namespace platform {
class Image;
}

namespace zova {

class BundleHelpers {
public:
    // The entries leading to the primary icon's file names, outermost first.
    static constexpr const char* IconsKey = "BundleIcons";
    static constexpr const char* PrimaryIconKey = "BundlePrimaryIcon";
    static constexpr const char* IconFilesKey = "BundleIconFiles";

    BundleHelpers() = delete;

    // The last of the primary icon's file names, as a named image of the main bundle; none when
    // an entry is missing, the list is empty or the image cannot be loaded.
    static std::shared_ptr<platform::Image> appIcon();
};

}  // namespace zova
