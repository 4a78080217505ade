/*
 * Reads a registered device from JSON details or from an archive, and writes the archive form.
 * Both readers share one helper for the IMEI list, so they treat a missing or mistyped list alike.
 */
#include "Zova/session/ProgramDevice.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// Returns a copy, independent of the dictionary or archive it came from. A missing value or one
// that is no array gives nothing, while an empty array stays a present, empty list.
[[nodiscard]] std::optional<platform::Array> arrayOf(const platform::Value* value) {
    if (!value || !value->array()) return std::nullopt;
    return *value->array();
}

}  // namespace

std::shared_ptr<ProgramDevice> ProgramDevice::initWithDetails(const platform::Dictionary& details) {
    auto device = std::make_shared<ProgramDevice>();
    NUVJSONFields in(details);
    in.update("deviceType", device->deviceType);
    in.update("serialNumber", device->serialNumber);
    device->IMEIList = arrayOf(in.value("IMEIList"));
    in.update("registeredDate", device->registeredDate);
    return device;
}

std::shared_ptr<ProgramDevice> ProgramDevice::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto device = std::make_shared<ProgramDevice>();
    device->deviceType = coder.text("deviceType");
    device->serialNumber = coder.text("serialNumber");
    device->IMEIList = arrayOf(coder.value("IMEIList"));
    device->registeredDate = coder.integer("registeredDate");
    return device;
}

void ProgramDevice::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "deviceType", deviceType);
    detail::encodeOptional(coder, "serialNumber", serialNumber);
    // An empty list is still written; only an absent one leaves the key out.
    if (IMEIList) coder.encode("IMEIList", *IMEIList);
    detail::encodeOptional(coder, "registeredDate", registeredDate);
}

}  // namespace zova
