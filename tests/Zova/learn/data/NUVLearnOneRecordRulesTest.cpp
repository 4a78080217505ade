/*
 * Checks the rules on how many records the learn store may hold for an asset, a category or a
 * section, and the errors reported when a rule is broken or nobody is signed in. Operations on a
 * learner's record need exactly one, while the import accepts none or one and reports two. The
 * first test drives each operation through run(), which turns its callbacks into an optional
 * error; the second plants duplicates directly in the main context and then imports over them. The
 * last test covers an import made before sign-in.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using namespace learntest;

class NUVLearnOneRecordRulesTest : public LearnStoreTest {
protected:
    using Callback = std::function<void(const NUVLearnAssetUserData::Record&)>;
    using Failure = std::function<void(const platform::Error&)>;

    // Runs one operation whose callbacks come on the main thread; the error it reported, if any.
    std::optional<platform::Error> run(const std::function<void(Callback, Failure)>& operation) {
        bool done = false;
        std::optional<platform::Error> failed;
        // Both callbacks end the wait, but only a failure fills the result. An operation that
        // wrongly succeeds therefore returns nothing and trips the caller's assertion.
        operation([&](const NUVLearnAssetUserData::Record&) { done = true; },
                  [&](const platform::Error& error) {
                      failed = error;
                      done = true;
                  });
        EXPECT_TRUE(runMainUntil([&] { return done; }));
        // Runs what the operation left on the main queue, so it does not spill into the next case.
        drain();
        return failed;
    }
    void saveMain() { store_->saveContext(main()); }
};

// Operations that need the learner's one record of an asset it has none of, or without a learner.
TEST_F(NUVLearnOneRecordRulesTest, LearnerRecordOperationsNeedExactlyOneRecord) {
    const auto& ctx = main();
    struct Case {
        const char* name;
        // Without a learner the sign-in error must come before the record count, although asset 77
        // has no record in those cases either.
        bool signedIn;
        std::function<void(Callback, Failure)> operation;
        const char* message;
    };
    const char* noRecord = "There can exactly be 1 asset user data for an asset ID (77)";
    const Case cases[] = {
        {"rating", true, [&](Callback s, Failure f) { NUVLearnAssetUserData::updateRating(4, 77, false, ctx, s, f); }, noRecord},
        {"favourite", true, [&](Callback s, Failure f) { NUVLearnAssetUserData::updateFavorite(true, 77, ctx, s, f); }, noRecord},
        {"downloaded", true, [&](Callback s, Failure f) { NUVLearnAssetUserData::updateDownloaded(true, 77, ctx, s, f); }, noRecord},
        {"viewed", true, [&](Callback s, Failure f) { NUVLearnAssetUserData::updateRecentlyViewed(9, 77, ctx, s, f); }, noRecord},
        {"recents", true, [&](Callback s, Failure f) { NUVLearnAssetUserData::removeFromRecents(77, ctx, s, f); }, noRecord},
        {"lookup", true, [&](Callback s, Failure f) { NUVLearnAssetUserData::assetUserData(77, ctx, s, f); }, noRecord},
        {"download state", true,
         [&](Callback s, Failure f) {
             // This success callback has another shape, so it is wrapped to fit Callback. The null
             // record does no harm, because run() ignores the argument.
             NUVLearnPersistentService::changeAssetDownloadStatusAndReferenceCount(
                 77, std::nullopt, true, [s](bool, std::int32_t) { s(nullptr); }, f);
         },
         "There should exactly 1 assets for ID 77"},
        {"rating, signed out", false,
         [&](Callback s, Failure f) { NUVLearnAssetUserData::updateRating(4, 77, false, ctx, s, f); },
         "LearnerId cannot be nil."},
        {"recents, signed out", false,
         [&](Callback s, Failure f) { NUVLearnAssetUserData::removeFromRecents(77, ctx, s, f); },
         "Learner ID cannot be nil."},
        {"download state, signed out", false,
         [&](Callback s, Failure f) {
             NUVLearnPersistentService::changeAssetDownloadStatusAndReferenceCount(
                 77, std::nullopt, false, [s](bool, std::int32_t) { s(nullptr); }, f);
         },
         "LearnerId cannot be nil."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session carries over from case to case, so each one sets its own state.
        if (c.signedIn) signIn(LearnerA);
        else signOut();
        auto error = run(c.operation);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, 9000);
        EXPECT_EQ(error->domain, "NUVDomain");
        EXPECT_EQ(messageOf(*error), c.message);
    }
}

// Two records where at most one may be: each operation reports its rule's text and changes nothing.
TEST_F(NUVLearnOneRecordRulesTest, TwoRecordsWhereOneMayBeAreReportedAndLeftAlone) {
    // The twins are inserted directly, since an import would refuse to make them. Each kind has
    // its own ID (assets 40, learner records 41, categories 30), so each step below meets just one
    // broken rule.
    for (int i = 0; i < 2; ++i) {
        main()->insert<NUVLearnAssetMetaData>()->setAssetID(40);
        auto c = main()->insert<NUVLearnAssetCategory>();
        c->setPrincipalCategoryID(30);
        c->setTitle(std::string("Twin"));
        main()->insert<NUVLearnAssetCategorySection>()->setTitle(std::string("Twins"));
        auto record = main()->insert<NUVLearnAssetUserData>();
        record->setAssetID(41);
        record->setLearnerID(LearnerA);
    }
    saveMain();
    // Two sections of one title (before an import purges them: they hold no category).
    bool done = false;
    std::vector<platform::Error> errors;
    // With two sections of one title there is no telling which to update, so the callback gets no
    // section and a single error.
    NUVLearnAssetCategorySection::updateCategorySection(
        std::string("Twins"), 5, main(), [&](const NUVLearnAssetCategorySection::Section& section, const auto& list) {
            EXPECT_FALSE(section);
            errors = list;
            done = true;
        });
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(messageOf(errors.front()), "There can exactly be 0 or 1 category section for (Twins)");
    // Two asset records: the import reports the ID and leaves both (and adds no learner record).
    auto outcome = import({platform::Value(asset(40))});
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(messageOf(outcome.errors.front()), "There can exactly be 0 or 1 asset meta data for an asset ID (40)");
    // Both records are still there: the import neither merged them nor added a third.
    EXPECT_EQ(assets(40).size(), 2u);
    // Two learner records of asset 41.
    outcome = import({platform::Value(asset(41))});
    // Asset 41 has no asset record yet, so it passes the rule that stopped asset 40 and is
    // reported for its two learner records instead.
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(messageOf(outcome.errors.front()), "There can exactly be 0 or 1 asset user data for an asset ID (41)");
    // Two categories of ID 30, met by the import's category update.
    auto linked = asset(42);
    // The asset refers to category 30 and the import brings that category along, which makes the
    // import look for the existing one and find two.
    linked.set("principalCategoryIDs", platform::Array{30});
    auto renamed = category(30, "Twins");
    // The new title differs from the stored "Twin", so an update applied to either record would
    // show in the loop at the end.
    renamed.set("title", "Renamed");
    outcome = import({platform::Value(linked)}, categoriesOf({renamed}));
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(messageOf(outcome.errors.front()), "There can exactly be 0 or 1 category for principal category ID (30)");
    auto twins = *main()->fetch<NUVLearnAssetCategory>(
        platform::Fetch<NUVLearnAssetCategory>(NUVLearnAssetCategory::principalCategoryIDKey == 30));
    ASSERT_EQ(twins.size(), 2u);
    for (const auto& c : twins) EXPECT_EQ(c->title(), std::string("Twin"));

}

// The learn context is made once a learner is signed in; before that an import completes at once
// with the error instead of waiting for a context that never comes.
TEST_F(NUVLearnOneRecordRulesTest, AnImportBeforeSignInFailsAtOnceAndALaterOneRuns) {
    signOut();
    // The store is opened after signing out, so the import finds no learn context made for an
    // earlier learner.
    openLearnStore();
    bool completed = false;
    std::vector<platform::Error> errors;
    NUVLearnPersistentService::saveAssetData({}, {platform::Value(asset(1))}, std::nullopt, std::nullopt,
                                             [&](const std::vector<platform::Error>& list) {
                                                 errors = list;
                                                 completed = true;
                                             });
    // The main loop is not run between the call and this check, so the completion must have been
    // called before saveAssetData returned.
    EXPECT_TRUE(completed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, 9000);
    EXPECT_EQ(messageOf(errors.front()), "LearnerId cannot be nil.");

    // The same store is used on purpose: the early failure must not keep the context from being
    // made once a learner is there.
    signIn(LearnerA);
    EXPECT_TRUE(import({platform::Value(asset(1))}).errors.empty());
    EXPECT_TRUE(oneAsset(1));
    // Two calls must return the same context, which shows that it is kept and not made anew each
    // time.
    EXPECT_EQ(NUVLearnPersistentService::learnAssetsObjectContext(), NUVLearnPersistentService::learnAssetsObjectContext());
}

}  // namespace
