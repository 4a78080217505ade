/*
 * Keeps the stored learn categories and their links to assets, under the rule that a principal
 * category ID has at most one record. Updating and adding look the record up by that ID and insert
 * it when missing; the removing methods never insert. Methods that take a category ID and a
 * context queue their work on that context and answer through blocks. The favourites methods and
 * the removal without a context run at once, so the caller must already be on the right queue.
 * None of the methods here saves the context itself.
 */
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"

#include <string>

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

using Cat = NUVLearnAssetCategory;

platform::Error oneCategoryRuleError(std::int64_t categoryID) {
    return NUVErrorAdditions::errorWithCode(
        9000, "There can exactly be 0 or 1 category for principal category ID (" + std::to_string(categoryID) + ")");
}

// The categories of one principal ID ("==" and "=" are the same test here).
std::optional<std::vector<Cat::Category>> categoriesWithID(const Cat::Context& context, std::int64_t categoryID,
                                                           platform::Error* error) {
    return context->fetch<Cat>(platform::Fetch<Cat>(Cat::principalCategoryIDKey == categoryID), error);
}

// The encoded form is what gets stored, so updateCategory must encode the received text before
// comparing; otherwise an unchanged address could look new. A missing text stays none and clears
// the stored address.
std::optional<std::string> categoryURL(const NUVJSONFields& fields, const char* key) {
    auto text = fields.text(key);
    if (!text) return std::nullopt;
    return NUVStringAdditions::urlEncodedString(*text);
}

// Asked of the asset's side, which holds a few categories where a category holds thousands of assets.
bool hasAsset(const Cat::Category& category, const Cat::Asset& asset) {
    for (const auto& member : asset->categories().objects())
        if (member == category) return true;
    return false;
}

void reportCategoryFailure(const Cat::FailureBlock& failure, const platform::Error& error) {
    if (failure) failure(error);
}

}  // namespace

// Ranks the special categories; all other IDs get 0. No case here gives 3.
std::int64_t NUVLearnAssetCategory::sortOrderForCategoryID(std::int64_t categoryID) {
    switch (categoryID) {
        case NUVSpecialCategoryFeatured: return 1;
        case NUVSpecialCategoryNew: return 2;
        case NUVSpecialCategoryFavorites: return 4;
        case NUVSpecialCategoryRecentlyViewed: return 5;
        case NUVSpecialCategoryDownloaded: return 6;
        default: return 0;
    }
}

