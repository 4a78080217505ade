#pragma once
// The level picture of the opt-in cells: the stored file of the kind and level at once, else the
// address fetched and the file read once the fetcher reports that level. A picture that lands late
// is shown only while the cell still wants that very file (same level, same kind), so a reused
// cell never shows another program's picture. Nothing loads: the image view keeps what it shows.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class ImageView;
}  // namespace platform

namespace zova {

struct OptInProgramPicture {
    std::int64_t kind = 0;
    std::int64_t levelID = 0;
    std::optional<std::string> url;

    // The cache file of the kind and level; empty when the fetcher has none.
    std::string path() const;
    // Shows it in `view` now from its file, or later once fetched while `stillWanted(path)`.
    void load(const std::shared_ptr<platform::ImageView>& view, std::function<bool(const std::string& path)> stillWanted) const;
    // The file's image, named after the file for the screen's description; nothing when it does
    // not decode.
    static std::shared_ptr<platform::Image> fromFile(const std::string& path);
};

}  // namespace zova
