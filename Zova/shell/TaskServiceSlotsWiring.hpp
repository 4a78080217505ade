#pragma once
// The task groups' calls into the feature services that their library does not link: installed
// once, by AppWiring::install.

namespace zova::AppWiring {

void installTaskServiceSlots();

}  // namespace zova::AppWiring
