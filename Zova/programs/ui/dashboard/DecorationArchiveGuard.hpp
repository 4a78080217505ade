#pragma once
// A section decoration is made only by its layout, with a frame. One woken from a layout
// resource is a programming error: the end in a debug build, one log line in release.

#include <string_view>

namespace zova {

void decorationMadeFromArchive(std::string_view className);

}  // namespace zova
