// libFuzzer entry: the ISO box code over arbitrary bytes (scripts/fuzz isoboxes).
#include "tools/fuzz/isoboxes/IsoBoxExercise.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zova::fuzz::exerciseIsoBytes(data, size);
    return 0;
}
