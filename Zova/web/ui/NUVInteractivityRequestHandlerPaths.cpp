// What a launch names: the chapter files, the asset's index page, the link's rectangle.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Log.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"

namespace zova {

namespace {

// Measured in bytes of the decoded name, not in characters, so a name in a multi-byte encoding
// reaches the limit sooner. Exactly 255 bytes still pass.
constexpr std::size_t NUVInteractivityPathsLongestName = 255;
// The index page is read for its text only; a package's page is far below this.
constexpr std::size_t NUVInteractivityPathsLargestPage = 8 * 1024 * 1024;

// A chapter is a file of the folder itself: a name that walks out of it (or means the folder)
// would make any file the app can read a trusted bridge host.
bool NUVInteractivityPathsIsPlainName(std::string_view name) {
    // The empty test also catches a stray comma: "a.html," yields a second, empty element, and
    // that refuses the whole launch.
    if (name.empty() || name.size() > NUVInteractivityPathsLongestName || name == "." || name == "..") return false;
    // Bytes are read as unsigned because a signed char would make those from 0x80 up negative, so
    // they would fall below 0x20 and every UTF-8 name beyond ASCII would be refused.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// from_chars skips no leading blanks, hence the trimming. Text with nothing left after it is
// reported as an error and gives no value.
std::optional<double> NUVInteractivityPathsNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double number = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check demands that the number fill the whole text: "12" passes, while "12px" stops
    // at "p" and is refused.
    if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// "{a,b}" as its two numbers.
std::optional<std::pair<double, double>> NUVInteractivityPathsPair(std::string_view text) {
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    // Splitting at the first comma leaves "2,3" as the second part of "{1,2,3}". The number parser
    // stops at the remaining comma, so a triple is refused, not cut down to a pair.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto first = NUVInteractivityPathsNumber(text.substr(0, comma));
    auto second = NUVInteractivityPathsNumber(text.substr(comma + 1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

// A package path from the metadata wins over the default folder, and an empty one counts as not
// given. The result is a folder, with no file name added yet.
std::optional<std::string> NUVInteractivityPathsPackage(const std::optional<std::string>& packagePath,
                                                        const NUVPersistentService::Path& folder) {
    if (packagePath && !packagePath->empty()) return NUVPersistentService::abslutePathForRelativePath(*packagePath);
    return folder;
}

}  // namespace

// All or nothing: one bad element drops the whole list, so a launch never runs with some chapters
// left out. With the folder "/p", a link ending in "a.html,b%20c.html?x=1" gives "/p/a.html" and
// "/p/b c.html", in link order.
std::optional<std::vector<std::string>> NUVInteractivityRequestHandler::chapterPaths(const platform::URL& url,
                                                                                     std::int64_t assetID,
                                                                                     bool isLearnAsset) {
    std::string absolute = url.absoluteString();
    std::optional<std::string> folder;
    if (absolute.starts_with("zova://")) {
        folder = isLearnAsset ? NUVPersistentService::learnAssetPackageFolderPath(assetID)
                              : NUVPersistentService::communicationAssetPackageFolderPath(assetID);
    } else {
        // Any other link supplies its own folder. Trailing slashes are dropped because the join
        // below adds one, but a lone "/" is kept so that the root does not turn into an empty
        // folder.
        folder = url.deletingLastPathComponent().path();
        while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
    }
    if (!folder || folder->empty()) {
        platform::Log::info("web", "an interactivity with no package folder plays nothing");
        return std::nullopt;
    }
    // The query and fragment name no chapter.
    if (const auto cut = absolute.find_first_of("?#"); cut != std::string::npos) absolute.resize(cut);

    std::vector<std::string> paths;
    std::string_view rest = absolute;
    while (true) {
        // The split comes before the percent-decoding, so a "%2C" inside a name stays part of that
        // name and separates nothing.
        const auto comma = rest.find(',');
        std::string_view element = rest.substr(0, comma);
        if (const auto slash = element.rfind('/'); slash != std::string_view::npos) element.remove_prefix(slash + 1);
        auto name = platform::percentDecode(element);
        // The check must see the decoded name: "..%2Fx" has no slash to cut at above, and only
        // decoding shows that it leaves the folder.
        if (!name || !NUVInteractivityPathsIsPlainName(*name)) {
            platform::Log::info("web", "an interactivity chapter that is no file of its folder: nothing is played");
            return std::nullopt;
        }
        // Tested before the push, so a list of exactly MaximumChapters is accepted and the next
        // element refuses it all.
        if (paths.size() == MaximumChapters) {
            platform::Log::info("web", "an interactivity of more than " + std::to_string(MaximumChapters) +
                                           " chapters plays nothing");
            return std::nullopt;
        }
        paths.push_back(*folder + "/" + *name);
        // The exit must precede the removal below: npos + 1 wraps to 0, which would remove nothing
        // and take the last element again.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return paths;
}

// Builds a script whose result is text in the form that rectangleFromText reads. A page without
// "$" or without a tapped link answers with zeros in that same form. At scale 1.5 the factor is
// "1.500000", so a left edge of 10 comes back as 15.
std::string NUVInteractivityRequestHandler::linkRectangleScript(double scale) {
    // "%f" as the platform formats it: six decimals.
    char factor[64];
    std::snprintf(factor, sizeof factor, "%f", scale);
    const std::string f(factor);
    return "(function () {"
           "if (typeof $ !== 'function') return '{{0,0},{0,0}}';"
           "var link = document.getElementsByClassName('lastTappedInteractivityLink')[0];"
           "if (!link) return '{{0,0},{0,0}}';"
           "var r = link.getBoundingClientRect();"
           "return '{{' + (r.left * " + f + ") + ',' + (r.top * " + f + ") + '},{' + (r.width * " + f +
           ") + ',' + (r.height * " + f + ") + '}}';"
           "})()";
}

platform::Rect NUVInteractivityRequestHandler::rectangleFromText(std::string_view text) {
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t') compact.push_back(c);
    std::string_view whole = compact;
    if (whole.size() < 4 || !whole.starts_with("{{") || !whole.ends_with("}}")) return {};
    // For "{{15,30},{60,12}}" the separator is found at 7. The origin is then the 7 characters
    // from 1, "{15,30}", and the size the 17 - 7 - 3 = 7 characters from 9, "{60,12}".
    const auto middle = whole.find("},{");
    if (middle == std::string_view::npos) return {};
    auto origin = NUVInteractivityPathsPair(whole.substr(1, middle));
    auto size = NUVInteractivityPathsPair(whole.substr(middle + 2, whole.size() - middle - 3));
    if (!origin || !size) return {};
    return {origin->first, origin->second, size->first, size->second};
}

std::optional<std::string> NUVInteractivityRequestHandler::getHTMLStringAtPath(const std::string& path) {
    auto data = platform::readFile(path, NUVInteractivityPathsLargestPage);
    // No data becomes no value, which keeps an unread page apart from an empty one. The bytes are
    // copied as they are, with no check of their encoding.
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

// The learn asset takes precedence when both are given. Without metadata the folder is found by
// asset id, with 0 standing in for an absent id. The path is only put together here; nothing
// checks that the page exists.
std::optional<std::string> NUVInteractivityRequestHandler::assetPath(
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication, const std::shared_ptr<NUVLearnAssetUserData>& learn) {
    std::optional<std::string> base;
    if (learn) {
        auto metaData = learn->metaData();
        base = NUVInteractivityPathsPackage(metaData ? std::optional<std::string>(metaData->assetPackagePath()) : std::nullopt,
                                            NUVPersistentService::learnAssetPackageFolderPath(learn->assetID().value_or(0)));
    } else if (communication) {
        auto metaData = communication->metaData();
        base = NUVInteractivityPathsPackage(
            metaData ? std::optional<std::string>(metaData->assetPackagePath()) : std::nullopt,
            NUVPersistentService::communicationAssetPackageFolderPath(communication->assetID().value_or(0)));
    }
    if (!base) return std::nullopt;
    return *base + "/index.html";
}

}  // namespace zova
