#pragma once
// Where the upload manager keeps its copy of each file: MediaUpload/<link>/<file UUID>/ in the
// signed-in learner's data folder, the folder text formed as a URL path (a blank stands as %20 in
// the names on disk).

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace zova::UploadFolders {

// A file UUID may name a folder only as one plain segment: no "/", no "." or "..", no NUL or
// other control character, at most 255 bytes. The empty text is the link's folder itself.
[[nodiscard]] bool isSafeSegment(const std::string& fileUUID);
// The folder as escaped path text; none without a data folder or for an unsafe UUID.
[[nodiscard]] std::optional<std::string> uploadFolderPath(std::int64_t uploadLinkID, const std::string& fileUUID);
// The copy folder of a file: never the link's folder itself (none for the empty UUID).
[[nodiscard]] std::optional<std::string> copyFolderPath(std::int64_t uploadLinkID, const std::string& fileUUID);
// Copies a regular file to a new file `to`, 0600 from the start, inside the kernel where it can
// (no bounce through a buffer of ours); false with the error when it could not, leaving no file.
bool copyFile(const std::string& from, const std::string& to, platform::Error* error);
// Removes the copy folder of a file (never the link's folder itself); false when nothing was there.
bool removeCopyFolder(std::int64_t uploadLinkID, const std::string& fileUUID);

}  // namespace zova::UploadFolders
