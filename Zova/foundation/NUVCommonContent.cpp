/*
 * Classifies content by file extension or by marker files lying beside a path, judges from
 * timestamps whether something is expired or stale, and answers questions about stored items and
 * asset links. The path-based type checks cut out the extension with pathExtension and pass it to
 * the matching FromExt check, which createLearnContentTypeFromExt also uses. Questions about files
 * go to the default file manager on every call, and a failed read becomes an ordinary answer such
 * as true, 0 or an empty list, not an error. No result is kept between calls, so they can be made
 * in any order.
 */
#include "Zova/foundation/NUVCommonContent.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

namespace zova {

namespace {

constexpr std::array<std::string_view, 5> videoExtensions{"mov", "mp4", "m3u8", "m4v", "webm"};
constexpr std::array<std::string_view, 4> audioExtensions{"mp3", "m4a", "aac", "wav"};
constexpr std::string_view contentAssetsPrefix = "zova://content-assets/";

// Folds only A to Z, so the result does not depend on the process locale. The size test must come
// first: std::equal gets no end for b and would otherwise read past a shorter one.
bool sameExtension(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

template <std::size_t N>
bool isOneOf(std::string_view extension, const std::array<std::string_view, N>& list) {
    return std::any_of(list.begin(), list.end(), [&](std::string_view item) { return sameExtension(extension, item); });
}

// "a/b/c.html" gives "a/b", "/c.html" gives "/" and a bare "c.html" gives ".". A trailing slash
// makes the path its own folder: "a/b/" gives "a/b".
std::string folderHolding(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Only the sibling is looked up; the path itself need not exist.
bool folderHoldsItem(const std::string& path, const char* name) {
    return platform::FileManager::defaultManager().fileExists(folderHolding(path) + "/" + name);
}

}  // namespace

std::string NUVCommonContent::pathExtension(std::string_view path) {
    // Cutting to the last component first keeps a dot in a folder name out of the result:
    // "v1.2/readme" has no extension.
    auto slash = path.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = last.find_last_of('.');
    // A dot in first place marks a hidden file, so ".zip" has no extension. "a.tar.gz" gives "gz",
    // and "name." gives an empty text through the last line.
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(last.substr(dot + 1));
}

bool NUVCommonContent::isZipFile(std::string_view path) { return isZIPFileFromExt(pathExtension(path)); }
bool NUVCommonContent::isZIPFileFromExt(std::string_view extension) { return sameExtension(extension, "zip"); }
bool NUVCommonContent::isPDFFile(std::string_view path) { return isPDFFileFromExt(pathExtension(path)); }
bool NUVCommonContent::isPDFFileFromExt(std::string_view extension) { return sameExtension(extension, "pdf"); }
bool NUVCommonContent::isVideoFile(std::string_view path) { return isVideoFileFromExt(pathExtension(path)); }
bool NUVCommonContent::isVideoFileFromExt(std::string_view extension) { return isOneOf(extension, videoExtensions); }
bool NUVCommonContent::isAudioFile(std::string_view path) { return isAudioFileFromExt(pathExtension(path)); }
bool NUVCommonContent::isAudioFileFromExt(std::string_view extension) { return isOneOf(extension, audioExtensions); }

bool NUVCommonContent::isHTMLContentFile(const std::string& path) { return folderHoldsItem(path, "index.html"); }
bool NUVCommonContent::isSimulationContentFile(const std::string& path) { return folderHoldsItem(path, "scenario.xml"); }

// The lists share no extension, so the order of the tests does not change the result. A zip is
// reported as HTML even when it holds a simulation; telling them apart takes the unpacked folder
// and isSimulationContentFile.
std::string NUVCommonContent::createLearnContentTypeFromExt(std::string_view extension) {
    if (isVideoFileFromExt(extension)) return VideoContentType;
    if (isAudioFileFromExt(extension)) return AudioContentType;
    if (isPDFFileFromExt(extension)) return PDFContentType;
    if (isZIPFileFromExt(extension)) return HTMLContentType;
    return InvalidContentType;
}

bool NUVCommonContent::isExpired(std::optional<std::int64_t> expirationTimestamp) {
    // The tests run left to right, so the value is read only when present. The moment of expiry
    // itself already counts as expired.
    return expirationTimestamp && *expirationTimestamp >= 1 &&
           NUVDateAdditions::currentTimeInMilliseconds() >= *expirationTimestamp;
}

bool NUVCommonContent::isItemExistsAtpath(const std::string& path) {
    auto& files = platform::FileManager::defaultManager();
    // A link counts as an item even when what it points at is gone.
    return files.fileExists(path) || files.attributesOfItem(path).has_value();
}

bool NUVCommonContent::isItemUpdateRequired(std::int64_t serverTimestamp, const std::string& path) {
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(path);
    if (!attributes) return true;
    // Rounding down drops the part below a millisecond: 12.3456 s becomes 12345, so a server
    // timestamp of 12345 needs no update and 12346 does.
    auto modified = static_cast<std::int64_t>(std::floor(attributes->modificationDate.timeIntervalSince1970 * 1000.0));
    return modified < serverTimestamp;
}

bool NUVCommonContent::isModificationRequired(std::int64_t storedTimestamp,
                                              std::optional<std::int64_t> changedTimestamp) {
    // Equal timestamps need no modification.
    return !changedTimestamp || *changedTimestamp > storedTimestamp;
}

std::uint64_t NUVCommonContent::availableDiskspaceInKB() {
    auto attributes = platform::FileManager::defaultManager().attributesOfFileSystem(
        NUVApplicationAdditions::applicationDocumentsDirectoryPath());
    return attributes ? attributes->freeSize / 1024 : 0;
}

bool NUVCommonContent::isFolderEmpty(const std::string& path) {
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(path);
    // A caller cannot tell a missing folder from an empty one by this result.
    return !entries || entries->empty();
}

std::vector<std::string> NUVCommonContent::filePathsForResourcesWithLastPathComponents(
    const std::vector<std::string>& names, const std::string& folderPath) {
    std::vector<std::string> paths;
    auto subpaths = platform::FileManager::defaultManager().subpathsOfDirectory(folderPath);
    if (!subpaths) return paths;
    for (const std::string& relative : *subpaths) {
        auto slash = relative.find_last_of('/');
        std::string_view last = slash == std::string::npos ? std::string_view(relative)
                                                           : std::string_view(relative).substr(slash + 1);
        // Names must match exactly, including case, unlike the extension checks above.
        if (std::find(names.begin(), names.end(), last) != names.end()) paths.push_back(folderPath + "/" + relative);
    }
    return paths;
}

std::vector<std::string> NUVCommonContent::linkedAssetsFromRequest(std::string_view urlString) {
    // The length test guards substr, which throws when the start lies beyond the end. A text no
    // longer than the prefix yields no IDs.
    std::string_view rest = urlString.size() > contentAssetsPrefix.size() ? urlString.substr(contentAssetsPrefix.size())
                                                                         : std::string_view();
    // Decoding comes before the search for brackets and commas, because these may arrive as "%5B",
    // "%5D" and "%2C". Text that cannot be decoded is used as it came.
    std::string list = platform::Text::trimmingWhitespace(platform::percentDecode(rest).value_or(std::string(rest)));
    if (list.size() >= 2 && list.front() == '[') {
        list.erase(0, 1);
        // The closing bracket may be missing: "[12, 34" and "[12, 34]" both leave "12, 34".
        if (!list.empty() && list.back() == ']') list.pop_back();
    }
    std::vector<std::string> IDs;
    std::size_t start = 0;
    // With "12, 34" the first comma is at 2, giving "12" and a start of 3. The next search finds
    // none and is clamped to the size 6, giving "34" after trimming, and a start of 7 ends the
    // loop. A start equal to the size is still a valid substr position and gives an empty piece,
    // which is skipped.
    while (start <= list.size()) {
        std::size_t comma = std::min(list.find(',', start), list.size());
        std::string piece = platform::Text::trimmingWhitespace(std::string_view(list).substr(start, comma - start));
        if (!piece.empty()) IDs.push_back(std::move(piece));
        start = comma + 1;
    }
    return IDs;
}

}  // namespace zova
