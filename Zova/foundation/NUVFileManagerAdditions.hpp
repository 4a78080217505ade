#pragma once

#include <string>

namespace platform {
class FileManager;
}

namespace zova {

struct NUVFileManagerAdditions {
    // Creates the folder and its missing parents; an existing folder counts as success. Calls on
    // one file manager create their folders one at a time.
    [[nodiscard]] static bool createPath(const platform::FileManager& fileManager, const std::string& path);
};

}  // namespace zova
