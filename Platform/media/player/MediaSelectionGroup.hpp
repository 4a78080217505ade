#pragma once
// The options of one characteristic (legible) of an asset: which there are, whether none may be
// selected, and the default. Immutable.

#include <memory>
#include <string>
#include <vector>

#include "Platform/media/player/MediaSelectionOption.hpp"

namespace platform {

class MediaSelectionGroup {
public:
    MediaSelectionGroup(std::vector<std::shared_ptr<const MediaSelectionOption>> options, bool allowsEmptySelection,
                        std::shared_ptr<const MediaSelectionOption> defaultOption)
        : options_(std::move(options)), allowsEmptySelection_(allowsEmptySelection),
          defaultOption_(std::move(defaultOption)) {}

    std::string className() const { return "MediaSelectionGroup"; }
    const std::vector<std::shared_ptr<const MediaSelectionOption>>& options() const { return options_; }
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    const std::shared_ptr<const MediaSelectionOption>& defaultOption() const { return defaultOption_; }
    // Whether the option is one of this group's (the same object).
    bool contains(const std::shared_ptr<const MediaSelectionOption>& option) const;

private:
    std::vector<std::shared_ptr<const MediaSelectionOption>> options_;
    bool allowsEmptySelection_;
    std::shared_ptr<const MediaSelectionOption> defaultOption_;
};

}  // namespace platform
