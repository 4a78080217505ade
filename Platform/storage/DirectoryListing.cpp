/*
 * Reads a folder's visible names through a self-closing handle until the limit is reached, then
 * sorts what it kept.
 */
#include "Platform/storage/DirectoryListing.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace platform {

std::optional<DirectoryListing> DirectoryListing::read(const std::string& folder, std::size_t limit) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    DirectoryListing listing;
    while (const dirent* item = ::readdir(dir.get())) {
        std::string name = item->d_name;
        if (name.empty() || name.front() == '.') continue;
        // Tested before adding: with limit 2, two visible names leave truncated false, and a third
        // sets it without being kept.
        if (listing.names.size() == limit) {
            listing.truncated = true;
            break;
        }
        listing.names.push_back(std::move(name));
    }
    std::sort(listing.names.begin(), listing.names.end());
    return listing;
}

}  // namespace platform
