/*
 * Turns a folder's names into the sorted rows the picker shows. It reads a bounded number of
 * names, looks up each one's attributes, keeps folders and regular files of a wanted type, and
 * sorts what remains. The limit applies before the filter, so a truncated listing can hold far
 * fewer entries than Limit.
 */
#include "Platform/documents/internal/DocumentFolderListing.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/storage/DirectoryListing.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform::documents_detail {

DocumentFolderListing DocumentFolderListing::read(const std::string& folder, const std::vector<ContentType>& types) {
    DocumentFolderListing listing;
    auto names = DirectoryListing::read(folder, Limit);
    if (!names) {
        listing.unreadable = true;
        return listing;
    }
    listing.truncated = names->truncated;
    for (const std::string& name : names->names) {
        auto attributes = FileManager::defaultManager().attributesOfItem(folder + "/" + name);
        // An entry whose attributes cannot be had, perhaps deleted since the names were read, is
        // skipped without failing the listing.
        if (!attributes) continue;
        DocumentFolderEntry entry{name, false, std::nullopt, attributes->size, attributes->modificationDate};
        if (attributes->type == FileAttributes::Type::Directory) {
            entry.isFolder = true;
            entry.size = 0;
        } else if (attributes->type == FileAttributes::Type::Regular) {
            entry.type = ContentType::forFileName(name);
            if (!entry.type) continue;
            const bool wanted = std::any_of(types.begin(), types.end(), [&](const ContentType& t) { return entry.type->conforms(t); });
            if (!wanted) continue;
        } else {
            continue;
        }
        listing.entries.push_back(std::move(entry));
    }
    std::sort(listing.entries.begin(), listing.entries.end(), [](const DocumentFolderEntry& a, const DocumentFolderEntry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        const int order = Text::localizedCaseInsensitiveCompare(a.name, b.name);
        // Names that compare equal without case fall back to byte order, so "A.pdf" comes before
        // "a.pdf" on every read.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return listing;
}

}  // namespace platform::documents_detail
