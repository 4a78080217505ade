#pragma once
// The app's own folders. Everything the app keeps lives under one root:
//
//   <root>/Documents                       documentsPath()
//   <root>/Library/Caches                  cachesPath()
//   <root>/Library/Application Support     applicationSupportPath()
//   <root>/Library/Preferences             preferencesPath()      (user defaults)
//   <root>/tmp                             temporaryPath()
//   <root>/secure                          secureStorePath()      (secure store, kept on re-install)
//
// A re-install removes Documents, Library and tmp; the secure folder stays, as the platform's
// credential store outlives the app.

#include <string>

namespace platform {

class AppContainer {
public:
    // The root: the environment setting ZOVA_HOME, else $XDG_DATA_HOME/zova, else
    // ~/.local/share/zova. Read once, unless setRoot replaced it.
    static std::string root();
    // Points the whole process at another container (tests give each test its own) and makes the
    // user defaults read the new container's preferences. An empty path goes back to the
    // environment's root.
    static void setRoot(std::string path);

    // Each folder is created (with its parents) when asked for, so callers may write at once.
    static std::string documentsPath();
    static std::string cachesPath();
    static std::string applicationSupportPath();
    static std::string preferencesPath();
    static std::string temporaryPath();
    static std::string secureStorePath();
};

}  // namespace platform
