#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

platform::Hook<WebViewViewController::OptionsSheetFactory>& WebViewViewController::optionsSheetHook() {
    static platform::Hook<OptionsSheetFactory> hook;
    return hook;
}

void WebViewViewController::moreOptions() {}

std::shared_ptr<platform::PresentationController> WebViewViewController::presentationControllerFor(
    const std::shared_ptr<platform::ViewController>& /*presented*/,
    const std::shared_ptr<platform::ViewController>& /*presenting*/,
    const std::shared_ptr<platform::ViewController>& /*source*/) {
    return nullptr;
}

}  // namespace zova
