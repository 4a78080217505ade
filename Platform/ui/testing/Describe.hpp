#pragma once
// The screen as text: one line per visible node, two spaces per level,
//
//     Role "text" state-words [traits] label="..." value="..." id=... frame=(x,y,w,h)
//
// The role is the class name; the text and the words come from the view itself; traits the role
// does not already say go in brackets; label (when it differs from the text), value and identifier
// follow; the frame, in window points, only with the option. Hidden views, views with alpha below
// 0.01, views clipped away by a clipping ancestor and views outside the window are left out with
// their subtrees. A plain View with nothing to say is not printed and its children move up a
// level, unless every view is asked for. Numbers have at most two decimals. Main thread only.

#include <string>

namespace platform {

class View;

struct DescribeOptions {
    bool frames = false;
    bool everyView = false;
};

std::string describe(const View& root, const DescribeOptions& options = {});
// The printed nodes from the window down to `view`, joined by " > ": Window > Button "Sign in".
std::string describePath(const View& view);
// The line of one node as describe prints it, without indent or frame.
std::string describeLine(const View& view);

}  // namespace platform
