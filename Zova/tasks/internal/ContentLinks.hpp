#pragma once
// The symbolic links through which packages reach the shared and the dependency content.

#include <string>

namespace zova::tasks {

// Makes the link; a failure is logged ("Error creating symlink: ...") and answers false.
bool createLink(const std::string& linkPath, const std::string& destinationPath);
// Removes whatever is at the link path (errors ignored), then makes the link with create.
bool recreateLink(const std::string& linkPath, const std::string& destinationPath,
                  bool (*create)(const std::string& linkPath, const std::string& destinationPath));

}  // namespace zova::tasks
