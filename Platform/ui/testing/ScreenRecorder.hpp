#pragma once
// Writes the picture and the text description of each screen the app passes into a folder, as
// the snapshot command writes a registered screen: "<number>-<name>.png" with "<number>-<name>.txt"
// beside it, numbered in the order they were passed. Off until a folder is set (the program sets
// the one in ZOVA_SCREENS_OUT at launch). A screen is passed when a window gets a new root view and
// when the toolkit shows a new screen in a window; it is written on the main queue's next turn, once
// laid out. Main thread only.

#include <memory>
#include <string>

namespace platform {

class Window;

class ScreenRecorder {
public:
    static constexpr const char* FolderSetting = "ZOVA_SCREENS_OUT";

    static ScreenRecorder& shared();
    // Empty: off. The folder is made when missing.
    void setFolder(std::string folder);
    const std::string& folder() const { return folder_; }
    bool isRecording() const { return !folder_.empty(); }
    // Reads the folder from the environment setting; whether it is now recording.
    bool startFromEnvironment();

    // `name` says what the screen is (a class name); the file names keep letters, digits, '.',
    // '-' and '_' of it.
    void screenPassed(const std::shared_ptr<Window>& window, const std::string& name);
    // Screens written so far.
    int written() const { return written_; }

private:
    ScreenRecorder() = default;
    std::string folder_;
    int passed_ = 0;
    int written_ = 0;
};

}  // namespace platform