// Finds or inserts the record, writes the fields that differ, then passes on to the section
// update, whose block ends the work. The completion gets a null record when the lookup or the
// insert failed; otherwise it gets the record, possibly together with errors from the section.
void NUVLearnAssetCategory::updateCategory(std::int64_t principalCategoryID, const platform::Dictionary& category,
                                           const Context& context,
                                           std::function<void(const Category&, const Errors&)> completion) {
    // Without a context the completion is not called.
    if (!context) return;
    context->perform([principalCategoryID, category, context, completion = std::move(completion)] {
        NUVJSONFields fields(category);
        Errors errors;
        platform::Error error;
        auto found = categoriesWithID(context, principalCategoryID, &error);
        // Covers two failures: a fetch that failed passes on its own error, and more than one
        // record is reported as a breach of the one-record rule.
        if (!found || found->size() > 1) {
            errors.push_back(found ? oneCategoryRuleError(principalCategoryID) : error);
            if (completion) completion(nullptr, errors);
            return;
        }
        auto modified = fields.integer("modifiedTimestamp");
        Category record = found->empty() ? nullptr : found->front();
        bool isModified = false;
        bool refreshImage = false;
        if (record) {
            // For a known record the stored and received timestamps decide, an unset stored one
            // counting as 0, and the one answer controls both the timestamp and the image. The
            // other fields below are compared whatever the answer.
            isModified = NUVCommonContent::isModificationRequired(record->modifiedTimestamp().value_or(0), modified);
            refreshImage = isModified;
        } else {
            record = context->insert<Cat>(&error);
            if (!record) {
                errors.push_back(error);
                if (completion) completion(nullptr, errors);
                return;
            }
            record->setPrincipalCategoryID(principalCategoryID);
            // Written only at the insert; later updates leave it alone. It may stay unset, which
            // is why the image paths fall back to the principal ID.
            record->setCategoryID(fields.integer("categoryID"));
            // The store has no defaults, and the purge looks for categories that are not the
            // favourites one: an unset flag would match neither.
            record->setIsFavorite(false);
            isModified = true;
            // A new record has no earlier timestamp to compare, yet an image may already be stored
            // under its ID, so the decision rests on the image path and the received timestamp.
            auto image = NUVPersistentService::learnAssetImagePathForType(
                NUVAssetImageTypeCategory, record->categoryID().value_or(principalCategoryID));
            refreshImage = !image || NUVCommonContent::isItemUpdateRequired(modified.value_or(0), *image);
        }
        auto title = fields.text("title");
        // Each field is set only when it differs, so an item that brings nothing new leaves these
        // fields untouched. An item without a title clears the stored one.
        if (record->title() != title) record->setTitle(title);
        auto imageURL = categoryURL(fields, "imageURL");
        if (record->categoryImageURL() != imageURL) record->setCategoryImageURL(imageURL);
        auto densalURL = categoryURL(fields, "densalImageURL");
        if (record->categoryDensalImageURL() != densalURL) record->setCategoryDensalImageURL(densalURL);
        if (isModified) record->setModifiedTimestamp(modified);
        // Refreshing means deleting the stored image; nothing is loaded here. The result of the
        // removal is dropped on purpose, so a file that cannot be deleted does not stop the
        // update.
        if (refreshImage) {
            auto image = NUVPersistentService::learnAssetImagePathForType(
                NUVAssetImageTypeCategory, record->categoryID().value_or(principalCategoryID));
            if (image && NUVCommonContent::isItemExistsAtpath(*image))
                (void)platform::FileManager::defaultManager().removeItem(*image);
        }
        bool favorite = fields.flag("favorite");
        if (record->isFavorite().value_or(false) != favorite) record->setIsFavorite(favorite);
        auto sectionTitle = fields.text("section");
        if (record->categorySectionTitle() != sectionTitle) record->setCategorySectionTitle(sectionTitle);
        auto sectionOrder = fields.integer("sectionSortOrder");
        if (record->categorySectionSortOrder() != sectionOrder) record->setCategorySectionSortOrder(sectionOrder);
        // The section update answers through a block, so the record, the errors so far and the
        // completion are copied into it and stay valid however late it runs.
        NUVLearnAssetCategorySection::updateCategorySection(
            sectionTitle, sectionOrder, context,
            [record, errors, completion](const NUVLearnAssetCategorySection::Section& section,
                                         const Errors& sectionErrors) mutable {
                // Without a section the former link stays, and the completion still gets the
                // record, with the section's errors added.
                if (section && record->categorySection() != section) record->setCategorySection(section);
                errors.insert(errors.end(), sectionErrors.begin(), sectionErrors.end());
                if (completion) completion(record, errors);
            });
    });
}

// Makes sure the category exists and has its sort order, then links the asset. A null asset still
// creates the category and counts as success.
void NUVLearnAssetCategory::addCategory(std::int64_t categoryID, const Asset& asset, const Context& context,
                                        std::function<void()> success, FailureBlock failure) {
    if (!context) return;
    context->perform([categoryID, asset, context, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        auto found = categoriesWithID(context, categoryID, &error);
        if (!found) return reportCategoryFailure(failure, error);
        if (found->size() > 1) return reportCategoryFailure(failure, oneCategoryRuleError(categoryID));
        Category category = found->empty() ? nullptr : found->front();
        if (!category) {
            category = context->insert<Cat>(&error);
            if (!category) return reportCategoryFailure(failure, error);
            category->setPrincipalCategoryID(categoryID);
            // Only one ID is known here, so it fills both fields. An updateCategory that finds
            // this record later does not replace categoryID.
            category->setCategoryID(categoryID);
            category->setIsFavorite(false);
        }
        // Checked for existing records too, because updateCategory inserts categories without a
        // sort order.
        auto order = sortOrderForCategoryID(categoryID);
        if (category->categorySortOrder() != order) category->setCategorySortOrder(order);
        // The block is queued, so the asset may have been deleted before it runs; a deleted one is
        // not linked. hasAsset keeps an existing link from being added again.
        if (asset && !asset->isDeleted() && !hasAsset(category, asset)) category->metaData().add(asset);
        if (success) success();
    });
}

