#pragma once
// The toolkit's classes by name, each with its parent, up to the root "Object". The toolkit's own
// classes (and the names later parts of it reserve) are there from the start; app classes register
// under their own names, bare ("NUVAppRootViewController") or module-qualified
// ("Zova.RootSplitViewControllerTavix"). A class's object answers `className()` with the same name.
// Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ClassRegistry {
public:
    static constexpr const char* RootClassName = "Object";

    static ClassRegistry& shared();

    // Adds or replaces `name`, whose parent must already be registered (aborts otherwise: a chain
    // that does not reach the root is a programming error).
    void registerClass(std::string name, std::string_view parent);
    bool contains(std::string_view name) const;
    // Nothing for the root and for names not registered.
    std::optional<std::string> parentOf(std::string_view name) const;
    // The name, its parent, ... up to "Object"; just the name when it is not registered.
    std::vector<std::string> chain(std::string_view name) const;
    bool isKindOf(std::string_view name, std::string_view ancestor) const;
    // The toolkit's classes only again (tests).
    void reset();

    // The name without its module: "RootSplitViewControllerTavix" for
    // "Zova.RootSplitViewControllerTavix".
    static std::string_view bareName(std::string_view name);

    ~ClassRegistry();

private:
    ClassRegistry();
    struct State;
    State* state_;
};

}  // namespace platform
