#include "Platform/foundation/internal/BinaryPropertyList.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/foundation/Text.hpp"

namespace platform::internal {
namespace {

constexpr const char Magic[] = "bplist00";
constexpr std::size_t MagicSize = 8;
constexpr std::size_t TrailerSize = 32;
// An object may be referred to many times and is decoded again for each reference, so a small
// file of shared references can expand into an enormous tree. One read may make this many
// objects and this many bytes of values (the values themselves, their texts and data, each
// counted again for every reference). The archives and property lists the app stores are
// kilobytes to a few MiB; 256 MiB is far above them yet well inside what the process can hold.
// A fixed bound rather than a multiple of the input: a larger hostile file buys no more.
constexpr std::size_t MaximumDecodedObjects = 1 << 22;
constexpr std::uint64_t MaximumDecodedBytes = std::uint64_t{256} << 20;

void appendBigEndian(Data& out, std::uint64_t v, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::size_t bytesFor(std::uint64_t v) {
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFF) return 4;
    return 8;
}

// Objects are written straight into the file's bytes, children before their container so that
// its references are known; the offset table follows.
class Writer {
public:
    Writer(bool withNulls, std::string& why) : withNulls_(withNulls), why_(why) {}

    std::optional<Data> write(const Value& root) {
        std::size_t count = 0;
        if (!countObjects(root, 0, count)) return std::nullopt;
        begin(count);
        return finish(add(root));
    }

    std::optional<Data> writeDictionary(std::initializer_list<DictionaryMember> members) {
        std::size_t count = 1;
        for (const auto& [key, member] : members) {
            if (!Text::isValidUTF8(key)) {
                fail("key is not UTF-8");
                return std::nullopt;
            }
            ++count;
            if (!countObjects(*member, 1, count)) return std::nullopt;
        }
        begin(count);
        std::size_t base = refs_.size();
        for (const auto& [key, member] : members) {
            refs_.push_back(addText(key));
            refs_.push_back(add(*member));
        }
        return finish(container(0xD0, base, true));
    }

private:
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    void begin(std::size_t count) {
        refSize_ = bytesFor(count);
        offsets_.reserve(count);
        // Room for small objects and the table: most archives are a few short values.
        out_.reserve(MagicSize + count * 12 + TrailerSize);
        out_.assign(Magic, Magic + MagicSize);
    }

    Data finish(std::size_t top) {
        std::uint64_t tableOffset = out_.size();
        std::size_t offsetSize = bytesFor(tableOffset);
        out_.reserve(out_.size() + offsets_.size() * offsetSize + TrailerSize);
        for (auto offset : offsets_) appendBigEndian(out_, offset, offsetSize);
        out_.insert(out_.end(), 6, 0);
        out_.push_back(static_cast<std::uint8_t>(offsetSize));
        out_.push_back(static_cast<std::uint8_t>(refSize_));
        appendBigEndian(out_, offsets_.size(), 8);
        appendBigEndian(out_, top, 8);
        appendBigEndian(out_, tableOffset, 8);
        return std::move(out_);
    }

    // Counts the objects and checks that every value can be written.
    bool countObjects(const Value& v, std::size_t depth, std::size_t& count) {
        if (depth > MaximumPropertyListDepth) return fail("nested too deeply");
        ++count;
        switch (v.type()) {
            case Value::Type::Null: return withNulls_ || fail("a property list cannot hold a null");
            case Value::Type::Text: return Text::isValidUTF8(*v.text()) || fail("text is not UTF-8");
            case Value::Type::Array:
                for (const auto& element : *v.array())
                    if (!countObjects(element, depth + 1, count)) return false;
                return true;
            case Value::Type::Dictionary:
                for (const auto& [key, member] : *v.dictionary()) {
                    if (!Text::isValidUTF8(key)) return fail("key is not UTF-8");
                    ++count;
                    if (!countObjects(member, depth + 1, count)) return false;
                }
                return true;
            default: return true;
        }
    }

