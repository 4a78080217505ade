#pragma once
// Starting another program that the app does not wait for: an argument vector (the program,
// looked up on PATH when it has no slash, then its arguments), never a shell, the app's
// environment; the child is reaped in the background. Any thread.

#include <string>
#include <vector>

namespace platform {

// Whether the program could be started; false for an empty vector.
bool startDetachedProcess(const std::vector<std::string>& arguments);

}  // namespace platform
