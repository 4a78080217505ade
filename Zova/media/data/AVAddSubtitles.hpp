#pragma once
// Rewrites a movie as a new MP4 with one subtitle track added per reader, nothing re-encoded:
// every source track passes through sample by sample, the subtitle tracks come from the readers'
// timed-text samples, the source's alternate groups and track associations are rebuilt (the new
// tracks join the source's subtitle group, or form one of their own with no default), and the
// progress goes out as a notification on the calling thread.
//
// writeSubtitles blocks its caller until the file is written or given up; each input is fed on
// its own serial queue. It may be called on the main thread (it keeps the main queue running
// while it waits) or on any other. A copy during which no sample is appended for
// StalledCopySeconds, and a finish that takes as long, are given up. Whatever fails, nothing is
// left at the output path and the answer is false.

#include <memory>
#include <string>
#include <vector>

namespace zova {

class SubtitlesTextReader;

class AVAddSubtitles {
public:
    // User info {"progress": percent as a real, 0-100}, no sender.
    static constexpr const char* ProgressNotification = "kSubtitleProgressNotifcation";
    static constexpr const char* ProgressKey = "progress";
    static constexpr double StalledCopySeconds = 120;

    AVAddSubtitles() = delete;

    // Paths may start with "~". True once the file at outputPath is complete.
    static bool writeSubtitles(const std::string& inputPath, const std::string& outputPath,
                               const std::vector<std::shared_ptr<SubtitlesTextReader>>& subtitleReaders);
    static void updateProgress(float percent);
};

}  // namespace zova
