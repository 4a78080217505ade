#pragma once
// A view whose content is a layout file of its own: loads it with the view as owner (filling the
// owner's outlets) and pins its first top-level view inside, on a clear background. None (and the
// loader's log line) when the layout makes no view.

#include <memory>
#include <string>

namespace platform {
class View;
}

namespace zova {

std::shared_ptr<platform::View> loadPinnedLayoutContent(const std::string& layoutName,
                                                        const std::shared_ptr<platform::View>& owner);

}  // namespace zova
