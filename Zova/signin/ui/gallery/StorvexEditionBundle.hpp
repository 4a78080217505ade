#pragma once
// The main bundle's resources under another bundle identifier (or none), as the main bundle for
// as long as this lives: the catalogue and the tests show the screens of another edition with
// it. A private temporary folder of links to the resources and an information file of its own;
// the previous main bundle comes back and the folder goes at the end. Main thread only.

#include <optional>
#include <string>

namespace zova {

class StorvexEditionBundle {
public:
    explicit StorvexEditionBundle(const std::optional<std::string>& bundleIdentifier);
    ~StorvexEditionBundle();
    StorvexEditionBundle(const StorvexEditionBundle&) = delete;
    StorvexEditionBundle& operator=(const StorvexEditionBundle&) = delete;

    // False when the folder could not be made: the main bundle stayed as it was.
    bool isActive() const { return !folder_.empty(); }

private:
    std::string folder_;
    std::string previous_;
};

}  // namespace zova
