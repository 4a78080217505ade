#pragma once
// The framework's place on disk: "<application support>/Trackline", one folder per application
// named by its appName, and in each the working folders "Events" (the current log file),
// "Upload" (finished log files) and "Backup" (archives waiting for upload).
//
// What is made here is the user's alone (folders 0700). An appName that is not one plain path
// component (empty, ".", "..", or holding "/" or a zero byte) names no folder: nothing is made or
// removed for it, so no name can reach the root or anything above it.

#include <memory>
#include <string>
#include <string_view>

#include "Trackline/model/Size.hpp"

namespace trackline {

class ApplicationInfo;

class AppFolder {
public:
    // Paths are fixed here: the root follows the container the process uses at this moment.
    explicit AppFolder(std::shared_ptr<const ApplicationInfo> appInfo);

    const std::shared_ptr<const ApplicationInfo>& appInfo() const { return appInfo_; }
    const std::string& appName() const;

    // "<application support>/Trackline" of the current container.
    static std::string rootFolder();
    static bool isSafeName(std::string_view appName);
    bool hasSafeName() const { return safe_; }

    const std::string& applicationFolder() const { return application_; }
    const std::string& eventsFolder() const { return events_; }
    const std::string& uploadFolder() const { return upload_; }
    const std::string& backupFolder() const { return backup_; }

    // Makes whichever of the root, the application folder and its working folders are missing;
    // anything already at one of those paths, file or folder, stays. Failures are silent.
    void createFolders() const;
    // Removes the application folder with everything in it; silent.
    void deleteAppFolder() const;

    // Bytes of the item itself; 0 when its attributes cannot be read.
    static float fileSize(const std::string& path);
    // The size attributes of everything below the folder (sub-folders' own sizes too), in the
    // unit; 0 when it cannot be listed.
    static float folderSize(const std::string& path, Size unit);

private:
    std::shared_ptr<const ApplicationInfo> appInfo_;
    bool safe_;
    std::string root_, application_, events_, upload_, backup_;
};

// A size unit's byte count as the limits and sums of the log files hold it.
float byteCount(Size size);

}  // namespace trackline
