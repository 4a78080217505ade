/*
 * Loads model descriptions from `.model.json` files in a bundle, first the frames among the
 * project's resources, then texts written to a temporary folder. A good description becomes a root
 * entity with one child per part, carrying its box and material. A bad one must give no model, an
 * error with a domain, a code and a reason, and a single log entry. The broken texts are made from
 * a valid part by changing one member, so the reason reported can be tied to that change.
 */
#include "Platform/ar/ModelEntity.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "ArTestSupport.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/support/SourceTree.hpp"

namespace platform::ar {
namespace {

// The world bounds of every part's collision box.
BoundingBox worldBounds(ModelEntity& model) {
    // The loop below reads collision shapes, so they have to be generated first; this also
    // replaces shapes the parts already had.
    model.generateCollisionShapes(true);
    // Starts inside out, so the first corner replaces both ends. With no shapes at all it is
    // returned in this state.
    BoundingBox all{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (const auto& part : model.children()) {
        auto collision = part->components().get<CollisionComponent>();
        if (!collision) continue;
        for (const auto& shape : collision->shapes) {
            BoundingBox local = shape.bounds();
            Float4x4 world = part->worldMatrix();
            // Carrying over just the two extreme corners is enough for parts that are moved or
            // scaled by positive factors. A turned part would need all eight.
            all.min = min(all.min, world.transformPoint(local.min));
            all.max = max(all.max, world.transformPoint(local.max));
        }
    }
    return all;
}

TEST(ModelLoadTest, LoadsTheFramesFromTheResources) {
    auto bundle = Bundle::forPath(zovatest::sourcePath("resources"));
    ASSERT_TRUE(bundle);
    struct Case {
        const char* name;
        Float3 size;
    } cases[] = {
        {"Frame", {0.3f, 0.4f, 0.02f}},
        {"FrameLandscape", {0.4f, 0.3f, 0.02f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        auto frame = ModelEntity::load(c.name, *bundle, &error);
        ASSERT_TRUE(frame) << error.localizedDescription();
        EXPECT_EQ(frame->name(), c.name);
        // The root only groups the parts; the meshes and materials belong to its children.
        EXPECT_FALSE(frame->model());
        std::vector<std::string> names;
        for (const auto& part : frame->children()) names.push_back(part->name());
        // Compares the order as well as the names, so the children must come in this sequence.
        EXPECT_EQ(names, (std::vector<std::string>{"Top", "Bottom", "Left", "Right", "Picture"}));
        EXPECT_EQ(frame->findEntity("Picture")->parent(), frame);
        BoundingBox bounds = worldBounds(*frame);
        // Size and centre together fix the box: for "Frame" x runs from -0.15 to 0.15, y from -0.2
        // to 0.2 and z from -0.01 to 0.01.
        EXPECT_TRUE(artest::near(bounds.extents(), c.size, 1e-5f));
        EXPECT_TRUE(artest::near(bounds.center(), {0, 0, 0}, 1e-5f));

        auto top = std::dynamic_pointer_cast<ModelEntity>(frame->findEntity("Top"));
        // Checks the cast and the model before either is dereferenced, and stops the test if one
        // is missing.
        ASSERT_TRUE(top && top->model());
        ASSERT_EQ(top->model()->materials.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<SimpleMaterial>(top->model()->materials[0]));
        auto picture = std::dynamic_pointer_cast<ModelEntity>(frame->findEntity("Picture"));
        ASSERT_TRUE(picture && picture->model());
        EXPECT_TRUE(std::holds_alternative<UnlitMaterial>(picture->model()->materials[0]));
    }
}

class ModelLoadFolderTest : public ::testing::Test {
protected:
    // Adds the ending that load expects, so the same bare name serves for writing and loading.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(container.path() + "/" + name + ".model.json", std::ios::binary) << text;
    }
    std::shared_ptr<const Bundle> bundle() const { return Bundle::forPath(container.path()); }

    TemporaryContainer container;
};

// One valid part, without the brackets around it, so that it can be repeated in a list. It leaves
// out the roughness, which lets a test see the default.
const char* const goodPart =
    R"({"name": "Block", "position": [0, 0.5, 0], "box": {"width": 1, "height": 1, "depth": 1},)"
    R"( "material": {"kind": "simple", "color": [1, 0, 0, 1]}})";

TEST_F(ModelLoadFolderTest, ReadsADescriptionOfItsOwn) {
    write("Blocks", std::string(R"({"children": [)") + goodPart + "]}");
    Error error;
    // The bundle is a temporary shared pointer that lives until the end of this statement, so the
    // reference stays valid throughout the load.
    auto model = ModelEntity::load("Blocks", *bundle(), &error);
    ASSERT_TRUE(model) << error.localizedDescription();
    auto block = std::dynamic_pointer_cast<ModelEntity>(model->findEntity("Block"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->position(), Float3(0, 0.5f, 0));
    // Keeps a copy of the component, because the material reference taken below points into it.
    std::optional<ModelComponent> component = block->model();
    ASSERT_TRUE(component);
    EXPECT_EQ(component->mesh, MeshResource::box(1));
    ASSERT_EQ(component->materials.size(), 1u);
    const auto& material = std::get<SimpleMaterial>(component->materials[0]);
    EXPECT_EQ(material.color, (MaterialColor{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(material.roughness, 0.5f) << "the default when left out";
}

TEST_F(ModelLoadFolderTest, MissingOrDamagedResourcesGiveAnError) {
    std::string manyParts = R"({"children": [)";
    // 65 parts is one more than the limit of 64. The comma goes before every part but the first,
    // as JSON allows none at the end.
    for (int i = 0; i < 65; ++i) manyParts += std::string(i ? "," : "") + goodPart;
    manyParts += "]}";
    // A description of one part; each member is its JSON text, none when empty.
    struct Part {
        // The defaults form a valid part, so a case needs to change only the member it is about.
        // Strings carry their own quotes, since the values are pasted in as JSON.
        std::string name = R"("A")";
        std::string position = "[0, 0, 0]";
        std::string box = R"({"width": 1, "height": 1, "depth": 1})";
        std::string material = R"({"kind": "unlit", "color": [1, 1, 1, 1]})";
    };
    auto withPart = [](const Part& part) {
        std::string members;
        for (auto [key, text] : {std::pair{"name", &part.name}, {"position", &part.position}, {"box", &part.box},
                                 {"material", &part.material}})
            if (!text->empty()) members += std::string(members.empty() ? "" : ", ") + "\"" + key + "\": " + *text;
        return R"({"children": [{)" + members + "}]}";
    };
    Part noBox, negativeWidth, shortPosition, unknownMaterial, longName;
    noBox.box.clear();
    negativeWidth.box = R"({"width": -1, "height": 1, "depth": 1})";
    shortPosition.position = "[0, 0]";
    unknownMaterial.material = R"({"kind": "glass", "color": [1, 1, 1, 1]})";
    // 65 bytes inside the quotes, one past the longest name accepted.
    longName.name = "\"" + std::string(65, 'n') + "\"";
    // The last case pads with 70 × 1024 = 71680 blanks to pass 65536 bytes. Its list of children
    // is empty too, so expecting the size message also fixes that the size is checked first.
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nothing: no file
        std::optional<ModelEntity::ErrorCode> code;  // nothing: it loads
        const char* why;
    } cases[] = {
        {"missing", std::nullopt, ModelEntity::ErrorResourceNotFound, "no model.json resource"},
        {"not JSON", R"({"children": [)", ModelEntity::ErrorInvalidResource, "not JSON"},
        {"no children", R"({"parts": []})", ModelEntity::ErrorInvalidResource, "has no \"children\""},
        {"no parts", R"({"children": []})", ModelEntity::ErrorInvalidResource, "1 to 64 parts"},
        {"too many parts", manyParts, ModelEntity::ErrorInvalidResource, "1 to 64 parts"},
        {"part without a box", withPart(noBox), ModelEntity::ErrorInvalidResource, "children[0] has no \"box\""},
        {"negative width", withPart(negativeWidth), ModelEntity::ErrorInvalidResource,
         "children[0].box.width is not a number from 0 to 100"},
        {"short position", withPart(shortPosition), ModelEntity::ErrorInvalidResource,
         "position is not an array of 3 numbers"},
        {"unknown material", withPart(unknownMaterial), ModelEntity::ErrorInvalidResource,
         "neither \"simple\" nor \"unlit\""},
        {"long name", withPart(longName), ModelEntity::ErrorInvalidResource, "name is not a text of 1 to 64 bytes"},
        {"the one good part", withPart(Part()), std::nullopt, ""},
        {"too large", R"({"children": [], "padding": ")" + std::string(70 * 1024, ' ') + "\"}",
         ModelEntity::ErrorInvalidResource, "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers the name by the case's position in the array, from Broken0 on. No case can then
        // find a file written by an earlier one, which matters for the one that expects none.
        const std::string name = std::string("Broken") + std::to_string(&c - cases);
        if (c.text) write(name, *c.text);
        LogCapture log;
        Error error;
        auto model = ModelEntity::load(name, *bundle(), &error);
        // The case without an expected code must load and stay silent; it shows that the other
        // texts fail for their changed member and not for the helper's layout.
        if (!c.code) {
            // The same helper's text loads when nothing in it is wrong.
            EXPECT_TRUE(model && model->findEntity("A")) << error.localizedDescription();
            EXPECT_TRUE(log.entries().empty());
            continue;
        }
        EXPECT_FALSE(model);
        EXPECT_EQ(error.domain, ModelEntity::ErrorDomain);
        EXPECT_EQ(error.code, *c.code);
        EXPECT_NE(error.localizedDescription().find(c.why), std::string::npos) << error.localizedDescription();
        // A failure is logged once, however deep in the description it was found, and the entry
        // names the resource.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].category, "ar");
        EXPECT_NE(log.entries()[0].text.find(name), std::string::npos);
    }
    // A name never leaves the bundle.
    LogCapture log;
    // The error argument may be left out; the refusal is still logged.
    EXPECT_FALSE(ModelEntity::load("../Frame", *bundle()));
    EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace platform::ar
