#pragma once
// The pictures the learn rows show: the stored file read through the content image cache, else
// the placeholder, named after it so that a screen's description tells which one shows. Any
// thread.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

namespace zova {

struct NUVLearnAssetRowPicture {
    // Nothing only when the file gives no picture and the bundle has no placeholder of that name.
    [[nodiscard]] static std::shared_ptr<platform::Image> picture(const std::optional<std::string>& path,
                                                                  const std::shared_ptr<const platform::Image>& placeholder,
                                                                  const std::string& placeholderName);
};

}  // namespace zova
