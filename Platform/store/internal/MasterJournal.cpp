/*
 * Deletes master journals that no rollback journal of the given databases names. A first pass
 * reads the name at the end of each journal, and a second lists each database's folder and removes
 * the unnamed matches. Both passes skip what they can't open or read.
 */
#include "Platform/store/internal/MasterJournal.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

namespace platform::detail {

namespace {

// The closing record of a journal that belongs to a multi-file commit: the name, its length and
// checksum as 4-byte big-endian numbers, then these 8 bytes.
constexpr std::array<unsigned char, 8> JournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::uint32_t LongestName = 4096;

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

}  // namespace

std::string masterJournalNamedBy(const std::string& journalPath) {
    std::ifstream in(journalPath, std::ios::binary | std::ios::ate);
    if (!in) return "";
    std::streamoff size = in.tellg();
    // The fixed tail is 16 bytes: length at 0, checksum at 4, magic at 8.
    if (size < 16) return "";
    std::array<unsigned char, 16> tail{};
    in.seekg(size - 16);
    if (!in.read(reinterpret_cast<char*>(tail.data()), 16)) return "";
    if (!std::equal(JournalMagic.begin(), JournalMagic.end(), tail.begin() + 8)) return "";
    std::uint32_t length = bigEndian(tail.data());
    // The name must fit before the tail: in a 40-byte journal a length of 20 puts it at bytes 4 to
    // 23, while 25 is refused.
    if (length == 0 || length > LongestName || length > size - 16) return "";
    std::string name(length, '\0');
    in.seekg(size - 16 - length);
    if (!in.read(name.data(), length)) return "";
    while (!name.empty() && name.back() == '\0') name.pop_back();
    return name;
}

void removeOrphanMasterJournals(const std::vector<std::string>& databasePaths) {
    namespace fs = std::filesystem;
    std::set<std::string> named;
    for (const std::string& path : databasePaths) {
        std::string name = masterJournalNamedBy(path + "-journal");
        // Only the file name is kept, so differently spelled folder paths still match.
        if (!name.empty()) named.insert(fs::path(name).filename().string());
    }
    // Starts once all names are gathered, since one database's journal may name a master journal
    // beside another.
    for (const std::string& path : databasePaths) {
        fs::path database(path);
        std::string prefix = database.filename().string() + "-mj";
        std::error_code ec;
        fs::path folder = database.has_parent_path() ? database.parent_path() : fs::path(".");
        // Collected first and removed after the listing, so the folder doesn't change under the
        // iterator.
        std::vector<fs::path> orphans;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string file = it->path().filename().string();
            if (file.rfind(prefix, 0) == 0 && !named.count(file)) orphans.push_back(it->path());
        }
        for (const fs::path& orphan : orphans) fs::remove(orphan, ec);
    }
}

}  // namespace platform::detail
