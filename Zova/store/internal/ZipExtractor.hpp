#pragma once

#include <cstdint>
#include <string>

namespace zova::detail {

// Extracts every entry of the ZIP archive into folder. All names are checked before anything is
// written: absolute names, "." and ".." components, empty components, links and other special
// entries, a name that is both a file and a folder, and a file that would land on the archive
// itself refuse the whole archive; so do entries that together declare more than limitBytes, or
// more than freeBytes. Folders are entered without following links, so nothing is written
// through a link already in the folder. An entry that holds more or fewer bytes than it declares
// is damaged. Files are written aside and put in place only once every entry is out, so a failure
// leaves the folder as it was: what was written and the folders made are removed, files of an
// earlier unpack stay. New files are 0600, new folders 0700. false with the reason in failure.
[[nodiscard]] bool extractZipArchive(const std::string& archivePath, const std::string& folder, std::uint64_t freeBytes,
                       std::uint64_t limitBytes, std::string& failure);

}  // namespace zova::detail