    void marker(std::uint8_t kind, std::size_t length) {
        if (length < 15) {
            out_.push_back(static_cast<std::uint8_t>(kind | length));
            return;
        }
        out_.push_back(static_cast<std::uint8_t>(kind | 0x0F));
        std::size_t size = bytesFor(length);
        out_.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(size)));
        appendBigEndian(out_, length, size);
    }

    void appendDouble(std::uint8_t kind, double d) {
        out_.push_back(kind);
        appendBigEndian(out_, std::bit_cast<std::uint64_t>(d), 8);
    }

    // The next object starts here; gives its index.
    std::size_t startObject() {
        offsets_.push_back(out_.size());
        return offsets_.size() - 1;
    }

    std::size_t addText(std::string_view text) {
        std::size_t index = startObject();
        bool ascii = true;
        for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            marker(0x50, text.size());
            out_.insert(out_.end(), text.begin(), text.end());
        } else {
            auto units = Text::toUTF16(text);
            marker(0x60, units.size());
            for (char16_t u : units) appendBigEndian(out_, u, 2);
        }
        return index;
    }

    // The container of the references pushed from `base` on (key and value pairs when `pairs`),
    // which are then taken off.
    std::size_t container(std::uint8_t kind, std::size_t base, bool pairs) {
        std::size_t index = startObject();
        std::size_t count = (refs_.size() - base) / (pairs ? 2 : 1);
        marker(kind, count);
        if (pairs) {
            for (std::size_t i = 0; i < count; ++i) appendBigEndian(out_, refs_[base + 2 * i], refSize_);
            for (std::size_t i = 0; i < count; ++i) appendBigEndian(out_, refs_[base + 2 * i + 1], refSize_);
        } else {
            for (std::size_t i = base; i < refs_.size(); ++i) appendBigEndian(out_, refs_[i], refSize_);
        }
        refs_.resize(base);
        return index;
    }

    // Adds v (children first, so that the refs are known) and gives its index.
    std::size_t add(const Value& v) {
        switch (v.type()) {
            case Value::Type::Text: return addText(*v.text());
            case Value::Type::Array: {
                std::size_t base = refs_.size();
                for (const auto& element : *v.array()) refs_.push_back(add(element));
                return container(0xA0, base, false);
            }
            case Value::Type::Dictionary: {
                std::size_t base = refs_.size();
                for (const auto& [key, member] : *v.dictionary()) {
                    refs_.push_back(addText(key));
                    refs_.push_back(add(member));
                }
                return container(0xD0, base, true);
            }
            default: break;
        }
        std::size_t index = startObject();
        switch (v.type()) {
            case Value::Type::Null:
                out_.push_back(0x80);
                out_.push_back(0x00);
                break;
            case Value::Type::Boolean: out_.push_back(*v.boolValue() ? 0x09 : 0x08); break;
            case Value::Type::Integer: {
                auto i = *v.integerValue();
                std::size_t size = i < 0 ? 8 : bytesFor(static_cast<std::uint64_t>(i));
                out_.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(size)));
                appendBigEndian(out_, static_cast<std::uint64_t>(i), size);
                break;
            }
            case Value::Type::Real: appendDouble(0x23, *v.realValue()); break;
            case Value::Type::Date: appendDouble(0x33, v.dateValue()->timeIntervalSince1970 - PropertyListEpoch); break;
            case Value::Type::Data:
                marker(0x40, v.data()->size());
                out_.insert(out_.end(), v.data()->begin(), v.data()->end());
                break;
            default: break;
        }
        return index;
    }

    bool withNulls_;
    std::string& why_;
    std::size_t refSize_ = 1;
    Data out_;
    std::vector<std::uint64_t> offsets_;
    std::vector<std::size_t> refs_;  // of the containers being written, innermost last
};

// Moving to the 1970 epoch rounds; taking the nearest microsecond gives back exactly the date
// that was written (for dates before 2106 held to the microsecond, as all dates made from
// milliseconds are).
double fromPropertyListTime(double seconds) {
    return std::round((seconds + PropertyListEpoch) * 1e6) / 1e6;
}

class Reader {
public:
    Reader(const Data& bytes, bool withNulls, std::string& why) : bytes_(bytes), withNulls_(withNulls), why_(why) {}

