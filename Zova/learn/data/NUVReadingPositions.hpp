#pragma once
// Where a learner stopped reading a chaptered asset: the chapter index, and per chapter the
// scroll offset, kept in the user defaults per asset and learner:
//   "ChapterIndexKey-<asset>-<learner>"             the index, an integer
//   "ContentOffsetKey-<asset>-<learner>-<chapter>"  the offset as the text "{x, y}"
// The learner is the signed-in one, read at each call; without one nothing is stored or removed
// and the reads give their defaults. Any thread.

#include <cstdint>
#include <string>

namespace zova {

// A scroll offset in points.
struct NUVContentOffset {
    double x = 0;
    double y = 0;
    bool operator==(const NUVContentOffset&) const = default;
};

class NUVReadingPositions {
public:
    static constexpr const char* ChapterIndexKeyPrefix = "ChapterIndexKey-";
    static constexpr const char* ContentOffsetKeyPrefix = "ContentOffsetKey-";

    static void storeChapterIndexForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex);
    // -1 when none is stored.
    static std::int64_t storedChapterIndexForCurrentUser(std::int64_t assetID);
    static void deleteChapterIndexForCurrentUser(std::int64_t assetID);
    // Every learner's chapter index of the asset.
    static void deleteChapterIndexForAllUsers(std::int64_t assetID);

    static void storeContentOffsetForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex,
                                                 NUVContentOffset offset);
    // (0, 0) when none is stored or the stored text is not a point.
    static NUVContentOffset storedContentOffsetForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex);
    static void deleteContentOffsetForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex);
    // The signed-in learner's offsets of every chapter of the asset.
    static void deleteAllContentOffsetsForCurrentUser(std::int64_t assetID);
    // Every learner's offsets of the asset.
    static void deleteContentOffsetsForAllUsers(std::int64_t assetID);

    // Removes every key that begins with the prefix (case-sensitive).
    static void deleteObjectWithPartialKey(const std::string& prefix);

private:
    NUVReadingPositions() = default;
};

}  // namespace zova
