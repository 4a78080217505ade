#pragma once
// The one place that sees every layer: before the app (or a test of the whole road) does
// anything else, it installs the hooks through which lower layers reach higher ones and registers
// every feature's entities with the store's model (before the store first opens). Safe to call
// more than once; the first call does the work.

namespace zova::AppWiring {

void install();

}  // namespace zova::AppWiring
