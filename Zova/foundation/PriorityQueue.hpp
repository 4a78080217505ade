#pragma once
// A list kept in the order of a comparator (before -1, same 0, after 1), filled by halving search.
// The image fetcher keeps its pending requests in one, the higher priority first.
//
// An object the comparator finds the same as queued ones goes directly after the first of them
// the search lands on, so its place among them follows the midpoints probed, not the order of
// arrival. contains, remove and poll go by equality of the objects (operator==, through the
// pointer for a shared_ptr), not identity.
//
// Without a comparator of its own the queue orders by the objects' whole-number values, smaller
// first: numbers by value, objects by their intValue() (also through a pointer). A queue of
// objects without such a value must be given a comparator.
//
// No locking of its own: an owner that shares one between threads serialises access to it.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace zova {

namespace detail {

template <class T>
struct IsSharedPointer : std::false_type {};
template <class U>
struct IsSharedPointer<std::shared_ptr<U>> : std::true_type {};

template <class T>
concept HasIntValue = requires(const T& object) {
    { object.intValue() } -> std::convertible_to<long long>;
};

template <class T>
concept PriorityQueueIntValued =
    std::is_arithmetic_v<T> || HasIntValue<T> ||
    ((std::is_pointer_v<T> || IsSharedPointer<T>::value) && HasIntValue<std::remove_cvref_t<decltype(*std::declval<T>())>>);

template <PriorityQueueIntValued T>
long long priorityQueueIntValue(const T& object) {
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<long long>(object);
    else if constexpr (HasIntValue<T>)
        return static_cast<long long>(object.intValue());
    else
        return object ? static_cast<long long>(object->intValue()) : 0;
}

template <class T>
bool priorityQueueEqual(const T& a, const T& b) {
    if constexpr (std::is_pointer_v<T> || IsSharedPointer<T>::value) {
        if (!a || !b) return !a && !b;
        return *a == *b;
    } else {
        return a == b;
    }
}

}  // namespace detail

template <class T>
class PriorityQueue {
public:
    // -1: a goes before b, 0: the same, 1: after.
    using Comparator = std::function<int(const T& a, const T& b)>;

    PriorityQueue()
        requires detail::PriorityQueueIntValued<T>
    = default;
    explicit PriorityQueue(std::size_t capacity)
        requires detail::PriorityQueueIntValued<T>
    {
        objects_.reserve(capacity);
    }
    // add() for each object, in the collection's order.
    template <std::ranges::input_range Collection>
        requires detail::PriorityQueueIntValued<T>
    explicit PriorityQueue(const Collection& objects) {
        for (const auto& object : objects) add(object);
    }
    explicit PriorityQueue(Comparator comparator, std::size_t capacity = 0) : comparator_(std::move(comparator)) {
        objects_.reserve(capacity);
    }

    std::size_t size() const { return objects_.size(); }
    bool contains(const T& object) const {
        for (const auto& queued : objects_)
            if (detail::priorityQueueEqual(queued, object)) return true;
        return false;
    }
    void clear() { objects_.clear(); }

    // Always true: the queue now contains the object.
    bool add(T object) {
        insertObjectUsingBinarySearch(std::move(object));
        return true;
    }
    // Removes every queued object equal to it; true when none is left (also when none was queued).
    bool remove(const T& object) {
        std::erase_if(objects_, [&object](const T& queued) { return detail::priorityQueueEqual(queued, object); });
        return !contains(object);
    }
    [[nodiscard]] std::optional<T> peek() const {
        if (objects_.empty()) return std::nullopt;
        return objects_.front();
    }
    // The first object, taken out together with every other queued object equal to it.
    [[nodiscard]] std::optional<T> poll() {
        if (objects_.empty()) return std::nullopt;
        T first = objects_.front();
        (void)remove(first);
        return first;
    }
    std::vector<T> toArray() const { return objects_; }

    // The default comparator when none was set.
    Comparator comparator() const {
        if (comparator_) return comparator_;
        return defaultComparator();
    }
    // An empty comparator goes back to the default.
    void setComparator(Comparator comparator) { comparator_ = std::move(comparator); }

    void insertObjectUsingBinarySearch(T object) {
        if (objects_.empty()) {
            objects_.push_back(std::move(object));
            return;
        }
        const Comparator compare = comparator();
        std::ptrdiff_t low = 0;
        std::ptrdiff_t high = static_cast<std::ptrdiff_t>(objects_.size()) - 1;
        while (low <= high) {
            std::ptrdiff_t mid = (low + high) / 2;
            int order = compare(object, objects_[static_cast<std::size_t>(mid)]);
            if (order < 0) {
                high = mid - 1;
            } else if (order > 0) {
                low = mid + 1;
            } else {
                low = mid + 1;
                break;
            }
        }
        objects_.insert(objects_.begin() + low, std::move(object));
    }

private:
    static Comparator defaultComparator() {
        if constexpr (detail::PriorityQueueIntValued<T>) {
            return [](const T& a, const T& b) {
                long long x = detail::priorityQueueIntValue(a);
                long long y = detail::priorityQueueIntValue(b);
                return x < y ? -1 : (x > y ? 1 : 0);
            };
        } else {
            return nullptr;
        }
    }

    std::vector<T> objects_;
    Comparator comparator_;
};

}  // namespace zova
