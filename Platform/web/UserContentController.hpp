#pragma once
// The user scripts and message channels of the web views made with it. It keeps each channel's
// handler strongly until removeMessageHandler or until the controller goes, so a handler that
// holds its own delegate should hold it weakly. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/web/ScriptMessage.hpp"
#include "Platform/web/UserScript.hpp"

namespace platform {

class UserContentController : public std::enable_shared_from_this<UserContentController> {
public:
    struct Channel {
        std::string name;
        ScriptMessageHandler handler;
        MessageScope scope = MessageScope::MainFrameOnly;
    };

    static std::shared_ptr<UserContentController> make();

    void addUserScript(UserScript script);
    void removeAllUserScripts();
    // In the order added.
    const std::vector<UserScript>& userScripts() const { return scripts_; }

    // A channel added twice aborts in the dev build; elsewhere the second is ignored and logged.
    void addMessageHandler(std::string channel, ScriptMessageHandler handler,
                           MessageScope scope = MessageScope::MainFrameOnly);
    void removeMessageHandler(const std::string& channel);
    const std::vector<Channel>& channels() const { return channels_; }
    const Channel* channel(const std::string& name) const;

    // Told after each change of scripts or channels, until the token goes.
    [[nodiscard]] ObservationToken observeChanges(std::function<void()> observer);

private:
    UserContentController() = default;
    void changed();

    std::vector<UserScript> scripts_;
    std::vector<Channel> channels_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observers_;
    std::uint64_t nextObserver_ = 1;
};

}  // namespace platform
