#pragma once
// The current level's picture as the older overview card and the level overview's summary row show
// it: the dark one in a dark appearance when the level has one, else the light one; the stored
// file at once, else fetched from the level's address. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Image;
class View;
}  // namespace platform

namespace zova {

class NUVProgram;

struct ProgramLevelPicture {
    std::int64_t kind = 0;
    std::int64_t id = 0;
    bool operator==(const ProgramLevelPicture&) const = default;

    // The picture the program's current level wants in the view's appearance (the key window's
    // when the view is measured outside a window).
    static ProgramLevelPicture wanted(NUVProgram* program, const platform::View& view);
};

// Shows the wanted picture through `show`: at once from its file, or once fetched. A picture that
// lands late is shown only while `stillWanted` (asked on the main queue) gives the same picture, so a
// cell reused for another level or turned to the other appearance keeps its own.
void loadProgramLevelPicture(NUVProgram* program, const ProgramLevelPicture& wanted,
                             std::function<void(const std::shared_ptr<platform::Image>&)> show,
                             std::function<std::optional<ProgramLevelPicture>()> stillWanted);

}  // namespace zova
