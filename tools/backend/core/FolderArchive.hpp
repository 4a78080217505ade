#pragma once
// A ZIP archive of a folder's files, made in memory, the same bytes every time for the same files:
// entries in path order, relative to the folder, with one fixed modification time. The demo
// tenant serves package folders through it, so their pages stay readable in the tree.

#include <string>
#include <vector>

namespace zova::backend {

class FolderArchive {
public:
    // Throws std::runtime_error when the folder cannot be read or holds no file.
    static std::string zip(const std::string& folder);
    // The entry names zip(folder) writes, in order.
    static std::vector<std::string> entryNames(const std::string& folder);
};

}  // namespace zova::backend
