#pragma once
// The scripts the WebKitGTK engine adds to every page before the app's own.

#include <string>
#include <vector>

namespace platform::webkit_detail {

// The script world only the engine's scripts run in, and its one native channel.
inline constexpr const char* BridgeWorld = "zova-bridge";
inline constexpr const char* BridgeChannel = "zovaBridge";

// Page world, every frame, document start: postMessage for the registered channels.
std::string pageWorldScript(const std::vector<std::string>& channels);
// Our world, every frame, document start: posts messages with the frame's facts, reports link
// clicks, form submissions, navigations and (main frame) scrolling.
std::string bridgeWorldScript();
// Our world: scrolls the main frame.
std::string scrollScript(double x, double y);

}  // namespace platform::webkit_detail