    std::optional<Value> read() {
        if (!isBinaryPropertyList(bytes_) || bytes_.size() < MagicSize + TrailerSize)
            return fail("not a binary property list");
        std::size_t trailer = bytes_.size() - TrailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        std::uint64_t count = number(trailer + 8, 8);
        std::uint64_t top = number(trailer + 16, 8);
        tableOffset_ = number(trailer + 24, 8);
        auto validSize = [](std::size_t s) { return s == 1 || s == 2 || s == 4 || s == 8; };
        if (!validSize(offsetSize_) || !validSize(refSize_) || count == 0 || top >= count ||
            tableOffset_ < MagicSize || tableOffset_ > trailer || count > (trailer - tableOffset_) / offsetSize_)
            return fail("damaged trailer");
        count_ = count;
        visiting_.assign(count_, false);
        measured_.assign(count_, Cost{});
        auto cost = measure(top, 0);
        if (!cost) return std::nullopt;
        if (cost->bytes + sizeof(Value) > MaximumDecodedBytes) return tooLarge();
        return object(top, 0);
    }

private:
    std::nullopt_t fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return std::nullopt;
    }

    std::nullopt_t tooLarge() {
        return fail("decodes to more than " + std::to_string(MaximumDecodedBytes >> 20) + " MiB or " +
                    std::to_string(MaximumDecodedObjects) + " objects");
    }

    std::uint64_t number(std::size_t at, std::size_t size) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v = (v << 8) | bytes_[at + i];
        return v;
    }

    // True when [at, at + size) lies inside the object area.
    bool inside(std::uint64_t at, std::uint64_t size) const { return at <= tableOffset_ && size <= tableOffset_ - at; }

    // The length of a container or blob at offset at; moves at past the marker.
    std::optional<std::uint64_t> length(std::uint64_t& at) {
        std::uint64_t n = bytes_[at] & 0x0F;
        ++at;
        if (n != 0x0F) return n;
        if (!inside(at, 1) || (bytes_[at] & 0xF0) != 0x10) return fail("bad length");
        std::size_t size = std::size_t{1} << (bytes_[at] & 0x0F);
        if (size > 8 || !inside(at + 1, size)) return fail("bad length");
        n = number(at + 1, size);
        at += 1 + size;
        return n;
    }

    // What decoding the object at ref makes: the bytes of the values (a container's slots, a
    // text's or a blob's bytes) and the objects, each shared object counted again for every
    // reference to it. Found before anything is made, in one visit of each object, so that a
    // small file of shared references is refused without first building a bound's worth of it.
    struct Cost {
        std::uint32_t bytes = 0;
        std::uint32_t objects = 0;  // 0: not measured yet
    };
    static_assert(MaximumDecodedBytes < UINT32_MAX && MaximumDecodedObjects < UINT32_MAX);

    std::optional<Cost> measure(std::uint64_t ref, std::size_t depth) {
        if (ref >= count_) return fail("bad object reference");
        if (depth > MaximumPropertyListDepth) return fail("nested too deeply");
        if (measured_[ref].objects != 0) return measured_[ref];
        if (visiting_[ref]) return fail("an object contains itself");
        std::uint64_t at = number(tableOffset_ + ref * offsetSize_, offsetSize_);
        if (at < MagicSize || !inside(at, 1)) return fail("bad object offset");
        std::uint64_t bytes = 0, objects = 1;
        auto within = [&] { return bytes <= MaximumDecodedBytes && objects <= MaximumDecodedObjects; };
        // The n references from offset from; false when one of them fails.
        auto children = [&](std::uint64_t from, std::uint64_t n) {
            visiting_[ref] = true;
            bool ok = true;
            for (std::uint64_t i = 0; ok && i < n && within(); ++i) {
                auto child = measure(number(from + i * refSize_, refSize_), depth + 1);
                ok = child.has_value();
                if (ok) {
                    bytes += child->bytes;
                    objects += child->objects;
                }
            }
            visiting_[ref] = false;
            return ok;
        };
        std::uint8_t kind = bytes_[at] >> 4;
        if (kind == 0x4 || kind == 0x5 || kind == 0x6 || kind == 0xA || kind == 0xC || kind == 0xD) {
            auto n = length(at);
            if (!n) return std::nullopt;
            // A blob or a text costs its bytes (UTF-16 becomes at most three a unit), a container
            // its slots and what they hold.
            std::uint64_t size = kind == 0x6 ? 2 : kind >= 0xA ? refSize_ * (kind == 0xD ? 2 : 1) : 1;
            if (*n > tableOffset_ || !inside(at, *n * size)) return fail("bad length");
            if (kind == 0x4 || kind == 0x5) {
                bytes = *n;
            } else if (kind == 0x6) {
                bytes = 3 * *n;
            } else if (kind == 0xD) {
                bytes = *n * sizeof(Dictionary::Entry);
                if (!children(at, 2 * *n)) return std::nullopt;
            } else {
                bytes = *n * sizeof(Value);
                if (!children(at, *n)) return std::nullopt;
            }
        } else if (kind == 0x8 && !withNulls_) {
            bytes = sizeof(Dictionary::Entry);  // {"CF$UID": n}
        }
        if (!within()) return tooLarge();
        measured_[ref] = Cost{static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(objects)};
        return measured_[ref];
    }

    // The checks of entering an object, by `object` and `keyText` alike: its offset, or nullopt
    // (with the reason) for a bad reference, too deep a nesting, too many objects or a cycle.
    std::optional<std::uint64_t> enter(std::uint64_t ref, std::size_t depth) {
        if (ref >= count_) return fail("bad object reference");
        if (depth > MaximumPropertyListDepth) return fail("nested too deeply");
        if (++decoded_ > MaximumDecodedObjects) return fail("too many objects");
        if (visiting_[ref]) return fail("an object contains itself");
        std::uint64_t at = number(tableOffset_ + ref * offsetSize_, offsetSize_);
        if (at < MagicSize || !inside(at, 1)) return fail("bad object offset");
        return at;
    }

    std::optional<Value> object(std::uint64_t ref, std::size_t depth) {
        auto entered = enter(ref, depth);
        if (!entered) return std::nullopt;
        const std::uint64_t at = *entered;
        visiting_[ref] = true;
        auto result = parse(at, depth);
        visiting_[ref] = false;
        return result;
    }

    // A dictionary's key as `object` reads it, the text itself rather than a value holding it
    // (keys are most of an archive's texts); nullopt for a failure or a key that is not text.
    std::optional<std::string> keyText(std::uint64_t ref, std::size_t depth) {
        auto entered = enter(ref, depth);
        if (!entered) return std::nullopt;
        const std::uint64_t at = *entered;
        const std::uint8_t kind = bytes_[at] >> 4;
        if (kind == 0x5 || kind == 0x6) return textString(at);
        visiting_[ref] = true;
        (void)parse(at, depth);
        visiting_[ref] = false;
        return std::nullopt;
    }

    std::optional<Value> parse(std::uint64_t at, std::size_t depth) {
        std::uint8_t m = bytes_[at];
        std::uint8_t low = m & 0x0F;
        switch (m >> 4) {
            case 0x0:
                if (m == 0x08) return Value(false);
                if (m == 0x09) return Value(true);
                return fail("unknown object");
            case 0x1: {
                if (low > 4 || !inside(at + 1, std::size_t{1} << low)) return fail("bad integer");
                if (low == 4) {  // 128 bits: an unsigned 64-bit value in the low half
                    std::uint64_t high = number(at + 1, 8), v = number(at + 9, 8);
                    // A Value holds 64 signed bits: a larger one is refused, as in XML, not rounded to a real.
                    if (high != 0 || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                        return fail("an integer is outside the 64-bit range");
                    return Value(static_cast<std::int64_t>(v));
                }
                return Value(static_cast<std::int64_t>(number(at + 1, std::size_t{1} << low)));
            }
            case 0x2:
                if (low == 2 && inside(at + 1, 4))
                    return Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(number(at + 1, 4)))));
                if (low == 3 && inside(at + 1, 8)) return Value(std::bit_cast<double>(number(at + 1, 8)));
                return fail("bad real");
            case 0x3:
                if (m != 0x33 || !inside(at + 1, 8)) return fail("bad date");
                return Value(Date{fromPropertyListTime(std::bit_cast<double>(number(at + 1, 8)))});
            case 0x4: {
                auto n = length(at);
                if (!n || !inside(at, *n)) return fail("bad data");
                return Value(Data(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at + *n)));
            }
            case 0x5:
            case 0x6: return text(at);
            case 0x8: {
                if (!inside(at + 1, low + 1u)) return fail("bad UID");
                std::uint64_t uid = number(at + 1, low + 1u);
                if (withNulls_) {
                    if (uid != 0) return fail("unexpected UID");
                    return Value();
                }
                return Value(Dictionary{{"CF$UID", static_cast<std::int64_t>(uid)}});
            }
            case 0xA:
            case 0xC: {
                auto n = length(at);
                if (!n || *n > tableOffset_ || !inside(at, *n * refSize_)) return fail("bad array");
                Array array;
                array.reserve(*n);
                for (std::uint64_t i = 0; i < *n; ++i) {
                    auto element = object(number(at + i * refSize_, refSize_), depth + 1);
                    if (!element) return std::nullopt;
                    array.push_back(std::move(*element));
                }
                return Value(std::move(array));
            }
            case 0xD: {
                auto n = length(at);
                if (!n || *n > tableOffset_ / 2 || !inside(at, 2 * *n * refSize_)) return fail("bad dictionary");
                Dictionary dictionary;
                for (std::uint64_t i = 0; i < *n; ++i) {
                    auto key = keyText(number(at + i * refSize_, refSize_), depth + 1);
                    if (!key) return fail("dictionary key is not text");
                    auto member = object(number(at + (*n + i) * refSize_, refSize_), depth + 1);
                    if (!member) return std::nullopt;
                    dictionary.set(std::move(*key), std::move(*member));
                }
                return Value(std::move(dictionary));
            }
            default: return fail("unknown object");
        }
    }

    std::optional<Value> text(std::uint64_t at) {
        auto result = textString(at);
        if (!result) return std::nullopt;
        return Value(std::move(*result));
    }

    std::optional<std::string> textString(std::uint64_t at) {
        bool utf16 = (bytes_[at] >> 4) == 0x6;
        auto n = length(at);
        if (!n || *n > tableOffset_ || !inside(at, utf16 ? 2 * *n : *n)) return fail("bad text");
        std::string result;
        if (utf16) {
            std::u16string units;
            units.reserve(*n);
            for (std::uint64_t i = 0; i < *n; ++i) units.push_back(static_cast<char16_t>(number(at + 2 * i, 2)));
            result = Text::fromUTF16(units);
        } else {
            result.assign(reinterpret_cast<const char*>(bytes_.data() + at), *n);
            if (!Text::isValidUTF8(result)) return fail("text is not UTF-8");
        }
        return result;
    }

    const Data& bytes_;
    bool withNulls_;
    std::string& why_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::uint64_t count_ = 0;
    std::size_t decoded_ = 0;
    std::vector<bool> visiting_;
    std::vector<Cost> measured_;
};

}  // namespace

bool isBinaryPropertyList(const Data& bytes) {
    return bytes.size() >= MagicSize && std::memcmp(bytes.data(), Magic, MagicSize) == 0;
}

std::optional<Data> writeBinaryPropertyList(const Value& value, bool withNulls, std::string& why) {
    return Writer(withNulls, why).write(value);
}

std::optional<Data> writeBinaryPropertyListDictionary(std::initializer_list<DictionaryMember> members, bool withNulls,
                                                      std::string& why) {
    return Writer(withNulls, why).writeDictionary(members);
}

std::optional<Value> readBinaryPropertyList(const Data& bytes, bool withNulls, std::string& why) {
    return Reader(bytes, withNulls, why).read();
}

}  // namespace platform::internal
