/*
 * Keeps a process-wide map from layout name to builder function and runs a builder whenever its
 * layout is loaded. load() looks the name up, runs the builder on a LayoutBuilder made for the
 * owner and returns what finish() gives; loadContents() goes through load() with the view's bare
 * class name. One counter shared by every load bounds how deep loads nest.
 */
#include "Platform/ui/resources/LayoutResource.hpp"

#include <map>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {
// Layouts may load layouts (a view with its own); deeper than this is a loop.
constexpr int maximumLoadDepth = 16;
int loadDepth = 0;

// The destructor takes the count back even when a builder throws, so a failed load uses up no
// depth.
struct NestedLoad {
    NestedLoad() { ++loadDepth; }
    ~NestedLoad() { --loadDepth; }
    NestedLoad(const NestedLoad&) = delete;
    NestedLoad& operator=(const NestedLoad&) = delete;
};

std::map<std::string, LayoutResource::Builder, std::less<>>& layouts() {
    static auto* registered = new std::map<std::string, LayoutResource::Builder, std::less<>>();
    return *registered;
}
}  // namespace

void LayoutResource::registerLayout(std::string name, Builder builder) {
    ui_detail::requireMainThread("LayoutResource::registerLayout");
    layouts()[std::move(name)] = std::move(builder);
}

bool LayoutResource::exists(const std::string& name) { return layouts().contains(name); }

std::vector<std::shared_ptr<Object>> LayoutResource::load(const std::string& name, const std::shared_ptr<Object>& owner) {
    ui_detail::requireMainThread("LayoutResource::load");
    auto found = layouts().find(name);
    if (found == layouts().end()) {
        Log::error("ui", "no layout resource named " + name);
        return {};
    }
    // With 16 builders already running, the next load is refused before its own starts.
    if (loadDepth >= maximumLoadDepth) {
        Log::error("ui", "layout " + name + " not loaded: layouts nested " + std::to_string(maximumLoadDepth) + " deep");
        return {};
    }
    // Copied because registering the same name again would replace the function while it runs.
    auto builder = found->second;  // a builder may register layouts
    LayoutBuilder build(name, owner);
    {
        NestedLoad nested;
        builder(build);
    }
    return build.finish();
}

bool LayoutResource::loadContents(const std::shared_ptr<View>& view) {
    std::string name(view->bareClassName());
    if (!exists(name)) return false;
    // Top-level objects that are not views are passed over; the first view ends the search.
    for (auto& object : load(name, view))
        if (auto contents = std::dynamic_pointer_cast<View>(object)) {
            contents->setFrame(view->bounds());
            contents->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
            view->addSubview(contents);
            return true;
        }
    return false;
}

void LayoutResource::reset() { layouts().clear(); }

}  // namespace platform
