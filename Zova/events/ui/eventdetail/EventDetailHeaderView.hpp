#pragma once
// The table header of the event detail screen (layout file "EventDetailHeaderView"): the event's
// picture, kind, title, status badge, place, dates and add-to-calendar button, the online link of a
// virtual event, the schedule row, the registration instruction, the completed mark, the
// description with its links and a small map of the venue. Which parts show and which take
// touches follows from the event's kind, the learner's status, the number of sessions and the
// clock. It navigates nowhere itself: its four taps run the closures the owner sets after each
// configure. Each configure drops the map's earlier pins, and a late geocoder answer for an
// address no longer shown is dropped. Outlets are weak, as the layout made them. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/services/Location.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/events/ui/cells/EventImageLoader.hpp"

namespace platform {
class Button;
class ImageView;
class MapView;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class EventDetailHeaderView : public platform::View, public platform::OutletHolder, public platform::LabelLinkDelegate {
public:
    static constexpr const char* LayoutName = "EventDetailHeaderView";
    static constexpr const char* AddToCalendarKey = "VST.EVENT.ADDTOCALENDAR.TITLE";
    static constexpr const char* OnlineKey = "VST.EVENT.VIRTUAL.TITLE";
    static constexpr const char* ScheduleKey = "VST.EVENT.SCHEDULE.TITLE";
    static constexpr const char* InstructionKey = "VST.EVENT.REGISTRATIONREQUIRED.TITLE";
    static constexpr const char* PastInvitationKey = "VST.EVENT.INVITED.PAST.MESSAGE";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* DescriptionCaptionKey = "VST.EVENT.DESCRIPTION.TITLE";
    static constexpr const char* RedDotAccessibilityKey = "VST.EVENT.COURSEWORK.PENDING.ACCESSIBILITY";
    // North to south and east to west around the venue.
    static constexpr double MapRegionMetres = 500;
    static constexpr double MapHeight = 135;
    static constexpr double ImageHeight = 200;

    EventDetailHeaderView();
    explicit EventDetailHeaderView(platform::Rect frame);
    ~EventDetailHeaderView() override;
    std::string_view className() const override { return "EventDetailHeaderView"; }

