#pragma once
// Conversions between attribute-keyed and text-keyed maps.

#include <map>

#include "Trackline/model/LogAttribute.hpp"

namespace trackline {

// Each key becomes its attribute's raw text; values unchanged.
TextAttributes textKeyed(const Attributes& attributes);
// Keys that are exactly an attribute's raw text become that attribute; all others are dropped.
Attributes logAttributeKeyed(const TextAttributes& attributes);

// Adds the entries of right whose key left lacks; on shared keys left's value stays.
template <class Key, class Value, class Compare>
std::map<Key, Value, Compare>& operator+=(std::map<Key, Value, Compare>& left, const std::map<Key, Value, Compare>& right) {
    left.insert(right.begin(), right.end());
    return left;
}

}  // namespace trackline
