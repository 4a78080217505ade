#pragma once

#include <cstdint>
#include <string>

namespace zova::detail {

// Extracts every entry of the ZIP archive into folder. All names are checked before anything is
// written: absolute names, "." and ".." components, empty components, links and other special
// entries, and a file that would land on the archive itself refuse the whole archive. Folders are
// entered without following links, so nothing is written through a link already in the folder.
// Writing stops when the bytes written would pass freeBytes. false with the reason in failure.
bool extractZipArchive(const std::string& archivePath, const std::string& folder, std::uint64_t freeBytes,
                       std::string& failure);

}  // namespace zova::detail
