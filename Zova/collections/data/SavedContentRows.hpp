#pragma once
// The saved list's rows: one per saved record of the learner, completed with its stored content
// (learn asset, collection or short video; rows without content are left out), ordered and
// searched. Main thread; reads the main object context.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Zova/collections/data/SortByType.hpp"
#include "Zova/discover/data/AssetType.hpp"

namespace zova {

class NUVSavedContent;
class NUVLearnAssetUserData;
class NUVGuidedLearningUserData;
class NUVZovaPlusAsset;

// The fetched content by kind, each ID to the first record of it in fetch order. A kind not
// fetched completes nothing.
class SavedContentIndex {
public:
    using Assets = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;
    using Collections = std::vector<std::shared_ptr<NUVGuidedLearningUserData>>;
    using ShortVideos = std::vector<std::shared_ptr<NUVZovaPlusAsset>>;

    SavedContentIndex() = default;
    SavedContentIndex(const std::optional<Assets>& assets, const std::optional<Collections>& collections,
                      const std::optional<ShortVideos>& shortVideos);

    std::shared_ptr<NUVLearnAssetUserData> asset(std::int64_t assetID) const;
    std::shared_ptr<NUVGuidedLearningUserData> collection(std::int64_t guidedLearningID) const;
    std::shared_ptr<NUVZovaPlusAsset> shortVideo(std::int64_t assetID) const;

private:
    std::unordered_map<std::int64_t, std::shared_ptr<NUVLearnAssetUserData>> assets_;
    std::unordered_map<std::int64_t, std::shared_ptr<NUVGuidedLearningUserData>> collections_;
    std::unordered_map<std::int64_t, std::shared_ptr<NUVZovaPlusAsset>> shortVideos_;
};

struct SavedContentRows {
    SavedContentRows() = delete;

    // A row without content: the kind from the record's text ("ASSET", "ZOVAPLUS", anything else
    // a collection), the IDs and time (0 when missing), the record's kind text, a new identifier.
    static SavedAsset fromSavedContent(const NUVSavedContent& record);
    // The row completed from the record of its kind and ID (content, title, a new identifier), or
    // the row as it was when there is none.
    static SavedAsset withContent(const SavedAsset& row, const SavedContentIndex& content);

    // The learner's saved rows that have stored content, in `order`; none when the saved records
    // cannot be read (no learner, no context).
    static std::optional<std::vector<SavedAsset>> build(SortByType order);
    // Sorts in place (stable).
    static void sort(std::vector<SavedAsset>& rows, SortByType order);

    // True when a belongs before b under the order.
    static bool isOrderedBefore(const SavedAsset& a, const SavedAsset& b, SortByType order);
    // True when the content's title holds one of the text's space-separated words, case aside.
    static bool matchesSearch(const SavedAsset& row, const std::optional<std::string>& text);
    // The title of the row's content record, as the search reads it ("" when missing).
    static std::optional<std::string> contentTitle(const SavedAsset& row);
};

}  // namespace zova
