#pragma once
// Where an event takes place (scene "Event", identifier "SBIDEventVenueVC"): the venue's address
// and the venue notes. A long press on the address offers to copy it or open it in the maps web
// service. The opener sets the fields before the view loads; the rows are built once then. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace platform {
class GestureRecognizer;
}

namespace zova {

class NUVTrainingEvent;
class NUVTrainingSession;

enum class VenueRowType { Address, Notes };

class NUVEventVenueVC : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventVenueVC";
    static constexpr const char* TitleKey = "NUV.EVENT.LOCATION.TITLE";
    static constexpr const char* AddressTitleKey = "NUV.EVENT.ADDRESS.TITLE";
    static constexpr const char* NotesTitleKey = "NUV.EVENT.VENUE.NOTES.TITLE";

    NUVEventVenueVC();
    std::string_view className() const override { return "NUVEventVenueVC"; }

    // Adds the screen to the "Event" scene (instantiateEventVenueVC answers it).
    static bool registerScreen();
    static void registerLayouts();

    std::shared_ptr<NUVTrainingEvent> event;
    std::vector<VenueRowType> rowDatasource;
    // The session's location above the venue's name and address, each on its line (the course
    // screens); off: the venue on one line.
    bool appendCourseLocation = false;
    std::shared_ptr<NUVTrainingSession> session;

    // The address row's text; empty without an event or venue.
    std::string addressText() const;
    // "http://<maps host>?address=<formatted address>", built from its parts; none without the
    // venue's first address line, its formatted address or a maps host.
    std::optional<std::string> mapsURL() const;
    // Opens mapsURL outside the app (without asking first whether it can be opened).
    void openMaps();
    // The menu's items act on what the row shows: Copy copies the address, Open opens the maps.
    void open();
    void copyURL();
    void didLongPressAddressLabel(platform::GestureRecognizer& gesture);

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::string describeLine() const override;
};

}  // namespace zova
