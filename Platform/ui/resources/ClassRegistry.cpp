/*
 * Keeps a map from class name to parent name and answers ancestry questions by walking it. The
 * constructor fills it through reset with the root and the toolkit's table; registerClass then
 * adds or replaces single entries. Only direct parents are stored, so chain follows parentOf step
 * by step on each call and isKindOf searches its result. Replacing a class's parent therefore
 * changes the answers for its descendants at once.
 */
#include "Platform/ui/resources/ClassRegistry.hpp"

#include <map>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// Name and parent, parents first. The Trackline control kinds name several of these.
constexpr std::pair<const char*, const char*> toolkitClasses[] = {
    {"Responder", "Object"},
    {"Application", "Responder"},
    {"Scene", "Responder"},
    {"View", "Responder"},
    {"Window", "View"},
    {"Layer", "Object"},
    {"GradientLayer", "Layer"},
    {"ShapeLayer", "Layer"},
    {"Control", "View"},
    {"Button", "Control"},
    {"Toggle", "Control"},
    {"SegmentPicker", "Control"},
    {"Slider", "Control"},
    {"Stepper", "Control"},
    {"DatePicker", "Control"},
    {"PickerWheel", "View"},
    {"PageDots", "Control"},
    {"Label", "View"},
    {"ImageView", "View"},
    {"ProgressView", "View"},
    {"ActivityIndicatorView", "View"},
    {"VisualEffectView", "View"},
    {"SnapshotView", "View"},
    {"GestureRecognizer", "Object"},
    {"TapGesture", "GestureRecognizer"},
    {"LongPressGesture", "GestureRecognizer"},
    {"SwipeGesture", "GestureRecognizer"},
    {"PanGesture", "GestureRecognizer"},
    {"PinchGesture", "GestureRecognizer"},
    // Reserved for the parts of the toolkit that come later.
    {"BarItem", "Object"},
    {"ToolbarItem", "BarItem"},
    {"PullToRefresh", "Control"},
    {"TextField", "Control"},
    {"SearchField", "View"},
    {"ScrollView", "View"},
    {"TextView", "ScrollView"},
    {"ListView", "ScrollView"},
    {"GridView", "ScrollView"},
    {"RowActionButton", "View"},
    {"ReusableView", "View"},
    {"GridCell", "ReusableView"},
    {"ListCell", "GridCell"},
    {"StackView", "View"},
    {"NavigationBar", "View"},
    {"Toolbar", "View"},
    {"TabStrip", "View"},
    {"Screen", "Responder"},
    {"NavigationScreen", "Screen"},
    {"TabScreen", "Screen"},
    {"SplitScreen", "Screen"},
    {"PageScreen", "Screen"},
    {"SearchScreen", "Screen"},
    {"AlertDialog", "Screen"},
    {"ShareSheet", "Screen"},
    {"Menu", "View"},
    {"MenuItem", "Control"},
    {"EditMenu", "View"},
    {"ListScreen", "Screen"},
    {"GridScreen", "Screen"},
    {"HostingScreen", "Screen"},
    {"BarButtonItem", "BarItem"},
    {"TabBarItem", "BarItem"},
    {"NavigationItem", "Object"},
    {"ListHeaderFooterView", "ReusableView"},
    {"GridListCell", "GridCell"},
    {"ListEditingControl", "View"},
    {"SwipeActionsView", "View"},
    {"SectionIndexView", "View"},
    {"SearchDimmingView", "View"},
    {"PickerWheelColumn", "ScrollView"},
    {"Shape", "View"},
    {"AlertDialogAction", "Object"},
    {"PresentationController", "Object"},
    {"SheetPresentationController", "PresentationController"},
    {"PopoverPresentationController", "PresentationController"},
    {"GridLayout", "Object"},
    {"FlowLayout", "GridLayout"},
    {"CompositionalLayout", "GridLayout"},
    {"LayoutConstraint", "Object"},
    {"LayoutGuide", "Object"},
    {"Touch", "Object"},
};

}  // namespace

struct ClassRegistry::State {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // string first.
    std::map<std::string, std::string, std::less<>> parents;
};

// Created on first use and deliberately not deleted, so it can still be used while static objects
// are being destroyed at exit.
ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry* registry = new ClassRegistry();
    return *registry;
}

ClassRegistry::ClassRegistry() : state_(new State) { reset(); }

ClassRegistry::~ClassRegistry() { delete state_; }

// Drops every class registered since the start. The root is added by itself because the table
// lists only classes that have a parent.
void ClassRegistry::reset() {
    state_->parents.clear();
    state_->parents.emplace(RootClassName, "");
    for (auto& [name, parent] : toolkitClasses) state_->parents.emplace(name, parent);
}

void ClassRegistry::registerClass(std::string name, std::string_view parent) {
    ui_detail::requireMainThread("ClassRegistry::registerClass");
    // Checked before anything is stored, so a refused registration leaves the map as it was.
    if (!contains(parent))
        detail::fatal("ClassRegistry: the parent \"" + std::string(parent) + "\" of \"" + name + "\" is not registered");
    // A parent for the root would leave chains without an end.
    if (name == RootClassName) detail::fatal("ClassRegistry: the root class cannot be registered again");
    // Registering a known name again is allowed and replaces its parent; the entries of its
    // children stay untouched.
    state_->parents.insert_or_assign(std::move(name), std::string(parent));
}

bool ClassRegistry::contains(std::string_view name) const { return state_->parents.find(name) != state_->parents.end(); }

// The root and an unknown name both give nothing, which is what ends the walk in chain; use
// contains to tell them apart.
std::optional<std::string> ClassRegistry::parentOf(std::string_view name) const {
    auto it = state_->parents.find(name);
    if (it == state_->parents.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

// For "ListCell" the result is ListCell, GridCell, ReusableView, View, Responder, Object. A chain
// without a loop has at most as many names as the map has entries, so the bound does not cut it
// short; a looped one stops at one name more than that.
std::vector<std::string> ClassRegistry::chain(std::string_view name) const {
    std::vector<std::string> names{std::string(name)};
    // Re-registering can never make a loop: a parent must exist before its child is (re)added,
    // but replacing an existing class's parent by its own descendant could; the bound stops it.
    for (auto parent = parentOf(name); parent && names.size() <= state_->parents.size(); parent = parentOf(*parent))
        names.push_back(*parent);
    return names;
}

// A class counts as a kind of itself, and so does a name that is not registered, since chain
// starts with the name as given.
bool ClassRegistry::isKindOf(std::string_view name, std::string_view ancestor) const {
    for (auto& each : chain(name))
        if (each == ancestor) return true;
    return false;
}

// Cuts at the last dot, so "A.B.C" gives "C", and a name ending in a dot gives an empty view. The
// result points into the argument's characters and must not outlive them.
std::string_view ClassRegistry::bareName(std::string_view name) {
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace platform
