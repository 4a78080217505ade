#pragma once
// How an event becomes the text of its log-file record.
//
// A record is a JSON object of the event's attributes (member names are the attributes' raw
// texts), followed by the separator "jsonsplit". Plain records are pretty-printed; a record whose
// "custom" member holds the text of a JSON array of objects is written on one line with that array
// in place of the text. No record contains the separator: where an attribute holds it, its "j" is
// written as the JSON escape \u006a, which reads back as the same text.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "Trackline/model/Event.hpp"

namespace trackline {

template <class F>
concept EventFormatter = requires(const F formatter, const typename F::EventObject& object) {
    { formatter.format(object) } -> std::same_as<std::optional<std::string>>;
};

struct FileEventFormatter {
    using EventObject = Event;

    static constexpr std::string_view RecordSeparator = "jsonsplit";

    // The pretty-printed object; nothing when the attributes cannot be written as JSON.
    [[nodiscard]] std::optional<std::string> format(const Event& event) const;

    // What the log-file writer appends for a formatted event: the custom data unwrapped, the
    // separator escaped wherever it occurs, and the separator after the record.
    static std::string record(std::string_view formatted);
};

static_assert(EventFormatter<FileEventFormatter>);

}  // namespace trackline
