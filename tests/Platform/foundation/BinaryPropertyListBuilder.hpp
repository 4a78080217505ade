#pragma once
// Binary property lists laid out by hand, for shapes the writer never makes: one object
// referred to many times, a key repeated in a dictionary.

#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace foundationtest {

using platform::Data;

class BinaryPropertyListBuilder {
public:
    // Object references take four bytes, enough for any list a test builds.
    static constexpr std::size_t RefSize = 4;

    std::size_t add(Data object) {
        objects_.push_back(std::move(object));
        return objects_.size() - 1;
    }
    std::size_t ascii(std::string_view text) {
        Data out;
        marker(out, 0x50, text.size());
        out.insert(out.end(), text.begin(), text.end());
        return add(std::move(out));
    }
    std::size_t integer(std::uint32_t value) {
        Data out{0x12};
        bigEndian(out, value, 4);
        return add(std::move(out));
    }
    std::size_t data(std::size_t size, std::uint8_t fill) {
        Data out;
        marker(out, 0x40, size);
        out.insert(out.end(), size, fill);
        return add(std::move(out));
    }
    std::size_t array(const std::vector<std::size_t>& refs) {
        Data out;
        marker(out, 0xA0, refs.size());
        for (auto ref : refs) bigEndian(out, ref, RefSize);
        return add(std::move(out));
    }
    std::size_t dictionary(const std::vector<std::size_t>& keys, const std::vector<std::size_t>& values) {
        Data out;
        marker(out, 0xD0, keys.size());
        for (auto ref : keys) bigEndian(out, ref, RefSize);
        for (auto ref : values) bigEndian(out, ref, RefSize);
        return add(std::move(out));
    }

    Data build(std::size_t top) const {
        Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        std::uint64_t table = out.size();
        for (auto offset : offsets) bigEndian(out, offset, 8);
        out.insert(out.end(), 6, 0);
        out.push_back(8);  // offset size
        out.push_back(RefSize);
        bigEndian(out, objects_.size(), 8);
        bigEndian(out, top, 8);
        bigEndian(out, table, 8);
        return out;
    }

private:
    static void bigEndian(Data& out, std::uint64_t value, std::size_t size) {
        for (std::size_t i = size; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    static void marker(Data& out, std::uint8_t kind, std::size_t length) {
        if (length < 15) {
            out.push_back(static_cast<std::uint8_t>(kind | length));
            return;
        }
        out.push_back(static_cast<std::uint8_t>(kind | 0x0F));
        out.push_back(0x13);  // an eight-byte length
        bigEndian(out, length, 8);
    }

    std::vector<Data> objects_;
};

// A blob of blobSize bytes under arrays that each refer fanOut[i] times to the next one down:
// a few bytes that decode to blobSize times the product of the fan-outs.
inline std::size_t sharedChain(BinaryPropertyListBuilder& list, std::size_t blobSize,
                               const std::vector<std::size_t>& fanOut) {
    std::size_t below = list.data(blobSize, 0xAB);
    for (auto n = fanOut.rbegin(); n != fanOut.rend(); ++n) below = list.array(std::vector<std::size_t>(*n, below));
    return below;
}

}  // namespace foundationtest
