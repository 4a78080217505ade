#pragma once
// A bounded look into a folder chosen outside the app (the learner's files, a demo folder): at
// most `limit` names are read, hidden ones (a leading ".") skipped, so a huge folder costs a
// bounded amount; the names read are sorted byte-wise. Nothing when the folder cannot be read.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DirectoryListing {
    std::vector<std::string> names;
    // The folder holds more than the names read.
    bool truncated = false;

    [[nodiscard]] static std::optional<DirectoryListing> read(const std::string& folder, std::size_t limit);
};

}  // namespace platform
