/*
 * Writes the screens an app shows into a folder, a picture and its text for each. Setting a folder
 * switches it on and restarts both counts. A passed screen gets its number and path at once, while
 * the writing waits for a block on the main queue that counts only successful writes.
 */
#include "Platform/ui/testing/ScreenRecorder.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

ScreenRecorder& ScreenRecorder::shared() {
    static auto* recorder = new ScreenRecorder();
    return *recorder;
}

void ScreenRecorder::setFolder(std::string folder) {
    ui_detail::requireMainThread("ScreenRecorder::setFolder");
    folder_ = std::move(folder);
    passed_ = written_ = 0;
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
    }
}

bool ScreenRecorder::startFromEnvironment() {
    const char* folder = std::getenv(FolderSetting);
    if (folder && *folder) setFolder(folder);
    return isRecording();
}

void ScreenRecorder::screenPassed(const std::shared_ptr<Window>& window, const std::string& name) {
    ui_detail::requireMainThread("ScreenRecorder::screenPassed");
    if (!isRecording() || !window) return;
    std::string safe;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_') safe += c;
    char number[16];
    // The number is used up even if nothing gets written later, so gaps can appear; the seventh
    // screen passed starts with "007".
    std::snprintf(number, sizeof number, "%03d", ++passed_);
    std::string path = folder_ + "/" + number + "-" + (safe.empty() ? "screen" : safe) + ".png";
    // The block holds the window weakly, so a window gone by then is skipped, and so is one queued
    // under another folder.
    std::weak_ptr<Window> weak = window;
    DispatchQueue::main()->async([weak, path, folder = folder_] {
        auto& recorder = shared();
        auto shown = weak.lock();
        if (!shown || recorder.folder_ != folder) return;
        if (ScreenCatalogue::writeWindow(*shown, 0, path)) ++recorder.written_;
    });
}

}  // namespace platform
