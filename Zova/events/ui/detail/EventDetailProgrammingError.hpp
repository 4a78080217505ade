#pragma once
// A fault of the program, not of the data (an index outside the sections, a missing layout, an
// unconnected banner): the end with the message in a dev build; a release build logs the first
// one and the caller answers an empty cell or a 44-point estimate.

#include <string>

namespace zova {

void eventDetailProgrammingError(const std::string& message);

}  // namespace zova
