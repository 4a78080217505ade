#pragma once
// Helpers of the log-file, recorder and upload tests: a private container with one
// application's folders, file helpers, an independent ZIP reader and a reader of multipart
// bodies.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/model/ApplicationInfo.hpp"

namespace trackline::test {

namespace fs = std::filesystem;

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, std::string_view text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// The folder's entry names, sorted, hidden ones too.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline double birthTime(const std::string& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &status) != 0) return 0;
    const auto& stamp = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
    return static_cast<double>(stamp.tv_sec) + static_cast<double>(stamp.tv_nsec) / 1e9;
}

// Makes the file again until its creation date lies after `after`'s: file times advance with
// the kernel's tick, so files made in a row may share one.
inline void writeNewer(const std::string& path, std::string_view text, const std::string& after) {
    const double earlier = birthTime(after);
    do {
        fs::remove(path);
        writeText(path, text);
    } while (birthTime(path) <= earlier);
}

// Writes the files in order, each created after the one before: the last is the newest.
inline void writeInOrder(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string previous;
    for (const auto& [path, text] : files) {
        if (previous.empty())
            writeText(path, text);
        else
            writeNewer(path, text, previous);
        previous = path;
    }
}

// The records of a log file's text: the pieces between "jsonsplit"s, the empty one after the
// last dropped.
inline std::vector<std::string> recordsOf(std::string_view text) {
    std::vector<std::string> records;
    std::size_t from = 0;
    for (auto at = text.find("jsonsplit"); at != std::string_view::npos; at = text.find("jsonsplit", from)) {
        records.emplace_back(text.substr(from, at - from));
        from = at + 9;
    }
    if (from < text.size()) records.emplace_back(text.substr(from));
    return records;
}

struct ZipEntry {
    std::string name;
    std::string bytes;
    std::uint16_t method = 0;
};

// The entries in archive order, as an independent implementation reads them (checksums
// compared); nothing when it cannot read the archive.
inline std::optional<std::vector<ZipEntry>> readZip(const void* data, std::size_t size) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source) return std::nullopt;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    bool ok = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0) && ok; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        ZipEntry entry{stat.name, std::string(stat.size, '\0'), stat.comp_method};
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        ok = file && zip_fread(file, entry.bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
        char extra;
        ok = ok && zip_fread(file, &extra, 1) == 0;  // reading to the end compares the checksum
        if (file) zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    if (!ok) return std::nullopt;
    return entries;
}

inline std::optional<std::vector<ZipEntry>> readZipFile(const std::string& path) {
    const auto bytes = readText(path);
    if (bytes.empty()) return std::nullopt;
    return readZip(bytes.data(), bytes.size());
}

// One part of a multipart/form-data body.
struct FormPart {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string header(std::string_view name) const {
        for (const auto& [key, value] : headers)
            if (key == name) return value;
        return {};
    }
    // The name="..." of its Content-Disposition.
    std::string name() const {
        const auto disposition = header("Content-Disposition");
        const auto at = disposition.find("name=\"");
        if (at == std::string::npos) return {};
        return disposition.substr(at + 6, disposition.find('"', at + 6) - at - 6);
    }
};

// The parts of a body, or nothing when it is not laid out with that boundary.
inline std::optional<std::vector<FormPart>> parseMultipart(const std::string& body, const std::string& boundary) {
    const std::string opening = "--" + boundary + "\r\n";
    const std::string separator = "\r\n--" + boundary;
    if (!body.starts_with(opening)) return std::nullopt;
    std::vector<FormPart> parts;
    std::size_t at = opening.size();
    for (;;) {
        const auto headerEnd = body.find("\r\n\r\n", at);
        if (headerEnd == std::string::npos) return std::nullopt;
        FormPart part;
        for (std::size_t line = at; line < headerEnd;) {
            const auto end = std::min(body.find("\r\n", line), headerEnd);
            const auto text = body.substr(line, end - line);
            const auto colon = text.find(": ");
            if (colon == std::string::npos) return std::nullopt;
            part.headers.emplace_back(text.substr(0, colon), text.substr(colon + 2));
            line = end + 2;
        }
        const auto bodyStart = headerEnd + 4;
        const auto next = body.find(separator, bodyStart);
        if (next == std::string::npos) return std::nullopt;
        part.body = body.substr(bodyStart, next - bodyStart);
        parts.push_back(std::move(part));
        at = next + separator.size();
        if (body.compare(at, 2, "--") == 0) return parts;
        if (body.compare(at, 2, "\r\n") != 0) return std::nullopt;
        at += 2;
    }
}

// A fresh container (user defaults included) and the folders of one application in it.
class LogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::standard().reload();
        info_ = std::make_shared<ApplicationInfo>("TestApp", "app-1", "area", "7");
        folder_ = std::make_shared<AppFolder>(info_);
    }
    void TearDown() override { platform::UserDefaults::standard().reload(); }

    const std::string& events() const { return folder_->eventsFolder(); }
    const std::string& upload() const { return folder_->uploadFolder(); }
    const std::string& backup() const { return folder_->backupFolder(); }

    platform::TemporaryContainer container_;
    std::shared_ptr<const ApplicationInfo> info_;
    std::shared_ptr<AppFolder> folder_;
};

}  // namespace trackline::test
