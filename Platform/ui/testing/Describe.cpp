/*
 * Turns a view tree into indented text for tests and screen records. describe() chooses the
 * visible rectangle and starts describeInto(), which walks down the tree, drops what cannot be
 * seen and narrows the rectangle at clipping views. nodeText() makes each line from what the view
 * puts into a DescribeNode, followed by its accessibility facts. describeLine() and describePath()
 * use nodeText() too, so a node reads the same in all three.
 */
#include "Platform/ui/testing/Describe.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"

namespace platform {

namespace {

// The order here is the order of the names inside the brackets.
constexpr std::pair<std::uint64_t, const char*> describedTraits[] = {
    {AccessibilityTrait::Button, "button"},        {AccessibilityTrait::Header, "header"},
    {AccessibilityTrait::Link, "link"},            {AccessibilityTrait::StaticText, "static text"},
    {AccessibilityTrait::Image, "image"},          {AccessibilityTrait::Adjustable, "adjustable"},
    {AccessibilityTrait::UpdatesFrequently, "updates frequently"},
};

// Selected and not-enabled show as the words "selected" and "disabled".
constexpr std::uint64_t traitsShownAsWords = AccessibilityTrait::Selected | AccessibilityTrait::NotEnabled;

// saysSomething is true when the line holds more than the class name, focus included; it is what
// gets a plain View printed. coversSubviews stops the walk below this node.
struct NodeText {
    std::string line;
    bool saysSomething;
    bool coversSubviews;
};

NodeText nodeText(const View& view) {
    DescribeNode node;
    view.describeInto(node);
    if (view.isFocused()) node.addWord("focused");
    std::string line(view.className());
    bool says = node.text.has_value() || !node.words.empty();
    if (node.text) line += " " + DescribeNode::quoted(*node.text);
    for (auto& word : node.words) line += " " + word;
    if (view.isAccessibilityElement()) {
        std::string traits;
        // A view with the Button and Selected traits whose impliedTraits holds Button has nothing
        // left here, so it gets no brackets.
        auto all = view.accessibilityTraits() & ~node.impliedTraits & ~traitsShownAsWords;
        for (auto& [bit, name] : describedTraits)
            if (all & bit) traits += (traits.empty() ? "" : ", ") + std::string(name);
        if (!traits.empty()) line += " [" + traits + "]", says = true;
        auto label = view.accessibilityLabel();
        // A view without text shows whatever label it has, because an empty optional never equals
        // a string.
        if (label && label != node.text) line += " label=" + DescribeNode::quoted(*label), says = true;
        if (auto attributed = view.accessibilityAttributedLabel()) {
            // The spelled-out ranges, in UTF-16 units as the attributes keep them.
            std::size_t at = 0;
            // Runs of 3, 4 and 2 units with the second one spelled out give spellOut=3+4.
            for (const auto& run : attributed->runs()) {
                if (run.attributes.stored.count(AccessibilitySpeechSpellOutAttribute))
                    line += " spellOut=" + std::to_string(at) + "+" + std::to_string(run.length), says = true;
                at += run.length;
            }
        }
        if (auto value = view.accessibilityValue(); value && !node.valueInWords) line += " value=" + DescribeNode::quoted(*value), says = true;
    }
    if (auto id = view.accessibilityIdentifier()) line += " id=" + *id, says = true;
    return {line, says, node.coversSubviews};
}

bool printsAsPlain(const View& view) { return view.className() == "View"; }

// visible is what the clipping ancestors leave of the window, in the same coordinates as inWindow
// when there is a window.
void describeInto(const View& view, const Rect& visible, const Window* window, int level, const DescribeOptions& options,
                  std::string& out) {
    if (view.isHidden() || view.alpha() < 0.01f) return;
    Rect inWindow = window ? view.convertRect(view.bounds(), window) : view.frame();
    // A view with an empty rectangle goes on, since its subviews may reach outside its bounds.
    if (!inWindow.isEmpty() && !visible.intersects(inWindow)) return;
    Rect childVisible = visible;
    // Only a clipping view narrows the rectangle: with 0 to 100 visible and the view at 80 to 140,
    // its children are tested against 80 to 100.
    if (view.clipsToBounds()) childVisible = visible.intersection(inWindow);
    // A controller's line above its root view.
    if (auto* controller = dynamic_cast<ViewController*>(view.owningController().get())) {
        out.append(std::size_t(level) * 2, ' ');
        out += controller->describeLine() + "\n";
        ++level;
    }
    auto text = nodeText(view);
    bool print = options.everyView || !printsAsPlain(view) || text.saysSomething;
    if (print) {
        out.append(std::size_t(level) * 2, ' ');
        out += text.line;
        if (options.frames)
            out += " frame=(" + DescribeNode::number(inWindow.minX()) + "," + DescribeNode::number(inWindow.minY()) + "," +
                   DescribeNode::number(inWindow.width()) + "," + DescribeNode::number(inWindow.height()) + ")";
        out += "\n";
    }
    if (text.coversSubviews) return;
    // When this view's line was left out, its children take over its level, so no gap shows in the
    // indent.
    for (auto& subview : view.subviews())
        describeInto(*subview, childVisible, window, print ? level + 1 : level, options, out);
}

}  // namespace

// 0.5 becomes "0.50" and then "0.5"; 100 becomes "100.00", and trimming the zeros stops at the
// point, so "100" keeps its own. -0.004 rounds to minus zero, which the assignment below turns
// into 0.
std::string DescribeNode::number(double value) {
    double rounded = std::round(value * 100) / 100;
    if (rounded == 0) rounded = 0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string DescribeNode::quoted(std::string_view text) {
    std::string out = "\"";
    // Read as unsigned, so the bytes of a multi-byte UTF-8 character stay above 0x20 and pass
    // through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string describe(const View& root, const DescribeOptions& options) {
    auto window = root.window();
    Rect visible = window ? window->bounds() : root.frame();
    // A view outside a window describes itself in its own frame.
    if (!window) visible = {-1e12, -1e12, 2e12, 2e12};
    std::string out;
    describeInto(root, visible, window.get(), 0, options, out);
    return out;
}

std::string describeLine(const View& view) { return nodeText(view).line; }

// Walks from the view up through its superviews and joins the lines in reverse. The view itself is
// listed even when plain, and visibility is not tested, so a hidden view has a path too.
std::string describePath(const View& view) {
    std::vector<std::string> parts;
    for (const View* v = &view; v; v = v->superview().get()) {
        auto text = nodeText(*v);
        if (v == &view || !printsAsPlain(*v) || text.saysSomething) parts.push_back(text.line);
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : " > ") + *it;
    return path;
}

}  // namespace platform
