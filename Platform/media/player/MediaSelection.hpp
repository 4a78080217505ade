#pragma once
// A player item's current media selection: the option selected in each group (none: nothing, the
// captions are off). A value: a copy keeps what was selected when it was taken.

#include <map>
#include <memory>

#include "Platform/media/player/MediaSelectionGroup.hpp"

namespace platform {

class MediaSelection {
public:
    std::string className() const { return "MediaSelection"; }
    std::shared_ptr<const MediaSelectionOption> selectedMediaOption(const MediaSelectionGroup& group) const {
        auto it = selected_.find(&group);
        return it == selected_.end() ? nullptr : it->second;
    }
    void select(const MediaSelectionGroup& group, std::shared_ptr<const MediaSelectionOption> option) {
        selected_[&group] = std::move(option);
    }

private:
    std::map<const MediaSelectionGroup*, std::shared_ptr<const MediaSelectionOption>> selected_;
};

}  // namespace platform
