/*
 * Checks how a declarative screen follows its data: published fields, per-view state, owned
 * objects, bindings and the environment. The views are small structs whose body builds nodes from
 * what it reads. A test shows one, writes a value, runs the main loop through the driver, and then
 * looks at the labels on screen or at the number of body evaluations. A written value reaches the
 * labels in a later turn of the loop, so the order is set, run, check. Int counters handed in from
 * the test record how often an owned object was constructed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeclarativeHost.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/Label.hpp"

namespace ui_declarativestatetest {

using namespace platform;
using namespace platform::declarative;
// The node, not the toolkit class.
using declarative::Button;
using Log = std::vector<std::string>;

class DeclarativeStateTest : public declarative_test::DeclarativeHost {};

// ---- Observable objects.

class Upload : public ObservableObject {
public:
    // Each field is given the object it belongs to, so that a set on the field can also notify the
    // object's own subscribers.
    Published<double> progress{*this, 0};
    Published<std::string> status{*this, "Waiting"};
};

TEST_F(DeclarativeStateTest, APublishedChangeTellsTheObjectFirstAndBeforeTheValueIsStored) {
    auto upload = std::make_shared<Upload>();
    Log log;
    // The object's subscriber receives a running count and no value, so it has to read progress
    // itself; during the first set that read still gives the old 0.
    auto willChange = upload->objectWillChange().subscribe([&](std::uint64_t count) {
        log.push_back("object " + std::to_string(count) + " sees " + std::to_string(int(upload->progress.value() * 100)));
    });
    auto field = upload->progress.subscribe(
        [&](double value) { log.push_back("field " + std::to_string(int(value * 100)) + " was " + std::to_string(int(upload->progress.value() * 100))); });
    // Drops anything logged while subscribing, so that the log holds just what the two sets below
    // produce.
    log.clear();

    upload->progress.set(0.5);
    upload->status.set("Sending");
    // Setting progress to 0.5 logs the object first (count 1, stored value 0), then the field,
    // handed 50 while the stored value is still 0. Setting status raises the object's count to 2,
    // and by then progress reads 50. It adds no field line, since that subscription is on progress
    // alone.
    EXPECT_EQ(log, (Log{"object 1 sees 0", "field 50 was 0", "object 2 sees 50"}));
    EXPECT_EQ(upload->progress.value(), 0.5);
}

// A screen that shows what a poller publishes: one body, reading two fields.
struct UploadScreen {
    ObservedObject<Upload> upload;
    // Both fields are read with get() during the evaluation, which makes the view depend on both.
    // The percentage is truncated to an int, so 0.5 shows as 50%.
    Node body() const {
        return Column({Text(upload->status.get()), Text(std::to_string(int(upload->progress.get() * 100)) + "%")});
    }
};

TEST_F(DeclarativeStateTest, AThousandPublishedChangesInOneTurnReRenderOnceInTheNextTurn) {
    auto upload = std::make_shared<Upload>();
    show(UploadScreen{upload});
    EXPECT_NE(text().find("Label \"Waiting\""), std::string::npos) << text();

    auto before = evaluations();
    // The last step stores 1000 / 1000.0, exactly 1, which gives the 100% expected below. With the
    // status that makes 1001 changes for a single evaluation.
    for (int i = 1; i <= 1000; ++i) upload->progress.set(i / 1000.0);
    upload->status.set("Sending");
    EXPECT_EQ(evaluations(), before) << "nothing runs inside the turn that changed it";
    EXPECT_NE(text().find("Label \"0%\""), std::string::npos) << text();

    driver->runUntilIdle();
    EXPECT_EQ(evaluations() - before, 1u);
    EXPECT_NE(text().find("Label \"Sending\""), std::string::npos) << text();
    EXPECT_NE(text().find("Label \"100%\""), std::string::npos) << text();

    before = evaluations();
    driver->runUntilIdle();
    EXPECT_EQ(evaluations(), before) << "no change, no evaluation";
}

TEST_F(DeclarativeStateTest, TheReEvaluationComesBeforeTheLayoutPassOfTheSameTurn) {
    auto upload = std::make_shared<Upload>();
    show(UploadScreen{upload});
    upload->status.set("Sending the last of your answers");
    // Runs a single turn instead of running until idle: a layout pass that came before the
    // evaluation would leave the label at the size of "Waiting", and a second turn would hide
    // that.
    RunLoop::main().drainOnce();  // one turn
    auto label = std::dynamic_pointer_cast<Label>(driver->findByText("Sending the last of your answers"));
    ASSERT_TRUE(label) << text();
    EXPECT_EQ(label->bounds().size, label->sizeThatFits({0, 0})) << "laid out with its new text in the same turn";
}

TEST_F(DeclarativeStateTest, AChangeFromAnotherThreadReachesTheScreenOnTheMainQueue) {
    auto upload = std::make_shared<Upload>();
    show(UploadScreen{upload});
    std::thread poller([&] { upload->status.set("Finished"); });
    // The join comes first so that the write is complete before the main loop runs; the test then
    // depends on the hand-over to the main queue and not on timing.
    poller.join();
    driver->runUntilIdle();
    EXPECT_NE(text().find("Label \"Finished\""), std::string::npos) << text();
}

// Reads a field only while a flag says so: a field it stopped reading no longer re-evaluates it.
struct Switching {
    std::shared_ptr<Upload> upload;
    std::shared_ptr<ObservableValue<bool>> showStatus;
    // The flag is a bare observable value, so the body registers the read through detail::track.
    // When it is false the body returns before it touches status, and that evaluation leaves no
    // dependency on it.
    Node body() const {
        if (detail::track(*showStatus)) return Text(upload->status.get());
        return Text("hidden");
    }
};

TEST_F(DeclarativeStateTest, AViewDependsOnlyOnWhatItsLastEvaluationRead) {
    auto upload = std::make_shared<Upload>();
    auto showStatus = std::make_shared<ObservableValue<bool>>(true);
    show(Switching{upload, showStatus});
    showStatus->set(false);
    driver->runUntilIdle();
    EXPECT_NE(text().find("Label \"hidden\""), std::string::npos) << text();

    // Counted after the evaluation that answered "hidden". That one read the flag alone, so a new
    // status must not raise the count.
    auto before = evaluations();
    upload->status.set("Unread");
    driver->runUntilIdle();
    EXPECT_EQ(evaluations(), before);
}

// ---- State, state objects and identity.

struct Tracker {
    explicit Tracker(int& made) { ++made; }
};

struct Tally {
    std::string name;
    int* made;
    State<int> taps = 0;
    // The factory captures the member made, which must stay declared above this one because
    // members are initialised in order of declaration. It runs when an identity first needs its
    // tracker, not whenever a Tally value is built.
    StateObject<Tracker> tracker{[made = made] { return std::make_shared<Tracker>(*made); }};
    Node body() const {
        (void)tracker.get();
        // The handler keeps its own copy of taps, since this Tally value may be gone by the time
        // of the tap. The copy must refer to the same stored state, or the label would never count
        // up.
        return Button(name + " " + std::to_string(taps.get()), [taps = taps] { taps.set(taps.get() + 1); });
    }
};

class Board : public ObservableObject {
public:
    Published<bool> showFirst{*this, true};
    Published<int> round{*this, 1};
    Published<std::vector<int>> items{*this, {1, 2, 3}};
};

struct TallyBoard {
    ObservedObject<Board> board;
    int* made;
    Node body() const {
        std::string round = std::to_string(board->round.get());
        // Both Tally values are built on each evaluation, even while the flag hides the first. The
        // round is part of the name, so a label such as "First2 2" shows a new member (round 2)
        // beside kept state (two taps).
        return Column({If(board->showFirst.get(), Tally{"First" + round, made}), Tally{"Second" + round, made}});
    }
};

TEST_F(DeclarativeStateTest, StateAndStateObjectsSurviveReEvaluationAndGoWithTheirIdentity) {
    auto board = std::make_shared<Board>();
    int made = 0;
    show(TallyBoard{board, &made});
    ASSERT_TRUE(tapLabel("First1 0"));
    // Finds its button only if the first tap has already been rendered, as the label now ends in
    // 1.
    ASSERT_TRUE(tapLabel("First1 1"));
    ASSERT_TRUE(tapLabel("Second1 0"));
    driver->runUntilIdle();
    EXPECT_EQ(made, 2);

    // The parent runs again and hands its children new values: their members change, their state stays.
    board->round.set(2);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByLabel("First2 2")) << text();
    EXPECT_TRUE(driver->findByLabel("Second2 1")) << text();
    EXPECT_EQ(made, 2) << "state objects are made once per identity";

    // The first goes (and its state with it); the second keeps its place and its state.
    board->showFirst.set(false);
    driver->runUntilIdle();
    EXPECT_FALSE(driver->findByLabel("First2 2")) << text();
    EXPECT_TRUE(driver->findByLabel("Second2 1")) << text();

    board->showFirst.set(true);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByLabel("First2 0")) << text();
    EXPECT_TRUE(driver->findByLabel("Second2 1")) << text();
    // Two trackers from the first showing and one more for the first tally, which came back as a
    // new identity with its taps at 0.
    EXPECT_EQ(made, 3);
}

struct TallyList {
    ObservedObject<Board> board;
    int* made;
    Node body() const {
        // The first function gives each element its id, here the number itself, and the second
        // builds its content. State and views follow the id and not the position in the vector.
        return Column({Each(board->items.get(), [](int item) { return item; },
                            [made = made](int item) { return Tally{"Item" + std::to_string(item), made}; })});
    }
};

TEST_F(DeclarativeStateTest, RepeatedContentKeepsStateAndViewsByIdWhenReordered) {
    auto board = std::make_shared<Board>();
    int made = 0;
    show(TallyList{board, &made});
    ASSERT_TRUE(tapLabel("Item2 0"));
    driver->runUntilIdle();
    auto second = driver->findByLabel("Item2 1");
    ASSERT_TRUE(second);

    board->items.set({3, 2});
    driver->runUntilIdle();
    EXPECT_EQ(driver->findByLabel("Item2 1"), second) << "the same button, not a new one";
    EXPECT_FALSE(driver->findByLabel("Item1 0")) << text();
    auto third = driver->findByLabel("Item3 0");
    ASSERT_TRUE(third);
    EXPECT_LT(third->frame().minY(), second->frame().minY()) << "in the new order";

    board->items.set({2, 3});
    driver->runUntilIdle();
    EXPECT_EQ(driver->findByLabel("Item2 1"), second) << text();
    EXPECT_EQ(driver->findByLabel("Item3 0"), third) << text();
    EXPECT_LT(second->frame().minY(), third->frame().minY());

    board->items.set({1, 2, 3});
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByLabel("Item1 0")) << text();
    EXPECT_TRUE(driver->findByLabel("Item2 1")) << text();
    // Three from the start plus one for item 1, which left and came back. Its label reads "Item1
    // 0" either way, as it was never tapped, so the count is what shows it was made anew.
    EXPECT_EQ(made, 4);
}

// A screen owns the model as a state object and hands it to a child that observes it.
struct Progress : public ObservableObject {
    explicit Progress(int& made) { ++made; }
    Published<int> done{*this, 0};
};

struct ProgressLabel {
    ObservedObject<Progress> progress;
    Node body() const { return Text("Done " + std::to_string(progress->done.get())); }
};

struct ProgressOwner {
    int* made;
    // A shared slot through which the const body hands the object it owns out to the test.
    std::shared_ptr<std::shared_ptr<Progress>> shown;
    StateObject<Progress> progress{[made = made] { return std::make_shared<Progress>(*made); }};
    Node body() const {
        *shown = progress.get();
        return Column({ProgressLabel{progress.get()}});
    }
};

TEST_F(DeclarativeStateTest, AStateObjectIsMadeOnceAndSharedWithAChildThatObservesIt) {
    int made = 0;
    auto shown = std::make_shared<std::shared_ptr<Progress>>();
    show(ProgressOwner{&made, shown});
    ASSERT_TRUE(*shown);
    (*shown)->done.set(3);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("Done 3")) << text();
    EXPECT_EQ(made, 1) << "the owner ran again (it holds the object) and kept it";
}

// ---- Bindings.

struct Stepper {
    Binding<int> value;
    Node body() const {
        // The value is read at the time of the tap and not when the body ran, so two taps add up
        // to 2.
        return Button("More", [value = value] { value.set(value.get() + 1); });
    }
};

struct StepperOwner {
    State<int> total = 0;
    Node body() const { return Column({Text("Total " + std::to_string(total.get())), Stepper{total.binding()}}); }
};

TEST_F(DeclarativeStateTest, AChildsBindingWriteChangesTheParentsState) {
    show(StepperOwner{});
    ASSERT_TRUE(tapLabel("More"));
    ASSERT_TRUE(tapLabel("More"));
    driver->runUntilIdle();
    EXPECT_NE(text().find("Label \"Total 2\""), std::string::npos) << text();
}

TEST_F(DeclarativeStateTest, BindingsReachAPublishedFieldOrAreConstant) {
    auto upload = std::make_shared<Upload>();
    // Names the object and a pointer to its member, so reads and writes go straight to the
    // published field with no view involved.
    auto status = Binding<std::string>::to(upload, &Upload::status);
    status.set("Paused");
    EXPECT_EQ(upload->status.value(), "Paused");
    EXPECT_EQ(status.get(), "Paused");

    auto fixed = Binding<int>::constant(7);
    // A constant binding accepts the write and ignores it.
    fixed.set(8);
    EXPECT_EQ(fixed.get(), 7);
}

// ---- The environment.

struct TypeSizeReader {
    Environment<&EnvironmentValues::dynamicTypeSize> typeSize;
    Node body() const { return Text(isAccessibilityCategory(typeSize.get()) ? "large type" : "default type"); }
};

TEST_F(DeclarativeStateTest, ATraitChangeEvaluatesTheEnvironmentsReadersAgain) {
    show(TypeSizeReader{});
    EXPECT_NE(text().find("Label \"default type\""), std::string::npos) << text();
    // No turn is run by the test after this call, so the driver has to bring the screen up to date
    // itself before the next check.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityMedium);
    EXPECT_NE(text().find("Label \"large type\""), std::string::npos) << text();
}

}  // namespace ui_declarativestatetest
