/*
 * Keeps one NUVFeedbackCategories object as a keyed archive in a single file. Saving, loading and
 * deleting each ask for feedbackCategoriesFilePath at the time of the call, so they work on the
 * same file and nothing is held in memory between calls.
 */
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"

namespace zova {

bool NUVFeedbackCategoriesPersistentService::saveFeedbackCategories(const NUVFeedbackCategories& categories) {
    return platform::KeyedArchive::archiveRootObject(categories, feedbackCategoriesFilePath());
}

std::shared_ptr<NUVFeedbackCategories> NUVFeedbackCategoriesPersistentService::feedbackCategories() {
    return platform::KeyedArchive::unarchiveObjectOfClassWithFile<NUVFeedbackCategories>(feedbackCategoriesFilePath());
}

bool NUVFeedbackCategoriesPersistentService::deleteFeedbackCategoriesError(platform::Error* error) {
    return platform::FileManager::defaultManager().removeItem(feedbackCategoriesFilePath(), error);
}

}  // namespace zova
