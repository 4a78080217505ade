/*
 * Finds, counts, imports and updates the stored leaderboards of the signed-in learner. Queries are
 * put together from the record's keys, run on the context the caller passes in, and report through
 * a completion that may be empty. Lookups of a single board go through one rule: exactly one match
 * or no record. The import makes the stored boards follow a received list, while two smaller
 * updates change single boards inside the context's own perform calls. Nothing here saves the
 * context, so keeping the changes is left to the caller.
 */
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"

#include <limits>
#include <map>
#include <set>
#include <utility>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankData.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankDetail.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/leaderboards/data/internal/LeaderboardFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Board = NUVLeaderboard;
using leaderboards_detail::ofLearner;

// Empty when the session has no learner. Some callers below answer that with an error, others pass
// it on to ofLearner.
std::optional<std::int64_t> signedInLearner() { return NUVAppSession::sharedSession().learnerID(); }

// The learner is a parameter so that callers can read the session once, before their block runs on
// the context.
platform::Where<Board> boardOfLearner(std::int64_t leaderBoardID, std::int64_t audienceID,
                                      std::optional<std::int64_t> learner) {
    return Board::leaderBoardIDKey == leaderBoardID && Board::audienceIDKey == audienceID &&
           ofLearner(Board::learnerIDKey, learner);
}

// The count, or 0 with the error: the store's not-found marker is no count to show.
void countBoards(const Board::Context& context, const platform::Where<Board>& where,
                 const Board::CountCompletion& completion) {
    platform::Error error;
    auto count = context->count(platform::Fetch<Board>(where), &error);
    if (!completion) return;
    if (!count) completion(0, error);
    else completion(static_cast<std::int64_t>(*count), std::nullopt);
}

// The record when exactly one matches.
void exactlyOneBoard(const Board::Context& context, const platform::Where<Board>& where,
                     const Board::RecordCompletion& completion) {
    platform::Error error;
    auto found = context->fetch<Board>(platform::Fetch<Board>(where), &error);
    if (!completion) return;
    // An error comes only from a failed fetch. No match and several matches both give a null
    // record without an error, so a caller cannot tell them apart.
    if (!found) completion(nullptr, error);
    else completion(found->size() == 1 ? found->front() : nullptr, std::nullopt);
}

// Sets every attribute the board dictionary carries; a null or a missing key is no value.
void fillBoard(Board& board, const platform::Dictionary& data) {
    using leaderboards_detail::storedFlag;
    NUVJSONFields in(data);
    board.setTitle(in.text("displayTitle"));
    board.setAudienceTitle(in.text("displayAudienceTitle"));
    board.setOverview(in.text("overview"));
    // Once viewed, a board stays viewed: if markReadForLeaderboard has set the flag and the next
    // import still says false, the stored true is kept. A false or unset flag takes the imported
    // value.
    if (board.isViewed() != true) board.setIsViewed(storedFlag(in, "isViewed"));
    board.setIsFeatured(storedFlag(in, "isFeatured"));
    board.setIsActive(storedFlag(in, "isActive"));
    board.setRank(in.integer("rank"));
    board.setRankSize(in.integer("rankSize"));
    board.setStartDateTimestamp(in.integer("startDate"));
    board.setEndDateTimestamp(in.integer("endDate"));
    board.setDaysLeft(in.integer("daysLeft"));
    board.setPartNumber(in.text("partNumber"));
    board.setDisplayImproveMyRank(storedFlag(in, "displayImproveMyRank"));
    // updatePeerAndAudienceSize writes this attribute too, so whichever ran last decides. The peer
    // list size is not part of the import and is left as it was.
    board.setAudienceSize(in.integer("audienceSize"));
    // The key has an "s" that the attribute's name lacks.
    board.setShowInAssetOnly(storedFlag(in, "showInAssetsOnly"));
    board.setAvailableSeasons(leaderboards_detail::storedValue(in, "resetDatesAvailable"));
    // Derived from the end date stored above, so it has to come after it: a board without an end
    // date counts as lifetime.
    board.setIsLifetimeLeaderBoard(!board.endDateTimestamp().has_value());
    if (board.availableSeasons()) board.setIsRecurring(true);
}

}  // namespace

