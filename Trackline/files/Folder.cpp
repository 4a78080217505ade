/*
 * Lists a folder's files newest first and moves or deletes single files. The listing functions for
 * names, archives and logs filter the result of sortedFiles(), so they share its order and its way
 * of leaving out hidden entries. A folder that cannot be read gives an empty list, the same as an
 * empty folder. Moving and deleting report failure by printing it and returning false, without
 * throwing.
 */
#include "Trackline/files/Folder.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "Platform/storage/FileManager.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline::Folder {

namespace {

// The birth time where the file system keeps it, else the modification time; the lowest value
// when the attributes cannot be read.
double creationDate(const std::string& path) {
    const auto attributes = platform::FileManager::defaultManager().attributesOfItem(path);
    // A file that vanishes between the listing and this call therefore sorts last instead of
    // ending the listing.
    if (!attributes) return std::numeric_limits<double>::lowest();
    return attributes->creationDate.value_or(attributes->modificationDate).timeIntervalSince1970;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> sortedFiles(const std::string& folder) {
    const auto names = platform::FileManager::defaultManager().contentsOfDirectory(folder);
    if (!names) return {};
    std::vector<std::pair<double, std::string>> dated;
    for (const auto& name : *names) {
        if (name.starts_with('.')) continue;  // hidden entries are not listed
        auto path = folder + "/" + name;
        // The path is moved from only inside emplace_back, after both arguments are evaluated, so
        // creationDate() still sees the full text.
        dated.emplace_back(creationDate(path), std::move(path));
    }
    // Files with equal dates keep the order in which the directory listing gave them.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> paths;
    paths.reserve(dated.size());
    for (auto& entry : dated) paths.push_back(std::move(entry.second));
    return paths;
}

std::vector<std::string> fileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& path : sortedFiles(folder)) {
        auto name = lastComponent(path);
        if (!name.starts_with('.')) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> zipFiles(const std::string& folder) {
    auto paths = sortedFiles(folder);
    std::erase_if(paths, [](const std::string& path) { return !path.ends_with(".zip"); });
    return paths;
}

// Empty files are left out, so a log file without records is never packed; one whose attributes
// cannot be read is skipped too.
std::vector<std::string> logFiles(const std::string& folder) {
    auto paths = sortedFiles(folder);
    const auto& files = platform::FileManager::defaultManager();
    std::erase_if(paths, [&](const std::string& path) {
        if (!path.ends_with(".log")) return true;
        const auto attributes = files.attributesOfItem(path);
        return !attributes || attributes->size == 0;
    });
    return paths;
}

// Replaces whatever has the same name in the destination. An existing target is removed first, and
// if that fails the move is not tried and the source stays where it is.
bool moveFile(const std::string& folder, const std::string& name, const std::string& destination) {
    const auto& files = platform::FileManager::defaultManager();
    const auto target = destination + "/" + name;
    platform::Error error;
    struct stat status {};
    const bool occupied = ::lstat(target.c_str(), &status) == 0;
    if ((!occupied || files.removeItem(target, &error)) && files.moveItem(folder + "/" + name, target, &error))
        return true;
    Console::print("Failed to move a file: " + error.localizedDescription());
    return false;
}

bool deleteFile(const std::string& path) {
    platform::Error error;
    if (platform::FileManager::defaultManager().removeItem(path, &error)) return true;
    Console::print("Failed to delete a file: " + error.localizedDescription());
    return false;
}

}  // namespace trackline::Folder
