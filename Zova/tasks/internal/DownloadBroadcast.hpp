#pragma once
// What the two downloaders share around a transfer: broadcasts on the main thread, the share of
// the bytes written, the package folder made again when a reply arrives, and the finishing
// progress from 0.8 to 1.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Zova/tasks/internal/PackageTransfer.hpp"

namespace zova::tasks {

void onMain(std::function<void()> block);
// Posted at once (the caller is on the main thread), or from the main queue.
void post(const char* name, platform::Dictionary userInfo);
void postOnMain(const char* name, platform::Dictionary userInfo);

// The reachability status, as the failure texts carry it.
std::int64_t connectionType();

// written ÷ expected × scale; none while the bytes expected are unknown.
std::optional<float> transferShare(std::int64_t written, std::int64_t expected, float scale);

// The folder, made (with its parents) again when the reply arrives.
FolderForName packageFolderOf(std::string folder);

// From progress by 0.005 (single precision), one main-queue hop each: step(progress) while it is
// below 1 (41 posts from 0.8), then done().
void finishingProgress(float progress, std::function<void(float progress)> step, std::function<void()> done);

}  // namespace zova::tasks
