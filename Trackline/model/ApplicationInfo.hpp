#pragma once
// Which application is recording: its name names its folder on disk and is the identity by which
// applications are compared. Immutable; kept across launches as a keyed archive.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace trackline {

class ApplicationInfo : public platform::Archivable {
public:
    // The name the class is archived under.
    static constexpr const char* ArchiveClassName = "ApplicationInfo";

    // An absent appName is the host bundle's name; an empty one stays empty.
    ApplicationInfo(std::optional<std::string> appName, std::string appId, std::string bizArea, std::string bizAreaId);

    // Nothing when "appId", "bizArea" or "bizAreaId" is missing or not a text.
    [[nodiscard]] static std::shared_ptr<ApplicationInfo> initWithCoder(const platform::KeyedUnarchiver& coder);
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    std::string archiveClassName() const override { return ArchiveClassName; }
    // Makes the class known to the keyed unarchiver; safe to call more than once.
    static void registerArchiveClass();

    const std::string& appName() const { return appName_; }
    const std::string& appId() const { return appId_; }
    const std::string& bizArea() const { return bizArea_; }
    const std::string& bizAreaId() const { return bizAreaId_; }

private:
    std::string appName_, appId_, bizArea_, bizAreaId_;
};

// Who the user is, as the host's authentication function gives it. Immutable.
class Authentication {
public:
    Authentication(std::string userId, std::string authenticationToken, std::optional<std::string> userLogOnTime)
        : userId_(std::move(userId)),
          authenticationToken_(std::move(authenticationToken)),
          userLogOnTime_(std::move(userLogOnTime)) {}

    const std::string& userId() const { return userId_; }
    const std::string& authenticationToken() const { return authenticationToken_; }
    // Kept for the host; nothing in the framework reads it.
    const std::optional<std::string>& userLogOnTime() const { return userLogOnTime_; }

private:
    std::string userId_, authenticationToken_;
    std::optional<std::string> userLogOnTime_;
};

}  // namespace trackline