void NUVLeaderboard::getUnreadLeaderBoardCountUsingContext(const Context& context, const CountCompletion& completion) {
    auto learner = signedInLearner();
    if (!learner) {
        auto error = leaderboards_detail::learnerIdNilError();
        if (completion) completion(0, error);
        return;
    }
    // Boards shown only in an asset are left out, as in the full count and the list, so the three
    // agree on which boards they cover.
    countBoards(context, learnerIDKey == *learner && isViewedKey == false && showInAssetOnlyKey == false, completion);
}

void NUVLeaderboard::getLeaderBoardCountUsingContext(const Context& context, const CountCompletion& completion) {
    // Unlike the unread count, this does not stop with an error when no learner is signed in.
    countBoards(context, ofLearner(learnerIDKey, signedInLearner()) && showInAssetOnlyKey == false, completion);
}

void NUVLeaderboard::getLeaderBoardsUsingContext(const Context& context, const ListCompletion& completion) {
    auto learner = signedInLearner();
    if (!learner) {
        auto error = leaderboards_detail::learnerIdNilError();
        if (completion) completion(std::nullopt, error);
        return;
    }
    // Shared by both fetches, which differ in the active flag and in their sort order.
    auto listed = learnerIDKey == *learner && showInAssetOnlyKey == false;
    platform::Error activeError, endedError;
    // Among active boards the featured ones come first, then those with an end before lifetime
    // ones, then the earliest end date, and last the title.
    auto active = context->fetch<Board>(
        platform::Fetch<Board>(listed && isActiveKey == true)
            .sortedBy(isActiveKey.descending(), isFeaturedKey.descending(), isLifetimeLeaderBoardKey.ascending(),
                      endDateTimestampKey.ascending(), titleKey.localized()),
        &activeError);
    // Ended boards follow the active ones, the most recently ended first.
    auto ended = context->fetch<Board>(
        platform::Fetch<Board>(listed && isActiveKey == false).sortedBy(endDateTimestampKey.descending()), &endedError);
    // One failed fetch does not discard the other's records. If the active fetch fails and three
    // ended boards are found, the caller gets those three together with the error, so both
    // arguments need checking. When both fail, the error of the ended fetch is reported.
    std::optional<platform::Error> error;
    if (!ended) error = endedError;
    else if (!active) error = activeError;
    Records list;
    if (active) list = std::move(*active);
    if (ended) list.insert(list.end(), ended->begin(), ended->end());
    if (completion) completion(std::move(list), error);
}

void NUVLeaderboard::getLeaderBoardWithID(std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
                                          const RecordCompletion& completion) {
    exactlyOneBoard(context, boardOfLearner(leaderBoardID, audienceID, signedInLearner()), completion);
}

void NUVLeaderboard::getLeaderBoardForPartNumber(const std::string& partNumber, std::int64_t audienceID,
                                                 const Context& context, const RecordCompletion& completion) {
    auto learner = signedInLearner();
    if (!learner) {
        auto error = leaderboards_detail::learnerIdNilError();
        if (completion) completion(nullptr, error);
        return;
    }
    // Matches the beginning of the part number, ignoring case and accents, so "ab1" finds "AB12".
    // A short text that fits several boards gives no record, because exactly one has to match.
    auto byText = platform::beginsWith(partNumberKey, partNumber, platform::CaseInsensitive | platform::DiacriticInsensitive);
    // A text that is no decimal integer names no leaderboard by ID.
    if (auto asID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(partNumber)))
        byText = byText || leaderBoardIDKey == *asID;
    // For a number such as "1234", a part number starting with it and a leaderboard with that ID
    // both qualify; if those are two boards, the result is null.
    exactlyOneBoard(context, learnerIDKey == *learner && audienceIDKey == audienceID && byText, completion);
}

