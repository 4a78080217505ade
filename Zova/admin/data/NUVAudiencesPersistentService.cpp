/*
 * Keeps the audiences as one keyed archive. Saving, reading and deleting all take their path from
 * audiencesFilePath, so they work on the same file, and no copy is held in memory: each read
 * decodes the file again.
 */
#include "Zova/admin/data/NUVAudiencesPersistentService.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/session/NUVAudiences.hpp"

namespace zova {

bool NUVAudiencesPersistentService::saveAudiences(const NUVAudiences& audiences) {
    return platform::KeyedArchive::archiveRootObject(audiences, audiencesFilePath());
}

std::shared_ptr<NUVAudiences> NUVAudiencesPersistentService::audiences() {
    return platform::KeyedArchive::unarchiveObjectOfClassWithFile<NUVAudiences>(audiencesFilePath());
}

bool NUVAudiencesPersistentService::deleteAudiencesError(platform::Error* error) {
    return platform::FileManager::defaultManager().removeItem(audiencesFilePath(), error);
}

}  // namespace zova
