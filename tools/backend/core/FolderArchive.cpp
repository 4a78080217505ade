/*
 * Packs a folder into ZIP bytes held in a memory buffer, so no archive file touches the disk.
 * zip() takes its list from entryNames(), which keeps names and order the same in both, and reads
 * every file before it opens the archive. libzip does the actual writing in zip_close, so the
 * buffer can be read back only after that call.
 */
#include "tools/backend/core/FolderArchive.hpp"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace zova::backend {
namespace {

// 2026-01-05 09:00 UTC, the date the tenant's other packages carry.
constexpr std::time_t FolderArchiveTime = 1767603600;

std::string folderArchiveRead(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("folder archive: cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FolderArchiveSourceRelease {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

std::vector<std::string> FolderArchive::entryNames(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> names;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    if (error) throw std::runtime_error("folder archive: cannot read " + folder);
    for (const auto& entry : walk)
        if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).generic_string());
    // Directories are not listed, so a tree made only of empty folders ends here too.
    if (names.empty()) throw std::runtime_error("folder archive: no file in " + folder);
    // Directory iteration has no guaranteed order; without the sort the same files could give
    // different archives.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FolderArchive::zip(const std::string& folder) {
    const std::vector<std::string> names = entryNames(folder);
    // libzip gets pointers into these strings, not copies, so they must stay alive and unchanged
    // until zip_close has returned.
    std::vector<std::string> contents;
    contents.reserve(names.size());
    for (const auto& name : names) contents.push_back(folderArchiveRead(std::filesystem::path(folder) / name));

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, FolderArchiveSourceRelease> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) throw std::runtime_error("folder archive: no buffer");
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("folder archive: cannot open the buffer");
    zip_source_keep(buffer.get());  // the archive's close releases it once; we read it after
    for (std::size_t i = 0; i < names.size(); ++i) {
        zip_source_t* source = zip_source_buffer(archive, contents[i].data(), contents[i].size(), 0);
        // After a successful add the archive owns the source; after a failed one it is still ours
        // and is freed below. The -1 sends a source that could not be created down the same path.
        zip_int64_t index = source ? zip_file_add(archive, names[i].c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("folder archive: cannot add " + names[i]);
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), FolderArchiveTime, 0);
    }
    // A failed close leaves the archive open, so it has to be discarded here.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("folder archive: cannot write");
    }

    zip_stat_t stat;
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0)
        throw std::runtime_error("folder archive: cannot read the buffer");
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    // An error returns -1, which differs from the size as well, so this catches both errors and
    // short reads.
    if (read != static_cast<zip_int64_t>(bytes.size())) throw std::runtime_error("folder archive: short read");
    return bytes;
}

}  // namespace zova::backend
