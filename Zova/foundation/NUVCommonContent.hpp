#pragma once
// NUVCommon's operations on content files: what kind of content a file or package is, whether a
// stored item is stale, free space, and the asset list of a content-assets link. They keep no
// state; any thread.
//
// Extensions compare case-insensitively and exactly, without the dot. Timestamps are milliseconds
// since 1970.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zova {

struct NUVCommonContent {
    static constexpr const char* VideoContentType = "VIDEO";
    static constexpr const char* AudioContentType = "AUDIO";
    static constexpr const char* PDFContentType = "PDF";
    static constexpr const char* HTMLContentType = "HTML";
    static constexpr const char* SimulationContentType = "SIMULATION";
    static constexpr const char* InvalidContentType = "INVALID_CONTENT_TYPE";

    // The last path component's text after its last ".", or empty.
    static std::string pathExtension(std::string_view path);

    static bool isZipFile(std::string_view path);
    static bool isZIPFileFromExt(std::string_view extension);
    static bool isPDFFile(std::string_view path);
    static bool isPDFFileFromExt(std::string_view extension);
    static bool isVideoFile(std::string_view path);
    // "mov", "mp4", "m3u8", "m4v", "webm".
    static bool isVideoFileFromExt(std::string_view extension);
    static bool isAudioFile(std::string_view path);
    // "mp3", "m4a", "aac", "wav".
    static bool isAudioFileFromExt(std::string_view extension);

    // Of a path inside an unpacked package: whether the folder holding it has an "index.html"
    // (or a "scenario.xml"). A package with both passes both; the caller's order decides.
    static bool isHTMLContentFile(const std::string& path);
    static bool isSimulationContentFile(const std::string& path);

    // Video, audio, "pdf", "zip" (HTML) in that order; anything else is InvalidContentType.
    static std::string createLearnContentTypeFromExt(std::string_view extension);

    // A timestamp of 1 or more that now has reached; 0, negative or none never expires.
    static bool isExpired(std::optional<std::int64_t> expirationTimestamp);
    static bool isItemExistsAtpath(const std::string& path);
    // True when the item's attributes cannot be read, else when its modification time (whole
    // milliseconds) is earlier than the server's timestamp.
    static bool isItemUpdateRequired(std::int64_t serverTimestamp, const std::string& path);
    // True when no changed timestamp came, else when it is greater than the stored one.
    static bool isModificationRequired(std::int64_t storedTimestamp, std::optional<std::int64_t> changedTimestamp);
    // Free space of the documents folder's file system in KiB, rounded down; 0 when unreadable.
    static std::uint64_t availableDiskspaceInKB();
    // Also true for a folder that cannot be listed.
    static bool isFolderEmpty(const std::string& path);
    // The paths below the folder (depth first, names sorted) whose last component is one of the
    // names, each the folder joined with the item's relative path.
    static std::vector<std::string> filePathsForResourcesWithLastPathComponents(const std::vector<std::string>& names,
                                                                                const std::string& folderPath);
    // The asset IDs of "zova://content-assets/[12, 34]" (brackets optional, percent-encoding and
    // blanks allowed), in order, empty pieces skipped. The prefix's length is dropped whatever
    // the text holds there.
    static std::vector<std::string> linkedAssetsFromRequest(std::string_view urlString);
};

}  // namespace zova
