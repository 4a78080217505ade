/*
 * Keeps this process's engine in one slot behind one mutex. A request for the current engine fills
 * an empty slot by the setting, while asking for the chosen one fills it only when the setting
 * names the scripted engine. What fills the slot stays there, so a later change of the setting
 * counts only after the default is set to none.
 */
#include "Platform/media/engine/MediaEngine.hpp"

#include <cstdlib>
#include <mutex>

#include "Platform/media/gstreamer/GStreamerEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"

namespace platform {

namespace {

std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MediaEngine>& chosenEngine() {
    static std::shared_ptr<MediaEngine> engine;
    return engine;
}

}  // namespace

namespace {

bool settingSaysScripted() {
    const char* setting = std::getenv(MediaEngine::EngineSetting);
    // The match is exact: "Scripted" or an unset variable leads to GStreamer.
    return setting && std::string(setting) == "scripted";
}

}  // namespace

std::shared_ptr<MediaEngine> MediaEngine::current() {
    std::lock_guard lock(engineMutex());
    auto& engine = chosenEngine();
    if (!engine) {
        if (settingSaysScripted())
            engine = ScriptedEngine::make();
        else
            engine = GStreamerEngine::shared();
    }
    return engine;
}

std::shared_ptr<MediaEngine> MediaEngine::chosen() {
    std::lock_guard lock(engineMutex());
    auto& engine = chosenEngine();
    if (!engine && settingSaysScripted()) engine = ScriptedEngine::make();
    return engine;
}

void MediaEngine::setDefault(std::shared_ptr<MediaEngine> engine) {
    std::lock_guard lock(engineMutex());
    chosenEngine() = std::move(engine);
}

bool MediaEngine::loadsSchemeItself(const std::string& scheme) {
    return scheme == "file" || scheme == "http" || scheme == "https";
}

}  // namespace platform
