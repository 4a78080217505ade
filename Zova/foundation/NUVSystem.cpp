#include "Zova/foundation/NUVSystem.hpp"

#include "Platform/storage/Bundle.hpp"

namespace zova {

NUVSystem& NUVSystem::sharedSystem() {
    static NUVSystem system;
    return system;
}

std::optional<std::string> NUVSystem::version() const {
    return platform::Bundle::main()->shortVersionString();
}

std::optional<std::string> NUVSystem::buildNumber() const {
    return platform::Bundle::main()->infoDictionary()[BuildNumberKey].textValue();
}

}  // namespace zova