// Removes the link between asset and category; the category record itself stays, even when this
// was its last asset.
void NUVLearnAssetCategory::removeCategory(std::int64_t categoryID, const Asset& asset, const Context& context,
                                           std::function<void()> success, FailureBlock failure) {
    if (!context) return;
    context->perform([categoryID, asset, context, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        auto found = categoriesWithID(context, categoryID, &error);
        if (!found) return reportCategoryFailure(failure, error);
        if (found->size() > 1) return reportCategoryFailure(failure, oneCategoryRuleError(categoryID));
        // A missing category is no failure: there is no link to remove, and success is still
        // called. The link is cut from the asset's side, which holds the shorter list.
        if (found->size() == 1 && asset) asset->categories().remove(found->front());
        if (success) success();
    });
}

// Needs no context or fetch, as it walks the asset's own categories. It reports nothing, whether
// or not a link was found.
void NUVLearnAssetCategory::removeCategory(std::int64_t categoryID, const Asset& asset) {
    if (!asset) return;
    for (const auto& category : asset->categories().objects())
        if (category->principalCategoryID() == categoryID) asset->categories().remove(category);
}

// Cuts the link from the category's side and is stricter than removeCategory.
void NUVLearnAssetCategory::removeAsset(const Asset& asset, std::int64_t categoryID, const Context& context,
                                        std::function<void()> success, FailureBlock failure) {
    if (!context) return;
    context->perform([categoryID, asset, context, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        auto found = categoriesWithID(context, categoryID, &error);
        if (!found) return reportCategoryFailure(failure, error);
        // Exactly one record is required, so a missing category is a failure here, where
        // removeCategory calls success.
        if (found->size() != 1)
            return reportCategoryFailure(
                failure, NUVErrorAdditions::errorWithCode(9000, "There is no category found for principal category ID (" +
                                                                    std::to_string(categoryID) + ")"));
        if (asset) found->front()->metaData().remove(asset);
        if (success) success();
    });
}

// Finds the favourites by their flag, not by the special ID. addCategory inserts records with the
// flag off, so within these methods it is updateCategory, given an item with "favorite" set, that
// makes a category findable here.
NUVLearnAssetCategory::Category NUVLearnAssetCategory::categoryForFavoritesUsingManagedObjectContext(
    const Context& context, platform::Error* error) {
    // A null context, a failed fetch and an empty result all end in the same "not found" error;
    // the fetch's own error is not passed on.
    auto found = context ? context->fetch<Cat>(platform::Fetch<Cat>(Cat::isFavoriteKey == true)) : std::nullopt;
    if (found && !found->empty()) return found->front();
    if (error) *error = NUVErrorAdditions::errorWithCode(9000, "Favorite category not found");
    return nullptr;
}

void NUVLearnAssetCategory::addAssetToFavoriteCategory(const Asset& asset, const Context& context,
                                                       std::function<void()> success, FailureBlock failure) {
    platform::Error error;
    auto category = categoryForFavoritesUsingManagedObjectContext(context, &error);
    // The favourites category is never made here: without one, the asset is not linked and failure
    // is called.
    if (!category) return reportCategoryFailure(failure, error);
    // An asset that is already a favourite, or a null one, changes nothing and still ends in
    // success.
    if (asset && !hasAsset(category, asset)) category->metaData().add(asset);
    if (success) success();
}

void NUVLearnAssetCategory::removeAssetFromFavoriteCategory(const Asset& asset, const Context& context,
                                                            std::function<void()> success, FailureBlock failure) {
    platform::Error error;
    auto category = categoryForFavoritesUsingManagedObjectContext(context, &error);
    if (!category) return reportCategoryFailure(failure, error);
    // The asset is not checked for membership first, so success does not tell whether it had been
    // a favourite.
    if (asset) category->metaData().remove(asset);
    if (success) success();
}

}  // namespace zova
