#pragma once
// Turns the choice of a server stage into the upload URL, with the property list "Environment.plist"
// shipped beside the framework's shared library.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace trackline {

enum class Endpoint { dev = 0, uat = 1, prod = 2 };

// Nothing for a raw value other than 0, 1 or 2.
[[nodiscard]] std::optional<Endpoint> endpoint(std::int64_t rawValue);
// The key under which the property list names the stage's host: "dev", "uat", "prod".
std::string_view key(Endpoint endpoint);

class Environment {
public:
    // The text of an upload path that no endpoint has produced yet.
    static constexpr const char* NoPath = "no such path";
    static constexpr const char* UploadFilesPath =
        "/pmx/tracklineServer/businessareas/utilities/subjectareas/tracklineServer/proxy/tracklineUploadFiles";

    Environment() = default;
    virtual ~Environment() = default;

    [[nodiscard]] virtual std::optional<Endpoint> endpoint() const;
    // Every write, of a case or of none, reads the property list again and rebuilds the path.
    virtual void setEndpoint(std::optional<Endpoint> endpoint);
    virtual std::string uploadPath() const;
    // Stays until an endpoint update finds a host.
    virtual void setUploadPath(std::string path);

    // The property list's contents as last read.
    [[nodiscard]] std::optional<platform::Dictionary> environmentDict() const;

    // The folder searched for "Environment.plist": by default the one holding the framework's
    // shared library; a path given here replaces it (nothing goes back to the default).
    static void setResourceFolder(std::optional<std::string> folder);
    static std::string resourceFolder();

protected:
    void updateUploadPath();

private:
    mutable std::mutex mutex_;
    std::optional<platform::Dictionary> environmentDict_;
    std::optional<Endpoint> endpoint_;
    std::string uploadPath_ = NoPath;
};

}  // namespace trackline
