/*
 * Checks the object model under the toolkit: class names with parent links in a registry, values
 * and actions kept on an object under string keys, and installers that run once. The registry and
 * the capture hooks are shared by the whole process, so their fixtures reset them after each test
 * to keep one test's entries out of the next. An object answers kind questions through its class
 * name, so that name has to be registered first. Where the thread check is compiled in, making an
 * object off the main thread must end the process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/core/Object.hpp"

using platform::ClassRegistry;
using platform::Object;

namespace {

class PlainObject : public Object {
public:
    PlainObject() = default;
};

// Derives from Object alone in C++; its place among the screens comes from registering the same
// string that className returns.
class AppRootController : public Object {
public:
    std::string_view className() const override { return "Zova.RootSplitViewControllerTavix"; }
};

class ObjectModelTest : public ::testing::Test {
protected:
    void TearDown() override { ClassRegistry::shared().reset(); }
};

TEST_F(ObjectModelTest, RegistryAnswersParentsAndKindsAlongTheChain) {
    auto& registry = ClassRegistry::shared();
    registry.registerClass("NUVAppRootViewController", "Screen");
    // SplitScreen has to be known already, since registering under an unknown parent aborts.
    registry.registerClass("Zova.RootSplitViewControllerTavix", "SplitScreen");

    struct Case {
        const char* name;
        const char* ancestor;
        bool kind;
    };
    // Kinds are found by walking up the parents. Toggle reaches Object through Control, but Button
    // is not on that path. A name that was never registered is still a kind of itself and of
    // nothing above it.
    for (auto c : std::initializer_list<Case>{
             {"Toggle", "Control", true},
             {"Toggle", "Responder", true},
             {"Toggle", "Object", true},
             {"Toggle", "Button", false},
             {"ToolbarItem", "BarItem", true},
             {"ToolbarItem", "View", false},
             {"Window", "View", true},
             {"NUVAppRootViewController", "Screen", true},
             {"Zova.RootSplitViewControllerTavix", "Screen", true},
             {"Zova.RootSplitViewControllerTavix", "View", false},
             {"NotRegistered", "NotRegistered", true},
             {"NotRegistered", "Object", false},
         })
        EXPECT_EQ(registry.isKindOf(c.name, c.ancestor), c.kind) << c.name << " / " << c.ancestor;

    EXPECT_EQ(registry.parentOf("Zova.RootSplitViewControllerTavix"), "SplitScreen");
    // The top of the tree and an unknown name give the same empty answer, so parentOf alone cannot
    // tell them apart; contains can.
    EXPECT_EQ(registry.parentOf("Object"), std::nullopt);
    EXPECT_EQ(registry.parentOf("Nothing"), std::nullopt);
    // The chain starts with the name itself and ends at Object.
    EXPECT_EQ(registry.chain("Button"), (std::vector<std::string>{"Button", "Control", "View", "Responder", "Object"}));

    registry.reset();
    EXPECT_FALSE(registry.contains("NUVAppRootViewController")) << "reset keeps only the toolkit's classes";
    EXPECT_TRUE(registry.contains("SegmentPicker"));
}

TEST_F(ObjectModelTest, BareNameDropsTheModule) {
    AppRootController controller;
    ClassRegistry::shared().registerClass("Zova.RootSplitViewControllerTavix", "SplitScreen");
    EXPECT_EQ(controller.className(), "Zova.RootSplitViewControllerTavix");
    // Everything up to the last dot is dropped, so "A.B.C" gives "C", and a name without a dot
    // comes back unchanged.
    EXPECT_EQ(controller.bareClassName(), "RootSplitViewControllerTavix");
    EXPECT_TRUE(controller.isKindOf("Screen"));
    EXPECT_EQ(ClassRegistry::bareName("NUVAppRootViewController"), "NUVAppRootViewController");
    EXPECT_EQ(ClassRegistry::bareName("A.B.C"), "C");
}

using ObjectModelDeathTest = ObjectModelTest;

TEST_F(ObjectModelDeathTest, RegisteringUnderAnUnknownParentAborts) {
    // The statement runs in a child process that must die with the parent's name in its error
    // output, so this process and its registry carry on untouched.
    EXPECT_DEATH(ClassRegistry::shared().registerClass("Orphan", "NoSuchParent"), "NoSuchParent");
}

TEST_F(ObjectModelTest, AttachedValuesReadBackTypedAndGoWithTheirOwner) {
    auto watched = std::make_shared<int>(7);
    std::weak_ptr<int> weak = watched;
    {
        auto owner = std::make_shared<PlainObject>();
        // Wrapped in std::string because a read must name the stored type exactly; a bare literal
        // would be kept as a character pointer.
        owner->setAttachedValue("_tarvishReporter_teleMetricsID", std::string("login.signin"));
        // Moved in, so the owner holds the one strong reference. A copy left here would keep the
        // weak pointer alive after the owner is gone.
        owner->setAttachedValue("indicator", std::move(watched));
        owner->setAttachedValue("count", 3);

        EXPECT_EQ(owner->attached<std::string>("_tarvishReporter_teleMetricsID"), "login.signin");
        EXPECT_EQ(owner->attached<int>("count"), 3);
        // The stored int 3 is not converted to a double.
        EXPECT_EQ(owner->attached<double>("count"), std::nullopt) << "another type reads as nothing";
        EXPECT_EQ(owner->attached<int>("missing"), std::nullopt);
        ASSERT_TRUE(owner->attached<std::shared_ptr<int>>("indicator"));
        EXPECT_FALSE(weak.expired()) << "held strongly while the owner lives";

        owner->setAttachedValue("count", std::any{});
        EXPECT_EQ(owner->attachedValue("count"), nullptr) << "an empty value removes the key";
    }
    EXPECT_TRUE(weak.expired()) << "released with the owner";
}

TEST_F(ObjectModelTest, DeclaredActionsRunByName) {
    PlainObject target;
    PlainObject sender;
    Object* seenSender = nullptr;
    target.declareAction("signinButtonTapped", [&](Object* s, const platform::Event*) { seenSender = s; });
    EXPECT_TRUE(target.respondsToAction("signinButtonTapped"));
    // Action names match exactly, so a trailing colon makes another name.
    EXPECT_FALSE(target.respondsToAction("signinButtonTapped:"));
    EXPECT_TRUE(target.performAction("signinButtonTapped", &sender, nullptr));
    EXPECT_EQ(seenSender, &sender);
    EXPECT_FALSE(target.performAction("other", &sender, nullptr));
}

class CaptureHooksTest : public ::testing::Test {
protected:
    void TearDown() override { platform::CaptureHooks::shared().reset(); }
};

TEST_F(CaptureHooksTest, InstallersRunOncePerResetAndOnlyWhenTheirGuardAllows) {
    auto& hooks = platform::CaptureHooks::shared();
    int runs = 0;
    // A guard that answers false stops the installer, and install reports false.
    EXPECT_FALSE(hooks.install("telemetry", [] { return false; }, [&] { ++runs; }));
    EXPECT_EQ(runs, 0);
    // A null guard counts as permission. The second call under the same name returns false without
    // running, so runs stays 1 until the reset makes the name free again.
    EXPECT_TRUE(hooks.install("trackline", nullptr, [&] { ++runs; }));
    EXPECT_FALSE(hooks.install("trackline", nullptr, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    hooks.reset();
    EXPECT_TRUE(hooks.install("trackline", nullptr, [&] { ++runs; }));
    EXPECT_EQ(runs, 2);
}

}  // namespace

namespace {

TEST(ToolkitThreadDeathTest, MakingAToolkitObjectOffTheMainThreadAborts) {
#ifndef ZOVA_CHECK_QUEUES
    // The skip returns from the test, so the death check below does not run in such a build.
    GTEST_SKIP() << "the main-thread check is compiled only with ZOVA_CHECK_QUEUES";
#endif
    // This style starts the test program afresh for the child instead of carrying on from a plain
    // fork, which is the safer way when threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { PlainObject made; }).join(), "making a toolkit object called off the main thread");
}

}  // namespace
