#pragma once
// The log-file writer of one application. Records go to the current log file in Events; an upload
// trigger finishes it into Upload under the same name; the upload pass packs Upload's files into
// one stored archive in Backup; an archive whose upload did not go through is unpacked back.
//
// Names are a time stamp "dd-MM-yyyy'T'HH-mm-ss-SSS" (device time zone) and ".log" or ".zip",
// each new one unique across Events, Upload and Backup: a stamp that is taken moves on by 1 ms.
// An archive is written as "<stamp>.zip.part" and renamed when complete, so a packing cut short
// never looks like an archive; its files are still in Upload.
//
// Not thread-safe: the recorder uses a writer on its queue only. Files and folders made here are
// the user's alone (0600 / 0700).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Trackline/files/StorageMonitor.hpp"

namespace trackline {

class AppFolder;
class UploadConfiguration;

class FileHandler {
public:
    using Trigger = std::function<void()>;
    // Whether the archive of that file name is being uploaded right now.
    using UnderWay = std::function<bool(const std::string& archiveName)>;

    // Makes the folders, removes unfinished archives, unpacks every archive of Backup into
    // Upload (except those under way: their answer decides) and trims Upload. For the current
    // application it then continues the newest log file of Events (cut back to its last complete
    // record) or creates a new empty one.
    FileHandler(std::shared_ptr<UploadConfiguration> configuration, std::shared_ptr<AppFolder> appFolder,
                bool isCurrentApplication, UnderWay underWay = {});
    ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    const std::shared_ptr<UploadConfiguration>& configuration() const { return configuration_; }
    const std::shared_ptr<AppFolder>& appFolder() const { return appFolder_; }
    const StorageMonitor& storageMonitor() const { return storageMonitor_; }
    // None for a writer made for an earlier application, which writes nothing.
    const std::optional<std::string>& currentLogFileName() const { return currentLogFileName_; }
    std::string currentLogFileURL() const;
    // The path of a new archive in Backup; nothing is made there.
    std::string newBackupArchiveURL();
    // Complete records the continued log file held when this writer was made.
    std::int64_t continuedRecords() const { return continuedRecords_; }

    // Called when a write reaches the file-size limit (every write while the facade ignores it).
    void setTriggerUpload(Trigger trigger) { triggerUpload_ = std::move(trigger); }

    // Appends the record of one formatted event (its custom data unwrapped, then "jsonsplit").
    void write(std::string_view eventText);
    // Closes the file, moves it to Upload and chooses the next name; the next write creates it.
    void startNewLogFile();
    void closeFileHandle();

    // Packs Upload's non-empty log files, newest first, into one new archive in Backup and
    // removes them; on failure every file stays.
    void zipFilesForUpload();
    // Unpacks the archive into Upload and deletes it, then deletes those of the named files that
    // were entries of it. Only plain files with one-component names are taken, each checked
    // against its CRC-32; a file already in Upload with the entry's size and checksum counts as
    // restored. On failure the archive stays and the files this call wrote are removed.
    void restoreFiles(const std::string& archive, const std::vector<std::string>& removing);
    // Removes Events, Upload and Backup and makes them again at once; the next write starts the
    // current log file anew.
    void removeAllFolders();
    // Moves every log file left in Events to Upload (cut back to complete records): for an
    // application that was current when the process last stopped and is not any more.
    void finishLeftoverLogFiles();

    // A moment as log-file and archive names carry it.
    static std::string timeStamp(platform::Date date);
    // The moment a time stamp of that form stands for; nothing for any other text.
    [[nodiscard]] static std::optional<platform::Date> timeStampDate(std::string_view stamp);

private:
    void createLogFileIfNeeded();
    bool createLogFile(const std::string& path);
    bool openHandle();
    std::string newTimeStamp();
    bool isStampTaken(const std::string& stamp) const;
    void restoreBackups();
    void trimUploadFolder();
    void zipFiles(const std::vector<std::string>& files, const std::string& archive);
    void removeZippedFile(const std::string& path);
    void removeUnfinishedArchives();

    std::shared_ptr<UploadConfiguration> configuration_;
    std::shared_ptr<AppFolder> appFolder_;
    std::optional<std::string> currentLogFileName_;
    int fileHandle_ = -1;
    std::uint64_t fileSize_ = 0;  // of the open file: only this writer appends to it
    Trigger triggerUpload_;
    UnderWay underWay_;
    StorageMonitor storageMonitor_;
    std::int64_t continuedRecords_ = 0;
};

}  // namespace trackline
