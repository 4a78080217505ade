#pragma once
// Hardware facts of the current device.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zova {

struct NUVDeviceAdditions {
    // The hardware model identifier ("hw.machine").
    static std::string modelIdentifier();
    // The marketing name of the model identifier.
    static std::string machine();
    // The marketing name of an identifier; simulators by screen width; unknown ones unchanged.
    static std::string platformType(std::string_view identifier);

    static bool isPalmet();
    static bool isTavix();
    static bool isTavixPro_12_9();
    static bool is64BitProcessor();

    // Unencrypted; for comparing with the learner's registered devices only.
    [[nodiscard]] static std::optional<std::string> rawSerialNumber();
    // Encrypted for the back end.
    [[nodiscard]] static std::optional<std::string> serialNumber();
    // The encrypted primary and second IMEI numbers that are known; nothing when neither is.
    [[nodiscard]] static std::optional<std::vector<std::string>> IMEI();

    // The readable model name, worked out once per process.
    static const std::string& modelName();
};

}  // namespace zova
