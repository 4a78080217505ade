/*
 * Turns the bytes of a JSON model description into boxes with names, positions and materials.
 * Small readers check one value each and throw on the first fault, passing down a path such as
 * children[2].box.width so that the message says where it lies. ModelDescription::parse catches
 * that exception and turns it into an empty result with the text in the caller's string, so a
 * description is accepted whole or not at all.
 */
#include "Platform/ar/internal/ModelDescription.hpp"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Platform/foundation/JSON.hpp"

namespace platform::ar {
namespace {

// Its own type, so that parse catches the readers' refusals and nothing else; a std::bad_alloc,
// for one, still passes through to the caller.
struct DescriptionProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A stream drops trailing zeros, so a limit of 100 reads "100" in a message, where std::to_string
// would give "100.000000".
std::string shortText(double n) {
    std::ostringstream out;
    out << n;
    return out.str();
}

const Value& member(const Value& object, const char* key, const std::string& where) {
    const Value* value = object.find(key);
    if (!value) throw DescriptionProblem(where + " has no \"" + key + "\"");
    return *value;
}

// Both limits are allowed values. The range is checked on the double, before narrowing to float,
// and NaN needs the isfinite test because it compares false with either limit.
float number(const Value& value, const std::string& where, double low, double high) {
    std::optional<double> n = value.numberValue();
    if (!n || !std::isfinite(*n) || *n < low || *n > high)
        throw DescriptionProblem(where + " is not a number from " + shortText(low) + " to " + shortText(high));
    return static_cast<float>(*n);
}

// The fallback stands in for a missing key only. A key that is present with a wrong type or range
// is still refused, and without a fallback the key is required.
float numberMember(const Value& object, const char* key, const std::string& where, double low, double high,
                   std::optional<float> fallback = std::nullopt) {
    if (fallback && !object.find(key)) return *fallback;
    return number(member(object, key, where), where + "." + key, low, high);
}

// The count must match exactly, so callers can index the result without checking; a fourth number
// in a position is refused, not ignored.
std::vector<float> numbers(const Value& value, std::size_t count, const std::string& where, double low, double high) {
    const Array* array = value.array();
    if (!array || array->size() != count)
        throw DescriptionProblem(where + " is not an array of " + std::to_string(count) + " numbers");
    std::vector<float> result;
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(number((*array)[i], where + "[" + std::to_string(i) + "]", low, high));
    return result;
}

MeshResource box(const Value& value, const std::string& where) {
    if (!value.isDictionary()) throw DescriptionProblem(where + " is not an object");
    const double extent = ModelDescription::MaximumExtent;
    return MeshResource::box(numberMember(value, "width", where, 0, extent),
                             numberMember(value, "height", where, 0, extent),
                             numberMember(value, "depth", where, 0, extent),
                             numberMember(value, "cornerRadius", where, 0, extent, 0.0f));
}

// Keys the chosen kind does not use are not looked at: an unlit material may carry a roughness of
// any sort. A kind that is not text leaves the optional empty, matches neither name and ends in
// the final throw.
Material material(const Value& value, const std::string& where) {
    if (!value.isDictionary()) throw DescriptionProblem(where + " is not an object");
    std::optional<std::string> kind = member(value, "kind", where).textValue();
    std::vector<float> c = numbers(member(value, "color", where), 4, where + ".color", 0, 1);
    MaterialColor color{c[0], c[1], c[2], c[3]};
    if (kind == "simple")
        return SimpleMaterial(color, numberMember(value, "roughness", where, 0, 1, 0.5f),
                              numberMember(value, "metallic", where, 0, 1, 0.0f));
    if (kind == "unlit") return UnlitMaterial(color);
    throw DescriptionProblem(where + ".kind is neither \"simple\" nor \"unlit\"");
}

// The name's length is counted in bytes, so non-ASCII UTF-8 text reaches the limit with fewer
// characters. Two parts may share a name.
ModelDescription::Part part(const Value& value, const std::string& where) {
    if (!value.isDictionary()) throw DescriptionProblem(where + " is not an object");
    ModelDescription::Part result;
    std::optional<std::string> name = member(value, "name", where).textValue();
    if (!name || name->empty() || name->size() > ModelDescription::MaximumNameLength)
        throw DescriptionProblem(where + ".name is not a text of 1 to " +
                                 std::to_string(ModelDescription::MaximumNameLength) + " bytes");
    result.name = *name;
    const double extent = ModelDescription::MaximumExtent;
    std::vector<float> p = numbers(member(value, "position", where), 3, where + ".position", -extent, extent);
    result.position = {p[0], p[1], p[2]};
    result.mesh = box(member(value, "box", where), where + ".box");
    result.material = material(member(value, "material", where), where + ".material");
    return result;
}

}  // namespace

std::optional<ModelDescription> ModelDescription::parse(const Data& bytes, std::string& problem) {
    // Tested before parsing, so an oversized file costs no JSON work.
    if (bytes.size() > MaximumBytes) {
        problem = "larger than " + std::to_string(MaximumBytes) + " bytes";
        return std::nullopt;
    }
    Error error;
    std::optional<Value> root = JSON::parse(bytes, &error);
    if (!root) {
        problem = "not JSON: " + error.localizedDescription();
        return std::nullopt;
    }
    try {
        const Array* children = member(*root, "children", "the description").array();
        if (!children || children->empty() || children->size() > MaximumParts)
            throw DescriptionProblem("\"children\" is not an array of 1 to " + std::to_string(MaximumParts) + " parts");
        ModelDescription description;
        // The index goes into the path, so a fault in the third part is reported under
        // children[2].
        for (std::size_t i = 0; i < children->size(); ++i)
            description.parts.push_back(part((*children)[i], "children[" + std::to_string(i) + "]"));
        return description;
    } catch (const DescriptionProblem& wrong) {
        problem = wrong.what();
        return std::nullopt;
    }
}

}  // namespace platform::ar
