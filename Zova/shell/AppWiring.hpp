#pragma once
// The one place that sees every layer: before the app (or a test of the whole road) does
// anything else, it installs the hooks through which lower layers reach higher ones. Safe to call
// more than once; the first call does the work.

namespace zova::AppWiring {

void install();

}  // namespace zova::AppWiring
