#pragma once
// The headless program entry: makes the application, installs it, launches it and runs the main
// run loop until the application terminates. An argument that looks like a URL ("scheme://...")
// is the launch URL; other arguments are ignored. SIGTERM and SIGINT end the loop through the
// application's terminate on the main thread. The least form of a program entry: no window is
// shown (the desktop window host has its own entry), and nothing but a signal or a stop of the
// main run loop ends it. Call it once, on the main thread, before other threads are started (the
// two signals are blocked for every thread made afterwards and waited for on one of their own).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Application.hpp"

namespace platform {

using ApplicationFactory = std::function<std::shared_ptr<Application>()>;

// 0 once the loop has ended; 1 when the factory made nothing.
int applicationMain(int argc, char** argv, const ApplicationFactory& make);

// The launch URL among the arguments (argv[0] excluded), if any.
std::optional<std::string> launchURLArgument(int argc, char** argv);

}  // namespace platform
