/*
 * Gives downloads their main-thread side: blocks and notifications go through the main queue, and
 * byte counts become a scaled share.
 */
#include "Zova/tasks/internal/DownloadBroadcast.hpp"

#include <memory>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVReachabilityController.hpp"

namespace zova::tasks {

void onMain(std::function<void()> block) { platform::DispatchQueue::main()->async(std::move(block)); }

void post(const char* name, platform::Dictionary userInfo) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, platform::Value(std::move(userInfo)));
}

void postOnMain(const char* name, platform::Dictionary userInfo) {
    // The block must be mutable: in a const one the captured dictionary could not be moved into
    // post and would be copied.
    onMain([name, userInfo = std::move(userInfo)]() mutable { post(name, std::move(userInfo)); });
}

std::int64_t connectionType() { return NUVReachabilityController::sharedController()->currentReachabilityStatus(); }

std::optional<float> transferShare(std::int64_t written, std::int64_t expected, float scale) {
    if (expected <= 0) return std::nullopt;
    // Both counts become float before the division, which as integers would give 0 until the end:
    // 50 of 200 at scale 0.8 gives 0.1.
    return static_cast<float>(written) / static_cast<float>(expected) * scale;
}

FolderForName packageFolderOf(std::string folder) {
    return [folder = std::move(folder)](const std::string&, platform::Error* refusal) -> std::optional<std::string> {
        if (platform::FileManager::defaultManager().createDirectory(folder, true, refusal)) return folder;
        return std::nullopt;
    };
}

void finishingProgress(float progress, std::function<void(float progress)> step, std::function<void()> done) {
    onMain([progress, step = std::move(step), done = std::move(done)]() mutable {
        if (progress >= 1.0f) return done();
        step(progress);
        // The next hop is queued only after step has returned, and step is moved away here, so it
        // has to be called first.
        finishingProgress(static_cast<float>(static_cast<double>(progress) + 0.005), std::move(step), std::move(done));
    });
}

}  // namespace zova::tasks
