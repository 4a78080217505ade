#pragma once
// A scene resource registered in code under its name ("Main", "Discover" ...): the controllers it
// makes by identifier, its initial controller and its segues by source and identifier. named()
// builds a scene once and keeps it; each instantiate makes a fresh controller. An unknown name or
// identifier gives none and one log line, as does a scene that asks for itself while it is being
// built. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/ui/controllers/Segue.hpp"

namespace platform {

class Object;
class ViewController;

class SceneResource : public std::enable_shared_from_this<SceneResource> {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;
    using Builder = std::function<void(SceneResource&)>;

    static void registerScene(std::string name, Builder builder);
    // Built on first use.
    static std::shared_ptr<SceneResource> named(const std::string& name);
    // Forgets every registration and every built scene (tests).
    static void reset();

    explicit SceneResource(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // What a builder declares.
    void addController(std::string identifier, Factory factory);
    void setInitialIdentifier(std::string identifier) { initial_ = std::move(identifier); }
    void addSegue(std::string sourceIdentifier, std::string identifier, std::string destinationIdentifier,
                  Segue::Kind kind, bool fullScreen = false);

    std::shared_ptr<ViewController> instantiateViewController(const std::string& identifier);
    std::shared_ptr<ViewController> instantiateInitialViewController();

    // ViewController::performSegue's work.
    static void performSegue(const std::shared_ptr<ViewController>& source, const std::string& identifier,
                             const std::shared_ptr<Object>& sender);

private:
    struct SegueEntry {
        std::string destination;
        Segue::Kind kind;
        bool fullScreen;
    };
    std::string name_;
    std::string initial_;
    std::map<std::string, Factory, std::less<>> factories_;
    // By source identifier, then segue identifier.
    std::map<std::string, std::map<std::string, SegueEntry, std::less<>>, std::less<>> segues_;
};

}  // namespace platform
