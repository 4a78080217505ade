#include "Zova/shell/AppWiring.hpp"

#include <mutex>

#include "Zova/tasks/NUVOfflineController.hpp"

namespace zova::AppWiring {

void install() {
    static std::once_flag once;
    std::call_once(once, [] { NUVOfflineController::installReachabilityHook(); });
}

}  // namespace zova::AppWiring
