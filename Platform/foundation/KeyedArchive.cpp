/*
 * Turns objects and plain values into binary property list bytes and back. Writing an object goes
 * through objectItem(), which lets it fill a fresh KeyedArchiver and puts its class name beside
 * the fields, and then archive(), which adds the root keys. Reading runs the other way: top()
 * checks the root and hands over its item, and decode() looks the class name up in a process-wide
 * registry and calls the factory found there. A factory may decode nested objects in turn, so
 * decode() recurses, bounded by a depth count per thread. A class must be registered before its
 * objects are read, or they come out as null.
 */
#include "Platform/foundation/KeyedArchive.hpp"

#include <map>
#include <mutex>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/internal/BinaryPropertyList.hpp"

namespace platform {
namespace {

constexpr const char* ArchiverKey = "$archiver";
constexpr const char* ArchiverName = "ZovaKeyedArchive";
constexpr const char* VersionKey = "$version";
constexpr std::int64_t FormatVersion = 1;
constexpr const char* TopKey = "$top";
constexpr const char* ClassKey = "$class";
constexpr const char* FieldsKey = "$fields";

// Objects nested deeper than this do not decode (a damaged or hostile file).
constexpr int MaximumObjectDepth = 256;

// The mutex guards factories, which registerClass() writes and decode() reads, on whichever
// threads those run.
struct Registry {
    std::mutex mutex;
    std::map<std::string, KeyedArchive::Factory, std::less<>> factories;
};

// Built on first use, so a registerClass() call made during static initialisation finds it ready,
// whatever order the initialisers run in.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Depth of the objects being decoded on this thread, through the nested factories.
thread_local int decodingDepth = 0;

// An encodeWithCoder() that calls encodeObject() comes back here and gets a coder of its own, so a
// nested object's keys cannot clash with its parent's. Identity is not tracked: an object reached
// through two fields is written twice and reads back as two objects.
Value objectItem(const Archivable& object) {
    KeyedArchiver coder;
    object.encodeWithCoder(coder);
    return Value(Dictionary{{ClassKey, object.archiveClassName()}, {FieldsKey, coder.fields()}});
}

Data archive(const Value& top) {
    static const Value archiver(ArchiverName), version(FormatVersion);
    std::string why;
    // Every Value is writable in the archive's form (Nulls become UIDs), so this cannot fail
    // short of nesting past the format's depth limit. The root is written as it stands: the
    // value is not copied into it.
    return internal::writeBinaryPropertyListDictionary({{ArchiverKey, &archiver}, {VersionKey, &version}, {TopKey, &top}},
                                                       true, why)
        .value_or(Data());
}

std::optional<Value> top(const Data& data) {
    std::string why;
    // The true pairs with the one archive() passes to the writer: both sides have to agree on the
    // archive's form for Nulls.
    auto root = internal::readBinaryPropertyList(data, true, why);
    if (!root) return std::nullopt;
    const Value* archiver = root->find(ArchiverKey);
    const Value* version = root->find(VersionKey);
    const Value* item = root->find(TopKey);
    // A header value of the wrong type gives an empty optional, which compares unequal and is
    // refused like a wrong one. Only version 1 passes, so raising FormatVersion makes existing
    // archives unreadable unless this test also accepts the old number.
    if (!archiver || archiver->textValue() != ArchiverName || !version || version->integerValue() != FormatVersion ||
        !item)
        return std::nullopt;
    // root is about to go away, so its item can be moved from.
    return std::move(*root->dictionary()->find(TopKey));
}

}  // namespace

Archivable::~Archivable() = default;

std::shared_ptr<Archivable> KeyedUnarchiver::decode(const Value& item) const {
    const Value* name = item.find(ClassKey);
    const Value* fields = item.find(FieldsKey);
    if (!name || !name->isText() || !fields || !fields->isDictionary()) return nullptr;
    // The factory is copied out so that the lock is gone before it runs. Factories may decode
    // nested objects or register classes, which locks the same non-recursive mutex; calling one
    // under the lock would deadlock.
    KeyedArchive::Factory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto found = r.factories.find(*name->text());
        if (found == r.factories.end()) return nullptr;
        factory = found->second;
    }
    // The outermost object sees a count of 0, so 256 nested levels decode and an object at level
    // 257 gives null without its factory being run.
    if (decodingDepth >= MaximumObjectDepth) return nullptr;
    ++decodingDepth;
    // Nested objects read their fields in place: a copy at each level would cost the depth
    // times the archive.
    KeyedUnarchiver coder(*this, *fields->dictionary());
    std::shared_ptr<Archivable> object;
    // Catching everything also makes sure the count is lowered again below; a count left raised
    // would shrink the depth open to later reads on this thread.
    try {
        object = factory(coder);
    } catch (...) {
        // A factory that throws on odd fields decodes as none, like any damaged archive.
        object = nullptr;
    }
    --decodingDepth;
    return object;
}