// Treats the list as the complete set for the learner: stored boards it does not name are deleted,
// the others are updated and new ones are inserted. An empty list therefore deletes all the boards
// found and reports false.
void NUVLeaderboard::createOrUpdateLeaderboards(const platform::Array& list, const Context& context,
                                                const std::function<void(bool stored, const Errors& errors)>& completion) {
    auto learner = signedInLearner();
    auto stored = context->all(ofLearner(learnerIDKey, learner));

    using Pair = std::pair<std::int64_t, std::int64_t>;
    // The ID pairs in the list, collected first so that the pass over the stored boards can tell
    // which to keep. An element lacking either ID is ignored here and again when storing.
    std::set<Pair> named;
    for (const platform::Value& element : list)
        if (const platform::Dictionary* data = element.dictionary()) {
            NUVJSONFields in(*data);
            auto leaderBoardID = in.integer("leaderboardID");
            auto audienceID = in.integer("audienceID");
            if (leaderBoardID && audienceID) named.emplace(*leaderBoardID, *audienceID);
        }

    std::map<Pair, Record> kept;
    if (stored)
        for (const Record& board : *stored) {
            auto leaderBoardID = board->leaderBoardID();
            auto audienceID = board->audienceID();
            if (leaderBoardID && audienceID && named.count({*leaderBoardID, *audienceID})) {
                kept.emplace(Pair{*leaderBoardID, *audienceID}, board);
                continue;
            }
            if (leaderBoardID && audienceID)
                NUVLeaderboardPeer::removePeersForLeaderBoardID(*leaderBoardID, *audienceID, std::nullopt, context, nullptr);
            // The peers go first, looked up by the board's two IDs, so none are left behind for a
            // board that is gone.
            context->deleteObject(board);
        }

    bool didStore = false;
    for (const platform::Value& element : list) {
        const platform::Dictionary* data = element.dictionary();
        if (!data) continue;
        NUVJSONFields in(*data);
        auto leaderBoardID = in.integer("leaderboardID");
        auto audienceID = in.integer("audienceID");
        if (!leaderBoardID || !audienceID) continue;
        // A reference into the map: an unknown pair creates an empty slot, and the board inserted
        // next is kept in it. If the list names the same pair twice, the second element updates
        // that board instead of inserting another.
        Record& board = kept[{*leaderBoardID, *audienceID}];
        if (!board) board = context->insert<Board>();
        if (!board) continue;
        // fillBoard does not set the three IDs, so they are written here, for new and existing
        // boards alike.
        board->setLearnerID(learner);
        board->setLeaderBoardID(*leaderBoardID);
        board->setAudienceID(*audienceID);
        fillBoard(*board, *data);
        didStore = true;
    }
    // True as soon as one element was stored, even if others were skipped; the error list is empty
    // in every case.
    if (completion) completion(didStore, {});
}

void NUVLeaderboard::updatePeerAndAudienceSize(std::int64_t leaderBoardID, std::int64_t audienceID,
                                               std::optional<std::int64_t> peerListSize,
                                               std::optional<std::int64_t> audienceSize, const Context& context,
                                               const std::function<void(bool found, const Errors& errors)>& completion) {
    auto learner = signedInLearner();
    // The call waits for the block to finish, which is what makes capturing the locals by
    // reference valid. The completion runs inside the block, before this method returns.
    context->performAndWait([&] {
        Errors errors;
        bool found = false;
        platform::Error error;
        auto boards = context->fetch<Board>(platform::Fetch<Board>(boardOfLearner(leaderBoardID, audienceID, learner)), &error);
        if (!boards) errors.push_back(error);
        else if (boards->size() == 1) {
            // An empty size clears the stored one. With no match or several, nothing changes and
            // the completion gets false without an error.
            boards->front()->setPeerListSize(peerListSize);
            boards->front()->setAudienceSize(audienceSize);
            found = true;
        }
        if (completion) completion(found, errors);
    });
}

void NUVLeaderboard::markReadForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
                                            const std::function<void(const Errors& errors)>& completion) {
    auto learner = signedInLearner();
    // This call may return before the block has run, so everything is captured by value;
    // references to the parameters could be dangling by then.
    context->perform([=] {
        Errors errors;
        platform::Error error;
        auto boards = context->fetch<Board>(platform::Fetch<Board>(boardOfLearner(leaderBoardID, audienceID, learner)), &error);
        // Only a failed fetch is an error. When the board is not found, the completion still gets
        // an empty list, so that does not prove a board was marked.
        if (!boards) errors.push_back(error);
        else if (boards->size() == 1) boards->front()->setIsViewed(true);
        if (completion) completion(errors);
    });
}

// Registers the board together with its peer and improve-my-rank entities under one configuration,
// and passes on the store's result.
bool registerLeaderboardEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVLeaderboard>(), platform::entity<NUVLeaderboardPeer>(),
         platform::entity<NUVLeaderboardImproveMyRankData>(), platform::entity<NUVLeaderboardImproveMyRankDetail>()});
}

}  // namespace zova
