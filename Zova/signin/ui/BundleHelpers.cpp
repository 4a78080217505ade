/*
 * Walks nested dictionaries of the main bundle's information to a picture name, then loads that
 * picture.
 */
#include "Zova/signin/ui/BundleHelpers.hpp"

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

std::shared_ptr<platform::Image> BundleHelpers::appIcon() {
    const platform::Dictionary& info = platform::Bundle::main()->infoDictionary();
    // Each step passes a null on, so one check after the last lookup covers them all.
    const platform::Value* icons = info.find(IconsKey);
    const platform::Value* primary = icons ? icons->find(PrimaryIconKey) : nullptr;
    const platform::Value* files = primary ? primary->find(IconFilesKey) : nullptr;
    const platform::Array* names = files ? files->array() : nullptr;
    if (!names || names->empty()) return nullptr;
    // Anything but text gives null here.
    const std::string* name = names->back().text();
    if (!name || name->empty()) return nullptr;
    return platform::Image::named(*name);
}

}  // namespace zova
