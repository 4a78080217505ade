#include "Zova/learn/ui/NUVLearnAssetInteractivityMarker.hpp"

#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/RegularExpression.hpp"
#include "Platform/foundation/Text.hpp"

namespace zova {

namespace {

// One attribute as HTML writes it: a name, then maybe "=" and a value in double, single or no
// quotes. Values never end the tag, so a marker's attributes are always read within one tag.
constexpr const char* InteractivityMarkerAttribute =
    R"((?:\s+[^\s"'>/=]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>`]+))?))";
constexpr const char* InteractivityMarkerName =
    R"(\s+name\s*=\s*(?:"zova:interactivity"|'zova:interactivity'|zova:interactivity(?=[\s>])))";
// Group 1 is the content in any quoting: the character before it tells which quote closes it.
constexpr const char* InteractivityMarkerContent =
    R"(\s+content\s*=\s*(?:"|'|(?=[^\s"'=<>`]))((?<=")[^"]*(?=")|(?<=')[^']*(?=')|(?<!["'])[^\s"'=<>`]+))";

const platform::RegularExpression& interactivityMarkerPattern() {
    // The name may stand before or after the content.
    static const platform::RegularExpression pattern = *platform::RegularExpression::make(
        std::string("<meta(?=") + InteractivityMarkerAttribute + "*?" + InteractivityMarkerName + ")" +
            InteractivityMarkerAttribute + "*?" + InteractivityMarkerContent,
        platform::RegularExpression::CaseInsensitive);
    return pattern;
}

}  // namespace

std::optional<std::string> NUVLearnAssetInteractivityMarker::fileNameInText(std::string_view html) {
    if (!platform::Text::isValidUTF8(html)) return std::nullopt;
    auto match = interactivityMarkerPattern().firstMatch(html);
    if (!match || !match->hasGroup(1)) return std::nullopt;
    std::string name = match->group(1);
    if (!staysInsidePackage(name)) return std::nullopt;
    return name;
}

std::optional<std::string> NUVLearnAssetInteractivityMarker::fileNameAtPath(const std::string& indexPath) {
    auto bytes = platform::readFile(indexPath, LargestIndexPage);
    if (!bytes) return std::nullopt;
    return fileNameInText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool NUVLearnAssetInteractivityMarker::staysInsidePackage(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    long depth = 0;
    std::string_view last;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view component = name.substr(start, end - start);
        if (component == "..") {
            if (--depth < 0) return false;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        last = component;
        start = end + 1;
    }
    // The name must end on a file, not on a folder it walked back to.
    return depth > 0 && last != "." && last != "..";
}

}  // namespace zova
