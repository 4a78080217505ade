#pragma once
// For tests: a fresh, empty app container in a new temporary folder, made the process's container
// for the object's lifetime and removed afterwards (the earlier container comes back).

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

class TemporaryContainer {
public:
    TemporaryContainer() : previous_(AppContainer::root()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zova-container-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary container at " + pattern);
        path_ = pattern;
        AppContainer::setRoot(path_);
    }
    ~TemporaryContainer() {
        AppContainer::setRoot(previous_);
        (void)FileManager::defaultManager().removeItem(path_);
    }
    TemporaryContainer(const TemporaryContainer&) = delete;
    TemporaryContainer& operator=(const TemporaryContainer&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string previous_;
    std::string path_;
};

}  // namespace platform
