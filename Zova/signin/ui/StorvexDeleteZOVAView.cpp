/*
 * Describes the screen that follows a move to the new app: icon, title, message, a picture
 * resembling the device, and one button. body() picks the picture from the device's model name and
 * the button from the bundle identifier, then hands both to the shared migration layout. In an
 * enterprise build the button opens the other app or raises the panel flag; in other builds it
 * closes the screen. The flag, product and address are passed on to the layout, which gets the
 * same flag the button sets.
 */
#include "Zova/signin/ui/StorvexDeleteZOVAView.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/declarative/Picture.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/signin/ui/StorvexMigrationLayout.hpp"
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"

namespace zova {

namespace dcl = platform::declarative;

namespace {

// Our phones by the look of their front: a wide chin under the screen, a slim frame with a
// camera dot, and a frame-to-frame screen. No name is in two lists.
constexpr std::array<std::string_view, 11> StorvexDeleteChinPhones{
    "Palmet 1", "Palmet 2", "Palmet 3", "Palmet 4", "Palmet 5", "Palmet 6",
    "Palmet 7", "Palmet 8", "Palmet 9", "Palmet Lite", "Palmet Lite 2"};
// The array size must follow the number of names. A spare slot would hold an empty name, and an
// empty model name would then match it.
constexpr std::array<std::string_view, 17> StorvexDeleteDotPhones{
    "Palmet 10",      "Palmet 10 Wide", "Palmet 11",     "Palmet 11 Wide", "Palmet 12",     "Palmet 12 Compact",
    "Palmet 12 Wide", "Palmet 13",      "Palmet 13 Compact", "Palmet 13 Wide", "Palmet 14", "Palmet 14 Wide",
    "Palmet 15",      "Palmet 15 Pro",  "Palmet 15 Wide", "Palmet 16",     "Palmet 16 Wide"};
// Read only by the check below: deviceImageName() reaches the picture for these phones by falling
// through, not by a lookup.
constexpr std::array<std::string_view, 2> StorvexDeleteEdgePhones{"Palmet 17", "Palmet 17 Pro"};

// Compares whole names, case included, so "Palmet 1" does not match "Palmet 10".
template <std::size_t N>
constexpr bool storvexDeleteListed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// True when no name of the first list occurs in the second; an empty first list passes.
template <std::size_t N, std::size_t M>
constexpr bool storvexDeleteDisjoint(const std::array<std::string_view, N>& names, const std::array<std::string_view, M>& others) {
    return std::none_of(names.begin(), names.end(), [&](std::string_view name) { return storvexDeleteListed(others, name); });
}

// Checks the three possible pairs at compile time, so a name entered in two lists stops the build.
// Otherwise the list asked first would silently win.
static_assert(storvexDeleteDisjoint(StorvexDeleteChinPhones, StorvexDeleteDotPhones) &&
              storvexDeleteDisjoint(StorvexDeleteChinPhones, StorvexDeleteEdgePhones) &&
              storvexDeleteDisjoint(StorvexDeleteDotPhones, StorvexDeleteEdgePhones));

}  // namespace

// Inside the parentheses the names mean the parameters, not the members. The bool is only the
// flag's starting value.
StorvexDeleteZOVAView::StorvexDeleteZOVAView(std::string storvexURL, std::int64_t productID, bool isDisplayingStorvexPanel)
    : isDisplayingStorvexPanel(isDisplayingStorvexPanel), storvexURL(std::move(storvexURL)), productID(productID) {}

// Asks the device and leaves the choice to the overload, which depends on its arguments alone.
std::string StorvexDeleteZOVAView::deviceImageName() {
    return deviceImageName(NUVDeviceAdditions::isPalmet(), NUVDeviceAdditions::modelName());
}

// A device that is no phone gets "Tavix" whatever its name. Among phones, "Palmet 9" gives
// "Palmet_Alpha", "Palmet 13 Wide" gives "Palmet_Beta", and both "Palmet 17" and an unlisted
// "Palmet 18" end at "Palmet_Gamma".
std::string StorvexDeleteZOVAView::deviceImageName(bool isPhone, std::string_view marketingName) {
    if (!isPhone) return "Tavix";
    if (storvexDeleteListed(StorvexDeleteChinPhones, marketingName)) return "Palmet_Alpha";
    if (storvexDeleteListed(StorvexDeleteDotPhones, marketingName)) return "Palmet_Beta";
    // The newest look (StorvexDeleteEdgePhones) also stands for phones not listed yet.
    return "Palmet_Gamma";
}

bool StorvexDeleteZOVAView::isEnterpriseBuild() {
    auto bundle = platform::Bundle::main();
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    // The view points into the local identifier, which outlives the call. A missing bundle or
    // identifier is passed on as an empty optional.
    return isEnterpriseBuild(identifier ? std::optional<std::string_view>(*identifier) : std::nullopt);
}

// Needs both halves: the enterprise prefix at the start and the marker nowhere in the identifier.
// A missing identifier is treated as empty text, which a non-empty prefix cannot match.
bool StorvexDeleteZOVAView::isEnterpriseBuild(std::optional<std::string_view> bundleIdentifier) {
    std::string_view identifier = bundleIdentifier.value_or("");
    return identifier.starts_with(EnterprisePrefix) && identifier.find(StorvexMigrationViewFactory::StorvexMarker) == std::string_view::npos;
}

dcl::Node StorvexDeleteZOVAView::body() const {
    bool large = platform::isAccessibilityCategory(dynamicTypeSize.get());
    double side = large ? LargeTextImageSide : ImageSide;
    bool phone = NUVDeviceAdditions::isPalmet();
    std::string illustration = deviceImageName();
    // Our column offers a picture a share of the screen's height, not its ideal: the illustration
    // is given the height its width needs.
    auto picture = platform::Image::named(illustration);
    // Height per point of width, or 1 when the picture is missing or has no width, which also
    // avoids a division by zero. A picture of 300 by 600 gives 2, so at a width of 100 it is given
    // a height of 200.
    double aspect = picture && picture->size().width > 0 ? picture->size().height / picture->size().width : 1;
    // Captures copies, so the closure needs neither body()'s locals nor this view when the layout
    // calls it with the frame.
    auto header = [side, phone, illustration, aspect](const dcl::GeometryProxy& frame) {
        // A phone picture has a fixed greatest width; the other one takes its share of the frame
        // it is shown in.
        double widest = phone ? PhoneIllustrationWidth : frame.width / IllustrationWidthDivisor;
        std::vector<dcl::Node> items = StorvexMigrationLayout::iconAndTitle(ImageName, side, TitleKey);
        items.insert(items.end(), {
            dcl::Text(StorvexMigrationLayout::text(MessageKey))
                .multilineTextAlignment(platform::TextAlignment::Center)
                .frame(dcl::FrameLimits{.maxWidth = dcl::Infinity}),
            dcl::Picture::named(illustration)
                .resizable()
                .aspectFit()
                .frame(std::nullopt, widest * aspect)
                .frame(dcl::FrameLimits{.maxWidth = widest})
                .padding(dcl::Edges::top(), IllustrationTopPadding),
        });
        return items;
    };
    dcl::Node button;
    if (isEnterpriseBuild()) {
        // Copied for the tap, which comes after body() has returned.
        auto flag = isDisplayingStorvexPanel;
        auto open = openURL.get();
        button = StorvexMigrationLayout::button(StorvexMigrationLayout::text(OpenNewAppKey), [flag, open] {
            // Asked at the tap: the store edition may have gone since the screen was built.
            auto app = platform::Application::shared();
            if (app && app->canOpenURL(StorvexMigrationViewFactory::StorvexProbeURL)) {
                open(StorvexMigrationViewFactory::StorvexProbeURL);
            } else {
                // Also reached when there is no application object: the panel is the way on
                // whenever the other app cannot be opened.
                flag.set(true);
            }
        });
    } else {
        auto close = dismiss.get();
        button = StorvexMigrationLayout::button(StorvexMigrationLayout::text(DoneKey), [close] { close(); });
    }
    // The flag goes along in each build, though only the enterprise button sets it here.
    return StorvexMigrationLayout::screen(header, button, isDisplayingStorvexPanel, productID, storvexURL, StateName);
}

}  // namespace zova
