// The options sheet's registration: its screen in the "Discover" scene and the web viewer's sheet.

#include <memory>

#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

std::shared_ptr<platform::ViewController> optionsSheetForViewer(const std::shared_ptr<WebViewViewController>& host,
                                                                const Asset& asset,
                                                                const std::optional<std::vector<SectionKind>>& sections,
                                                                const std::optional<std::vector<RowKind>>& actions) {
    auto sheet = std::dynamic_pointer_cast<OptionsViewController>(NUVStoryboardAdditions::instantiateOptionsVC());
    if (!sheet) return nullptr;
    sheet->asset = asset;
    if (sections) sheet->availableSections = *sections;
    if (actions) sheet->availableActions = *actions;
    sheet->delegate = OptionsHandler::make(host);
    return sheet;
}

}  // namespace

void registerDiscoverOptionsLayouts() {
    OptionsViewController::registerScreen();
    WebViewViewController::optionsSheetHook().install(optionsSheetForViewer);
}

void registerDiscoverOptionsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
