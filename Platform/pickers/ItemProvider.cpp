/*
 * Checks the type and copies the file on a global queue, then reports through the completion. What
 * the work needs is captured by value, so it can run after the provider itself is gone. Past the
 * check for an empty completion, each path calls it exactly once.
 */
#include "Platform/pickers/ItemProvider.hpp"

#include <filesystem>

#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

// name_ is cut from the member path_, because the parameter has already been moved from; this
// relies on path_ being declared before name_ in the class.
ItemProvider::ItemProvider(std::string path, ContentType type)
    : path_(std::move(path)), name_(std::filesystem::path(path_).filename().string()), type_(type) {}

bool ItemProvider::hasItemConformingToType(const ContentType& type) const { return type_.conforms(type); }

void ItemProvider::loadFileRepresentation(const ContentType& type, FileCompletion completion) const {
    DispatchQueue::global()->async([path = path_, name = name_, fits = type_.conforms(type), wanted = type.identifier(),
                                    completion = std::move(completion)] {
        if (!completion) return;
        if (!fits) {
            completion(std::nullopt, makeError(ErrorDomain, UnavailableType, "The item has no representation of the type " + wanted + "."));
            return;
        }
        auto& files = FileManager::defaultManager();
        // A fresh UUID folder for each load keeps two loads of the same file apart while the copy
        // keeps its original name.
        const std::string folder = AppContainer::temporaryPath() + "/" + FolderName + "/" + UUID().uuidString();
        const std::string copy = folder + "/" + name;
        Error failure;
        if (!files.createDirectory(folder, true, &failure) || !files.copyItem(path, copy, &failure)) {
            (void)files.removeItem(folder);
            Error error = makeError(ErrorDomain, CopyFailed, "The item's file could not be copied.");
            error.userInfo.set(Error::UnderlyingErrorKey, Value(failure.userInfo));
            completion(std::nullopt, error);
            return;
        }
        // A failure to set the permissions is ignored, and the copy is handed over anyway.
        std::error_code ignored;
        std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
        completion(URL::fileURL(copy), std::nullopt);
        (void)files.removeItem(folder);
    });
}

}  // namespace platform
