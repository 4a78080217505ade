/*
 * Converts the learner's photo between an in-memory image and a PNG file at the learner's photo
 * path; without a path, saving and deleting fail with one shared error, while reading gives null.
 */
#include "Zova/archive/NUVProfilePhotoPersistentService.hpp"

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

namespace {

// Returns false so that a caller can set the error and leave in one statement.
bool noLearnerFolder(platform::Error* error) {
    if (error) *error = NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil.");
    return false;
}

}  // namespace

bool NUVProfilePhotoPersistentService::savePhoto(const platform::Image& image, platform::Error* error) {
    auto path = learnerPhotoFilePath();
    if (!path) return noLearnerFolder(error);
    auto png = image.pngData(error);
    // If encoding fails the write is never reached, so a photo stored earlier stays as it was.
    return png && platform::writeFileAtomically(*path, *png, error);
}

std::shared_ptr<platform::Image> NUVProfilePhotoPersistentService::learnerPhoto() {
    auto path = learnerPhotoFilePath();
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

bool NUVProfilePhotoPersistentService::deletePhotoError(platform::Error* error) {
    auto path = learnerPhotoFilePath();
    if (!path) return noLearnerFolder(error);
    return platform::FileManager::defaultManager().removeItem(*path, error);
}

}  // namespace zova
