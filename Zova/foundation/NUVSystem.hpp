#pragma once
// Facts about the app from its bundle information.

#include <optional>
#include <string>

namespace zova {

class NUVSystem {
public:
    static constexpr const char* BuildNumberKey = "NUVBuildNumber";

    static NUVSystem& sharedSystem();

    // The short version string.
    std::optional<std::string> version() const;
    std::optional<std::string> buildNumber() const;

private:
    NUVSystem() = default;
};

}  // namespace zova
