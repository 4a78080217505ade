#include "Platform/foundation/Value.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace platform {

std::int64_t Date::millisecondsSince1970() const {
    return static_cast<std::int64_t>(std::llround(timeIntervalSince1970 * 1000.0));
}

std::string Date::description() const {
    auto seconds = static_cast<std::time_t>(std::floor(timeIntervalSince1970));
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc)) return {};
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

namespace {

// A short key's hash, a word at a time: member names are a few bytes to a few dozen, and the
// general string hash costs more than the rest of a look-up.
std::uint64_t keyHash(std::string_view key) {
    const auto* p = reinterpret_cast<const unsigned char*>(key.data());
    std::size_t n = key.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xC2B2AE3D27D4EB4Full);
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    if (n) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t(p[i]) << (8 * i);
        h = (h ^ word) * 0x94D049BB133111EBull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

}  // namespace

// Open addressing with linear probing over the entries' positions, at most half the slots in
// use. A slot holds position + 1 in its low half and the key's hash in its high half, so a probe
// compares a key only where the hashes agree (and a missing key is mostly found missing without
// reading a key at all).
struct Dictionary::Index {
    // 0 for an empty slot; the size is a power of two.
    std::vector<std::uint64_t> slots;

    static std::uint64_t tagOf(std::uint64_t hash) { return hash & 0xFFFFFFFF00000000ull; }
    static std::size_t positionOf(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xFFFFFFFFu) - 1; }
    std::size_t mask() const { return slots.size() - 1; }
    std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & mask(); }
    void add(std::string_view key, std::size_t position) {
        std::uint64_t hash = keyHash(key);
        std::size_t at = home(hash);
        while (slots[at] != 0) at = (at + 1) & mask();
        slots[at] = tagOf(hash) | static_cast<std::uint32_t>(position + 1);
    }
};

namespace {

// Below this many entries a scan beats hashing the key, and the dictionary has no index.
constexpr std::size_t IndexedFrom = 9;

// A Dictionary sits in every Value; the index must not make each Value larger.
static_assert(sizeof(Dictionary) <= sizeof(std::string), "Dictionary grows every Value");

}  // namespace

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const auto& e : entries) set(e.first, e.second);
}

void Dictionary::IndexDeleter::operator()(Index* index) const { delete index; }

// The slots hold positions, which a copy of the entries keeps.
Dictionary::Dictionary(const Dictionary& other)
    : entries_(other.entries_), index_(other.index_ ? new Index(*other.index_) : nullptr) {}

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) *this = Dictionary(other);
    return *this;
}

std::size_t Dictionary::position(std::string_view key) const {
    if (!index_) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return NotFound;
    }
    const auto& slots = index_->slots;
    const std::uint64_t hash = keyHash(key), tag = Index::tagOf(hash);
    for (std::size_t at = index_->home(hash);; at = (at + 1) & index_->mask()) {
        std::uint64_t slot = slots[at];
        if (slot == 0) return NotFound;
        if (Index::tagOf(slot) == tag && entries_[Index::positionOf(slot)].first == key) return Index::positionOf(slot);
    }
}

// Builds the index for the entries as they stand, with at least twice as many slots, or drops it.
void Dictionary::reindex() {
    if (entries_.size() < IndexedFrom) {
        index_.reset();
        return;
    }
    if (!index_) index_.reset(new Index);
    index_->slots.assign(std::bit_ceil(entries_.size() * 2), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_->add(entries_[i].first, i);
}

const Value* Dictionary::find(std::string_view key) const {
    std::size_t at = position(key);
    return at == NotFound ? nullptr : &entries_[at].second;
}

Value* Dictionary::find(std::string_view key) {
    std::size_t at = position(key);
    return at == NotFound ? nullptr : &entries_[at].second;
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::null();
}

void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    if (index_ && entries_.size() * 2 <= index_->slots.size())
        index_->add(entries_.back().first, entries_.size() - 1);
    else if (entries_.size() >= IndexedFrom)
        reindex();
}

bool Dictionary::erase(std::string_view key) {
    std::size_t at = position(key);
    if (at == NotFound) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    if (!index_) return true;
    if (entries_.size() < IndexedFrom || entries_.size() * 16 < index_->slots.size()) {
        reindex();
        return true;
    }
    // The entries after the erased one moved down by one; the erased one's slot is emptied and
    // the run after it closed up (deletion without tombstones, so lookups stay short).
    auto& slots = index_->slots;
    const std::size_t mask = index_->mask();
    std::size_t hole = NotFound;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == 0) continue;
        std::size_t position = Index::positionOf(slots[i]);
        if (position == at)
            hole = i;
        else if (position > at)
            --slots[i];  // the position's half: it is at least 2 there
    }
    slots[hole] = 0;
    for (std::size_t next = (hole + 1) & mask; slots[next] != 0; next = (next + 1) & mask) {
        std::size_t home = index_->home(keyHash(entries_[Index::positionOf(slots[next])].first));
        // The entry stays when its home lies cyclically in (hole, next].
        bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        slots[hole] = slots[next];
        slots[next] = 0;
        hole = next;
    }
    return true;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

bool Dictionary::operator==(const Dictionary& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (const auto& e : entries_) {
        const Value* v = other.find(e.first);
        if (!v || !(*v == e.second)) return false;
    }
    return true;
}

std::optional<bool> Value::boolValue() const {
    if (auto p = std::get_if<bool>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integerValue() const {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::realValue() const {
    if (auto p = std::get_if<double>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::numberValue() const {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> Value::wholeNumberValue() const {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
    if (auto p = std::get_if<double>(&storage_)) {
        // [-2^63, 2^63): both bounds are exact doubles; NaN fails both tests.
        if (std::trunc(*p) == *p && *p >= -9223372036854775808.0 && *p < 9223372036854775808.0)
            return static_cast<std::int64_t>(*p);
    }
    return std::nullopt;
}

std::optional<std::string> Value::textValue() const {
    if (auto p = std::get_if<std::string>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<Date> Value::dateValue() const {
    if (auto p = std::get_if<Date>(&storage_)) return *p;
    return std::nullopt;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : null();
}

const Value* Value::find(std::string_view key) const {
    if (auto d = dictionary()) return d->find(key);
    return nullptr;
}

const char* Value::typeName(Type type) {
    switch (type) {
        case Type::Null: return "null";
        case Type::Boolean: return "boolean";
        case Type::Integer: return "integer";
        case Type::Real: return "real";
        case Type::Text: return "text";
        case Type::Data: return "data";
        case Type::Date: return "date";
        case Type::Array: return "array";
        case Type::Dictionary: return "dictionary";
    }
    return "unknown";
}

const Value& Value::null() {
    static const Value instance;
    return instance;
}

}  // namespace platform
