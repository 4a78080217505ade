#pragma once
// One folder as the document picker lists it: its subfolders (to browse into) and its files whose
// type, by name, conforms to one of the picker's types; hidden entries, links and files of other
// or unknown types are left out. At most Limit entries are read, so a huge folder costs a bounded
// amount (truncated then says so). Folders first, then files, each by name ignoring case.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/ContentType.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform::documents_detail {

struct DocumentFolderEntry {
    std::string name;
    bool isFolder = false;
    // Files only.
    std::optional<ContentType> type;
    std::uint64_t size = 0;
    Date modificationDate;
};

struct DocumentFolderListing {
    static constexpr std::size_t Limit = 2000;

    std::vector<DocumentFolderEntry> entries;
    bool truncated = false;
    // The folder could not be read (missing, not a folder, no permission).
    bool unreadable = false;

    static DocumentFolderListing read(const std::string& folder, const std::vector<ContentType>& types);
};

}  // namespace platform::documents_detail
