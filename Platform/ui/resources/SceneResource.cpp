/*
 * Runs a registered builder the first time its scene is asked for, keeps the scene, and makes
 * controllers and segues from what the builder declared. registerScene() has to come before
 * named(). Each controller made here is told its scene and identifier, and performSegue() reads
 * both back from the source to find the segue's entry, so a source without a scene has no segues.
 */
#include "Platform/ui/resources/SceneResource.hpp"

#include <algorithm>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {
// The names in building form a stack of the builders now running, innermost last.
struct Scenes {
    std::map<std::string, SceneResource::Builder, std::less<>> builders;
    std::map<std::string, std::shared_ptr<SceneResource>, std::less<>> built;
    std::vector<std::string> building;
};
Scenes& scenes() {
    static auto* all = new Scenes();
    return *all;
}
}  // namespace

void SceneResource::registerScene(std::string name, Builder builder) {
    ui_detail::requireMainThread("SceneResource::registerScene");
    // Dropping the built scene makes the next named() run the new builder. This comes first
    // because the next line moves from name.
    scenes().built.erase(name);
    scenes().builders[std::move(name)] = std::move(builder);
}

std::shared_ptr<SceneResource> SceneResource::named(const std::string& name) {
    ui_detail::requireMainThread("SceneResource::named");
    auto& all = scenes();
    if (auto built = all.built.find(name); built != all.built.end()) return built->second;
    auto builder = all.builders.find(name);
    if (builder == all.builders.end()) {
        Log::error("ui", "no scene resource named " + name);
        return nullptr;
    }
    // If A's builder asks for B and B's asks for A, building holds A and B, so the second request
    // for A gets null instead of recursing without end.
    if (std::find(all.building.begin(), all.building.end(), name) != all.building.end()) {
        Log::error("ui", "scene resource " + name + " asked for itself while it is being built");
        return nullptr;
    }
    auto scene = std::make_shared<SceneResource>(name);
    // A copy, so that registering this name again from inside the builder does not replace the
    // running function.
    auto build = builder->second;
    all.building.push_back(name);
    // Pops the name even when the builder throws; otherwise the scene would count as being built
    // from then on.
    struct Built {
        std::vector<std::string>& building;
        ~Built() { building.pop_back(); }
    } built{all.building};
    build(*scene);
    // Stored only after the builder returns, so one that throws is run again on the next request.
    all.built[name] = scene;
    return scene;
}

void SceneResource::reset() {
    scenes().builders.clear();
    scenes().built.clear();
    scenes().building.clear();
}

void SceneResource::addController(std::string identifier, Factory factory) {
    factories_[std::move(identifier)] = std::move(factory);
}

void SceneResource::addSegue(std::string sourceIdentifier, std::string identifier, std::string destinationIdentifier,
                             Segue::Kind kind, bool fullScreen) {
    segues_[std::move(sourceIdentifier)][std::move(identifier)] = {std::move(destinationIdentifier), kind, fullScreen};
}

std::shared_ptr<ViewController> SceneResource::instantiateViewController(const std::string& identifier) {
    ui_detail::requireMainThread("SceneResource::instantiateViewController");
    auto found = factories_.find(identifier);
    auto controller = found == factories_.end() ? nullptr : found->second();
    if (!controller) {
        Log::error("ui", "scene " + name_ + " makes no controller with identifier " + identifier);
        return nullptr;
    }
    controller->setSceneOrigin(shared_from_this(), identifier);
    return controller;
}

std::shared_ptr<ViewController> SceneResource::instantiateInitialViewController() {
    if (initial_.empty()) {
        Log::error("ui", "scene " + name_ + " has no initial controller");
        return nullptr;
    }
    return instantiateViewController(initial_);
}

void SceneResource::performSegue(const std::shared_ptr<ViewController>& source, const std::string& identifier,
                                 const std::shared_ptr<Object>& sender) {
    // Held to the end of the call, since entry points into this scene's map.
    auto scene = source->sceneResource();
    const SegueEntry* entry = nullptr;
    if (scene)
        if (auto from = scene->segues_.find(source->sceneIdentifier()); from != scene->segues_.end())
            if (auto found = from->second.find(identifier); found != from->second.end()) entry = &found->second;
    if (!entry) {
        Log::error("ui", "no segue " + identifier + " from " + std::string(source->className()));
        return;
    }
    // Asked before the destination is made, so a refused segue creates no controller.
    if (!source->shouldPerformSegue(identifier, sender.get())) return;
    auto destination = scene->instantiateViewController(entry->destination);
    if (!destination) return;
    Segue segue(identifier, source, destination, entry->kind, entry->fullScreen);
    source->prepareForSegue(segue, sender.get());
    segue.perform();
}

}  // namespace platform
