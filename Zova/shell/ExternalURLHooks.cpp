/*
 * Installs two lambdas that hand the URL's text unchanged to the platform's external opener and
 * return its answer to the application.
 */
#include "Zova/shell/ExternalURLHooks.hpp"

#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/core/Application.hpp"

namespace zova {

void installExternalURLHooks() {
    platform::Application::externalOpenerHook().install(
        [](const std::string& url) { return platform::ExternalURLOpener::open(url); });
    platform::Application::externalCanOpenHook().install(
        [](const std::string& url) { return platform::ExternalURLOpener::canOpen(url); });
}

}  // namespace zova