void KeyedArchiver::encode(std::string key, Value value) { fields_.set(std::move(key), std::move(value)); }

void KeyedArchiver::encodeObject(std::string key, const Archivable& object) {
    fields_.set(std::move(key), objectItem(object));
}

void KeyedArchiver::encodeObject(std::string key, const std::shared_ptr<const Archivable>& object) {
    if (object) encodeObject(std::move(key), *object);
}

// The pointers must not be null; encodeObjects() has already dropped the empty ones. An empty list
// is still stored, as an empty array, so it reads back as an empty vector and not as a missing
// key.
void KeyedArchiver::encodeObjectList(std::string key, const std::vector<const Archivable*>& objects) {
    Array items;
    items.reserve(objects.size());
    for (const auto* object : objects) items.push_back(objectItem(*object));
    fields_.set(std::move(key), Value(std::move(items)));
}

std::optional<std::string> KeyedUnarchiver::text(std::string_view key) const {
    const Value* v = value(key);
    return v ? v->textValue() : std::nullopt;
}

std::optional<std::int64_t> KeyedUnarchiver::integer(std::string_view key) const {
    const Value* v = value(key);
    return v ? v->integerValue() : std::nullopt;
}

std::optional<double> KeyedUnarchiver::real(std::string_view key) const {
    const Value* v = value(key);
    return v ? v->numberValue() : std::nullopt;
}

std::optional<bool> KeyedUnarchiver::boolean(std::string_view key) const {
    const Value* v = value(key);
    return v ? v->boolValue() : std::nullopt;
}

std::optional<Date> KeyedUnarchiver::date(std::string_view key) const {
    const Value* v = value(key);
    return v ? v->dateValue() : std::nullopt;
}

std::optional<Data> KeyedUnarchiver::data(std::string_view key) const {
    const Value* v = value(key);
    if (!v || !v->data()) return std::nullopt;
    return *v->data();
}

std::shared_ptr<Archivable> KeyedUnarchiver::decodeObject(std::string_view key) const {
    const Value* v = value(key);
    return v ? decode(*v) : nullptr;
}

// Positions can shift: if the second of three items has an unregistered class, the result holds
// two objects and the third item is at index 1.
std::optional<std::vector<std::shared_ptr<Archivable>>> KeyedUnarchiver::decodeObjects(std::string_view key) const {
    const Value* v = value(key);
    if (!v || !v->array()) return std::nullopt;
    std::vector<std::shared_ptr<Archivable>> objects;
    for (const auto& item : *v->array())
        if (auto object = decode(item)) objects.push_back(std::move(object));
    return objects;
}

namespace KeyedArchive {

void registerClass(std::string className, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories[std::move(className)] = std::move(factory);
}

Data archivedData(const Archivable& object) { return archive(objectItem(object)); }

// decode() is private to KeyedUnarchiver, so the item is placed under a key of a temporary coder
// and read through decodeObject(). The key is free to choose as long as both uses agree.
std::shared_ptr<Archivable> unarchiveObject(const Data& data) {
    auto item = top(data);
    if (!item) return nullptr;
    Dictionary fields;
    fields.set(TopKey, std::move(*item));
    KeyedUnarchiver root(std::move(fields));
    return root.decodeObject(TopKey);
}

// The object is encoded in full before the file is touched, so an encodeWithCoder() that throws
// leaves an existing file as it was.
bool archiveRootObject(const Archivable& object, const std::string& path, Error* error) {
    return writeFileAtomically(path, archivedData(object), error);
}

std::shared_ptr<Archivable> unarchiveObjectWithFile(const std::string& path) {
    auto data = readFile(path);
    return data ? unarchiveObject(*data) : nullptr;
}

Data archivedData(const Value& value) { return archive(value); }

// An object's archive is accepted too, and gives the raw dictionary with "$class" and "$fields"
// instead of the object.
std::optional<Value> unarchiveValue(const Data& data) { return top(data); }

}  // namespace KeyedArchive

}  // namespace platform
