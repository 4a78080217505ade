#pragma once
// How a virtual event is attended (scene "Event", identifier "SBIDEventVirtualVenueDetailVC"):
// the joining notes (else the venue notes) and the conferencing link, which a long press offers
// to copy or open. The opener sets `event` before the view loads; the rows are built once then.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace platform {
class GestureRecognizer;
}

namespace zova {

class NUVTrainingEvent;

enum class VirtualVenueRowType { Notes, URL };

class NUVEventVirtualVenueDetailVC : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventVirtualVenueDetailVC";
    static constexpr const char* TitleKey = "NUV.EVENT.VIRTUALEVENT.DETAILS.TITLE";
    static constexpr const char* DeliveryMethodKey = "NUV.EVENT.VIRTUAL.DELIVERYMETHOD.TITLE";
    static constexpr const char* LocationKey = "NUV.EVENTS.VIRTUAL.LOCATION.TITLE";

    NUVEventVirtualVenueDetailVC();
    std::string_view className() const override { return "NUVEventVirtualVenueDetailVC"; }

    // Adds the screen to the "Event" scene.
    static bool registerScreen();
    // The rows' layouts.
    static void registerLayouts();

    std::shared_ptr<NUVTrainingEvent> event;
    std::vector<VirtualVenueRowType> rowDatasource;

    // The notes row's text: the joining notes, else the venue notes.
    std::optional<std::string> notesText() const;
    // Opens the conferencing link outside the app when it is an address the platform can open.
    void open();
    // The conferencing link onto the general pasteboard.
    void copyURL();
    void didLongPressVirtualVenueURLLabel(platform::GestureRecognizer& gesture);

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::string describeLine() const override;
};

}  // namespace zova
