#include "Zova/session/NUVLearnerProgram.hpp"

namespace zova {

namespace {

std::optional<platform::Value> valueOf(const platform::Dictionary& dictionary, const char* key) {
    const platform::Value* value = dictionary.find(key);
    if (!value) return std::nullopt;
    return *value;
}

}  // namespace

std::optional<platform::Value> NUVLearnerProgram::programID() const {
    return valueOf(programInfo, "programID");
}

std::optional<platform::Value> NUVLearnerProgram::levelID() const {
    return valueOf(currentLevelInfo, "levelID");
}

}  // namespace zova
