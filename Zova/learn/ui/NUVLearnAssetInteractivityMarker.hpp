#pragma once
// The file an HTML package opens in the interactivity player, named by its "index.html":
// the first <meta name="zova:interactivity" content="FILE"> of the page, its attributes in any
// order, quoted either way or not at all, names and tag in any case. FILE is a path relative to
// the package folder; one that is absolute or climbs out of it counts as no marker. Pure text
// work, any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zova {

class NUVLearnAssetInteractivityMarker {
public:
    static constexpr const char* MarkerName = "zova:interactivity";
    // An index page is read whole up to this size; a longer one names nothing.
    static constexpr std::size_t LargestIndexPage = 8 * 1024 * 1024;

    // The content of the first marker; none when there is no marker, the text is not UTF-8 or the
    // first marker's name is empty or leaves the package folder.
    static std::optional<std::string> fileNameInText(std::string_view html);
    // The same for the file at the path; none when it is missing, unreadable or too long.
    static std::optional<std::string> fileNameAtPath(const std::string& indexPath);
    // Relative, without control characters, never above its starting folder ("a/../b" stays).
    static bool staysInsidePackage(std::string_view name);
};

}  // namespace zova
