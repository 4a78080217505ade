#pragma once
// A category of learning assets: the back end's ordinary ones (updated by the asset import, each
// in its section) and the special ones of NUVSpecialCategoryID, made on first use. At most one
// record per principal category ID.
//
// The queued operations enqueue their work on the given context's queue in call order and answer
// there; the immediate ones run at once on the caller's thread, which must be the context's queue.
// None saves. Callbacks may be empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVGuidedLearningMetaData;
class NUVLearnAssetCategorySection;
class NUVLearnAssetMetaData;

class NUVLearnAssetCategory : public platform::ManagedObject {
    STORE_ENTITY(NUVLearnAssetCategory, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, principalCategoryID, setPrincipalCategoryID)
    STORE_ATTRIBUTE(Integer, categoryID, setCategoryID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, categoryImageURL, setCategoryImageURL)
    STORE_ATTRIBUTE(Text, categoryDensalImageURL, setCategoryDensalImageURL)
    // The special categories' order; 0 for the others.
    STORE_ATTRIBUTE(Integer, categorySortOrder, setCategorySortOrder)
    // The back end's favourites category. False at insert: the purge looks for false.
    STORE_ATTRIBUTE(Boolean, isFavorite, setIsFavorite)
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    STORE_ATTRIBUTE(Text, categorySectionTitle, setCategorySectionTitle)
    STORE_ATTRIBUTE(Integer, categorySectionSortOrder, setCategorySectionSortOrder)
    STORE_TO_MANY(NUVLearnAssetMetaData, metaData, "categories", Nullify)
    STORE_TO_ONE(NUVLearnAssetCategorySection, categorySection, setCategorySection, "categories", Nullify)
    // The collections of the collections category.
    STORE_TO_MANY(NUVGuidedLearningMetaData, guidedLearningMetadata, "category", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Category = std::shared_ptr<NUVLearnAssetCategory>;
    using Asset = std::shared_ptr<NUVLearnAssetMetaData>;
    using Errors = std::vector<platform::Error>;
    using FailureBlock = std::function<void(const platform::Error&)>;

    // The sort order addCategory gives an ID: 1, 2, 4, 5, 6 for -1 ... -5, else 0.
    static std::int64_t sortOrderForCategoryID(std::int64_t categoryID);

    // Queued: updates or inserts the category from its dictionary, and its section; the
    // completion comes after the section step.
    static void updateCategory(std::int64_t principalCategoryID, const platform::Dictionary& category,
                               const Context& context, std::function<void(const Category&, const Errors&)> completion);
    // Queued: links the asset to the category, inserting the category when missing.
    static void addCategory(std::int64_t categoryID, const Asset& asset, const Context& context,
                            std::function<void()> success, FailureBlock failure);
    // Queued: unlinks the category from the asset; no such category is no change.
    static void removeCategory(std::int64_t categoryID, const Asset& asset, const Context& context,
                               std::function<void()> success, FailureBlock failure);
    // Immediate: drops every category of that ID from the asset's own set, without fetching.
    static void removeCategory(std::int64_t categoryID, const Asset& asset);
    // Queued: removes the asset from the category; no such category is an error.
    static void removeAsset(const Asset& asset, std::int64_t categoryID, const Context& context,
                            std::function<void()> success, FailureBlock failure);
    // Immediate: the first category marked isFavorite, or none with error 9000.
    static Category categoryForFavoritesUsingManagedObjectContext(const Context& context, platform::Error* error);
    static void addAssetToFavoriteCategory(const Asset& asset, const Context& context, std::function<void()> success,
                                           FailureBlock failure);
    static void removeAssetFromFavoriteCategory(const Asset& asset, const Context& context,
                                                std::function<void()> success, FailureBlock failure);
};

}  // namespace zova