    static void registerLayout();
    // A fresh header from the layout (registered on first use), set up, nothing configured.
    static std::shared_ptr<EventDetailHeaderView> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // ---- Outlets -------------------------------------------------------------------------------
    std::shared_ptr<platform::ImageView> eventImageView() const { return eventImageView_.lock(); }
    std::shared_ptr<platform::Label> eventType() const { return eventType_.lock(); }
    std::shared_ptr<platform::Label> eventTitleLabel() const { return eventTitleLabel_.lock(); }
    std::shared_ptr<platform::Button> eventStatusButton() const { return eventStatusButton_.lock(); }
    std::shared_ptr<platform::Button> addressLabelButton() const { return addressLabelButton_.lock(); }
    std::shared_ptr<platform::Label> eventDateTimeLabel() const { return eventDateTimeLabel_.lock(); }
    std::shared_ptr<platform::Button> addToCalendarButton() const { return addToCalendarButton_.lock(); }
    std::shared_ptr<platform::StackView> mainHeaderstackView() const { return mainHeaderstackView_.lock(); }
    std::shared_ptr<platform::StackView> eventStackView() const { return eventStackView_.lock(); }
    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::StackView> onlineStackView() const { return onlineStackView_.lock(); }
    std::shared_ptr<platform::StackView> onlineSelectionStackView() const { return onlineSelectionStackView_.lock(); }
    std::shared_ptr<platform::ImageView> onlineImageView() const { return onlineImageView_.lock(); }
    std::shared_ptr<platform::Label> onlineLabel() const { return onlineLabel_.lock(); }
    std::shared_ptr<platform::StackView> scheduleStackView() const { return scheduleStackView_.lock(); }
    std::shared_ptr<platform::Label> scheduleLabel() const { return scheduleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> scheduleRedDot() const { return scheduleRedDot_.lock(); }
    std::shared_ptr<platform::Label> instructionLabel() const { return instructionLabel_.lock(); }
    std::shared_ptr<platform::Label> completedLabel() const { return completedLabel_.lock(); }
    std::shared_ptr<platform::StackView> eventDescriptionStackView() const { return eventDescriptionStackView_.lock(); }
    std::shared_ptr<platform::Label> descriptionCaptionLabel() const { return descriptionCaptionLabel_.lock(); }
    std::shared_ptr<platform::Label> eventDescriptionLabel() const { return eventDescriptionLabel_.lock(); }
    std::shared_ptr<platform::StackView> locationMapStackView() const { return locationMapStackView_.lock(); }
    std::shared_ptr<platform::MapView> locationMap() const { return locationMap_.lock(); }

    // ---- State ---------------------------------------------------------------------------------
    std::shared_ptr<NUVTrainingEvent> event;
    // Set by the owner after every configure; an unset one makes its tap do nothing.
    std::function<void()> addToCalendarBlock;
    std::function<void()> showScheduleBlock;
    std::function<void()> launchOnlineURLBlock;
    std::function<void()> showaddressMapBlock;

    // ---- Operations ----------------------------------------------------------------------------
    void setUpAppearance();
    void configure(const std::shared_ptr<NUVTrainingEvent>& newEvent);
    void updateScheduleAccessibilityLabel();
    void refreshDescription();
    platform::AttributedString makeDescriptionText() const;
    void setOnlineLinkEnabled(bool enabled);
    void setCalendarButtonEnabled(bool enabled);
    // The address the last configure geocoded ("" without a venue or an address).
    const std::string& geocodedAddress() const { return geocodedAddress_; }
    // The geocoder's answer for `address`: the first place's region and pin, while still shown.
    void showPlacemark(const std::string& address, const std::vector<platform::Placemark>& places);

    // ---- Taps ----------------------------------------------------------------------------------
    void addToCalendarTapped();
    void addressButtonTapped();
    void showSchedule();
    void launchOnlineURL();
    void labelDidSelectLink(platform::Label& label, const platform::TextLink& link) override;
    void labelDidSelectPhoneNumber(platform::Label& label, const std::string& phoneNumber) override;

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // "type=CLASSROOM status=REGISTERED calendar=enabled schedule=tappable instruction=... map pins=1"
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyVisibility();
    void geocodeVenue();
    void loadEventImage();
    std::shared_ptr<platform::LabelLinkDelegate> selfAsLinkDelegate();

    std::weak_ptr<platform::ImageView> eventImageView_;
    std::weak_ptr<platform::Label> eventType_;
    std::weak_ptr<platform::Label> eventTitleLabel_;
    std::weak_ptr<platform::Button> eventStatusButton_;
    std::weak_ptr<platform::Button> addressLabelButton_;
    std::weak_ptr<platform::Label> eventDateTimeLabel_;
    std::weak_ptr<platform::Button> addToCalendarButton_;
    std::weak_ptr<platform::StackView> mainHeaderstackView_;
    std::weak_ptr<platform::StackView> eventStackView_;
    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::StackView> onlineStackView_;
    std::weak_ptr<platform::StackView> onlineSelectionStackView_;
    std::weak_ptr<platform::ImageView> onlineImageView_;
    std::weak_ptr<platform::Label> onlineLabel_;
    std::weak_ptr<platform::StackView> scheduleStackView_;
    std::weak_ptr<platform::Label> scheduleLabel_;
    std::weak_ptr<platform::ImageView> scheduleRedDot_;
    std::weak_ptr<platform::Label> instructionLabel_;
    std::weak_ptr<platform::Label> completedLabel_;
    std::weak_ptr<platform::StackView> eventDescriptionStackView_;
    std::weak_ptr<platform::Label> descriptionCaptionLabel_;
    std::weak_ptr<platform::Label> eventDescriptionLabel_;
    std::weak_ptr<platform::StackView> locationMapStackView_;
    std::weak_ptr<platform::MapView> locationMap_;
    std::string geocodedAddress_;
    EventImageLoader imageLoader_;
    bool setUp_ = false;
};

}  // namespace zova
