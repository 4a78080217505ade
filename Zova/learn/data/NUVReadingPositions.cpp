/*
 * Turns an asset, the signed-in learner and sometimes a chapter into a defaults key, then stores,
 * reads or removes the value under it. Calls for the current user first ask the session for the
 * learner and stop there without one; the deletions for all users skip that step and match on a
 * key prefix. Offsets travel as text, so the writer and the parser here must agree on the format.
 * Failed writes and removals are logged and not returned to the caller.
 */
#include "Zova/learn/data/NUVReadingPositions.hpp"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

platform::UserDefaults& positionDefaults() { return platform::UserDefaults::standard(); }

// Gives the learner ID in the decimal form that the keys use. Being signed out is logged at each
// call, reads included.
std::optional<std::string> readingLearnerID() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        return std::nullopt;
    }
    return std::to_string(*learnerID);
}

// Asset 12 and learner 7 give "ChapterIndexKey-12-7". Changing the layout would leave positions
// already stored out of reach.
std::string chapterIndexKey(std::int64_t assetID, const std::string& learnerID) {
    return NUVReadingPositions::ChapterIndexKeyPrefix + std::to_string(assetID) + "-" + learnerID;
}

// Without the chapter: the prefix of every chapter's key.
std::string contentOffsetKeyPrefix(std::int64_t assetID, const std::string& learnerID) {
    // The closing dash matters: without it the prefix for learner 7 would also match the keys of
    // learner 70.
    return NUVReadingPositions::ContentOffsetKeyPrefix + std::to_string(assetID) + "-" + learnerID + "-";
}

std::string contentOffsetKey(std::int64_t assetID, const std::string& learnerID, std::int64_t chapterIndex) {
    return contentOffsetKeyPrefix(assetID, learnerID) + std::to_string(chapterIndex);
}

void setPosition(const std::string& key, platform::Value value) {
    if (!positionDefaults().set(key, std::move(value))) platform::Log::error("learn", "Could not store " + key);
}

void removePosition(const std::string& key) {
    if (!positionDefaults().remove(key)) platform::Log::error("learn", "Could not remove " + key);
}

// Shortest text that reads back as the same double.
std::string offsetCoordinateText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. No terminator
    // is written, which is why the string is built from the two ends.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

// An offset of x 0 and y 120.5 becomes "{0, 120.5}", with a point as the decimal mark in any
// locale.
std::string offsetText(NUVContentOffset offset) {
    return "{" + offsetCoordinateText(offset.x) + ", " + offsetCoordinateText(offset.y) + "}";
}

void skipOffsetBlanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// Consumes the number and the blanks around it, so the next reader starts at the mark that
// follows. Blanks go first because from_chars does not skip them itself.
bool readOffsetCoordinate(std::string_view& text, double& value) {
    skipOffsetBlanks(text);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    skipOffsetBlanks(text);
    return true;
}

bool readOffsetMark(std::string_view& text, char mark) {
    skipOffsetBlanks(text);
    if (text.empty() || text.front() != mark) return false;
    text.remove_prefix(1);
    return true;
}

// "{x, y}"; nothing for any other text.
std::optional<NUVContentOffset> offsetFromText(std::string_view text) {
    NUVContentOffset offset;
    // Each reader shortens the text, and the short-circuit keeps them in order. For "{0, 120.5}"
    // the brace goes first, then 0, the comma, 120.5 and the closing brace, leaving nothing.
    if (!readOffsetMark(text, '{') || !readOffsetCoordinate(text, offset.x) || !readOffsetMark(text, ',') ||
        !readOffsetCoordinate(text, offset.y) || !readOffsetMark(text, '}'))
        return std::nullopt;
    skipOffsetBlanks(text);
    // Anything left after the closing brace, as in "{0, 5} 7", rejects the whole text.
    if (!text.empty()) return std::nullopt;
    return offset;
}

}  // namespace

void NUVReadingPositions::storeChapterIndexForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex) {
    if (auto learnerID = readingLearnerID()) setPosition(chapterIndexKey(assetID, *learnerID), chapterIndex);
}

// Returns -1 as well when no learner is signed in or the stored value is not a whole number, so -1
// cannot serve as a real index.
std::int64_t NUVReadingPositions::storedChapterIndexForCurrentUser(std::int64_t assetID) {
    auto learnerID = readingLearnerID();
    if (!learnerID) return -1;
    auto stored = positionDefaults().object(chapterIndexKey(assetID, *learnerID));
    auto index = stored ? stored->wholeNumberValue() : std::nullopt;
    return index.value_or(-1);
}

void NUVReadingPositions::deleteChapterIndexForCurrentUser(std::int64_t assetID) {
    if (auto learnerID = readingLearnerID()) removePosition(chapterIndexKey(assetID, *learnerID));
}

void NUVReadingPositions::deleteChapterIndexForAllUsers(std::int64_t assetID) {
    // The dash after the asset ID keeps asset 12 from also clearing asset 123.
    deleteObjectWithPartialKey(ChapterIndexKeyPrefix + std::to_string(assetID) + "-");
}

void NUVReadingPositions::storeContentOffsetForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex,
                                                           NUVContentOffset offset) {
    if (auto learnerID = readingLearnerID())
        setPosition(contentOffsetKey(assetID, *learnerID, chapterIndex), offsetText(offset));
}

NUVContentOffset NUVReadingPositions::storedContentOffsetForCurrentUser(std::int64_t assetID,
                                                                        std::int64_t chapterIndex) {
    auto learnerID = readingLearnerID();
    // Signed out, the reader gets the same (0, 0) as for a chapter with no stored offset.
    if (!learnerID) return {};
    auto stored = positionDefaults().object(contentOffsetKey(assetID, *learnerID, chapterIndex));
    const std::string* text = stored ? stored->text() : nullptr;
    auto offset = text ? offsetFromText(*text) : std::nullopt;
    return offset.value_or(NUVContentOffset{});
}

void NUVReadingPositions::deleteContentOffsetForCurrentUser(std::int64_t assetID, std::int64_t chapterIndex) {
    if (auto learnerID = readingLearnerID()) removePosition(contentOffsetKey(assetID, *learnerID, chapterIndex));
}

void NUVReadingPositions::deleteAllContentOffsetsForCurrentUser(std::int64_t assetID) {
    // Ending the prefix at the learner covers the chapters without knowing their indexes: for
    // asset 12 and learner 7, both "ContentOffsetKey-12-7-0" and "ContentOffsetKey-12-7-3" match.
    if (auto learnerID = readingLearnerID()) deleteObjectWithPartialKey(contentOffsetKeyPrefix(assetID, *learnerID));
}

void NUVReadingPositions::deleteContentOffsetsForAllUsers(std::int64_t assetID) {
    deleteObjectWithPartialKey(ContentOffsetKeyPrefix + std::to_string(assetID) + "-");
}

// The prefix must not be empty, since every key in the standard defaults begins with an empty
// string and would be removed.
void NUVReadingPositions::deleteObjectWithPartialKey(const std::string& prefix) {
    // A snapshot of the keys; each matching one is removed (and written) on its own.
    for (const std::string& key : positionDefaults().dictionaryRepresentation().keys())
        if (key.starts_with(prefix)) removePosition(key);
}

}  // namespace zova
