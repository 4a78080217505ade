#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/Platform/store/StoreFixture.hpp"
#include "Platform/store/internal/MasterJournal.hpp"
#include "tests/Platform/store/support/KillPoint.hpp"

// The using-directives stay in this file, also in a unity build.
namespace crashtest {

using namespace storetest;

using platform::ManagedObjectContext;

namespace {

constexpr int Batch = 400;

std::vector<std::string> masterJournals(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find("-mj") != std::string::npos) names.push_back(entry.path().filename());
    return names;
}

// The writer: saves batches that span two files (assets in one, sections in another); two whole
// batches, then a third that stops at the kill point.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& folder, int signal, KillPoint point, std::int64_t first) {
    installKillPoints(signal, "Event.sqlite-journal");
    platform::PersistentContainer container("Database", testModel());
    container.persistentStoreDescriptions = descriptions(folder);
    container.loadPersistentStores({});
    auto context = ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::MainQueue,
                                              container.persistentStoreCoordinator());
    for (std::int64_t batch = first; batch < first + 3; ++batch) {
        if (batch == first + 2) armKillPoint(point);
        for (int i = 0; i < Batch; ++i) {
            auto asset = context->insert<Asset>();
            asset->setAssetID(batch);
            asset->setTitle(std::string(200, 'a'));
            auto section = context->insert<Section>();
            section->setSectionID(batch);
        }
        if (!context->save()) _exit(3);
    }
    _exit(5);  // the kill point was never reached
}

// Runs the writer in a child process (under the umask, when one is given) and kills it at the
// point; "" when it got there, else how it ended.
std::string killWriterAt(const std::filesystem::path& folder, KillPoint point, std::int64_t first,
                         std::optional<mode_t> mask = std::nullopt) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
        close(pipeFds[0]);
        if (mask) ::umask(*mask);
        writeUntilKilled(folder, pipeFds[1], point, first);
    }
    close(pipeFds[1]);
    char byte = 0;
    bool reached = read(pipeFds[0], &byte, 1) == 1;
    close(pipeFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return reached && WIFSIGNALED(status) ? "" : "the writer stopped by itself: " + std::to_string(status);
}

}  // namespace

// Each round kills the writer at one step of a two-file commit: before the master journal is gone
// nothing of the batch is kept, after it all of it is; never one file without the other. A master
// journal that the kill left and no journal names is gone once the store opens again.
TEST_F(PlatformStoreTest, AKillDuringASaveAcrossTwoFilesLeavesAllOrNothing) {
    main.reset();
    container.reset();
    struct Round {
        KillPoint point;
        bool kept;        // the killed batch is there afterwards
        bool orphanLeft;  // the kill leaves a master journal that no journal names
    };
    const Round rounds[] = {
        {KillPoint::InTransaction, false, false},
        {KillPoint::MasterJournalCreated, false, true},
        {KillPoint::BeforeMasterJournalDelete, false, false},
        {KillPoint::BeforeJournalDelete, true, false},
        {KillPoint::MasterJournalCreated, false, true},
        {KillPoint::BeforeJournalDelete, true, false},
    };
    std::int64_t nextBatch = 1;
    std::size_t expected = 0;
    for (std::size_t r = 0; r < std::size(rounds); ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        const Round& round = rounds[r];
        ASSERT_EQ(killWriterAt(folder, round.point, nextBatch), "");
        if (round.point != KillPoint::BeforeJournalDelete) {
            std::error_code ec;
            EXPECT_GT(std::filesystem::file_size(folder / "Common.sqlite-journal", ec), 0u) << "no transaction in flight";
        }
        if (round.orphanLeft) {
            EXPECT_EQ(masterJournals(folder).size(), 1u);
        }
        nextBatch += 3;
        expected += (round.kept ? 3 : 2) * Batch;

        open();
        auto assets = all<Asset>(main);
        auto sections = all<Section>(main);
        EXPECT_EQ(assets.size(), expected);
        ASSERT_EQ(assets.size(), sections.size());
        std::map<std::int64_t, int> perBatch;
        for (auto& a : assets) ++perBatch[*a->assetID()];
        for (auto& s : sections) --perBatch[*s->sectionID()];
        for (auto& [batch, balance] : perBatch) EXPECT_EQ(balance, 0) << "batch " << batch;
        EXPECT_EQ(masterJournals(folder), std::vector<std::string>{});
        main.reset();
        container.reset();
    }
}

// Every file of a save across two files, the master journal included, is the user's alone
// whatever the umask: the writer makes the files under it and stops with its master journal there.
TEST_F(PlatformStoreTest, EveryFileOfASaveAcrossTwoFilesIs0600WhateverTheUmask) {
    main.reset();
    container.reset();
    for (mode_t mask : {mode_t{0000}, mode_t{0022}, mode_t{0277}}) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mask));
        SCOPED_TRACE(std::string("umask ") + octal);
        const auto files = folder / (std::string("umask") + octal);
        std::filesystem::create_directories(files);
        ASSERT_EQ(killWriterAt(files, KillPoint::MasterJournalCreated, 1, mask), "");
        ASSERT_EQ(masterJournals(files).size(), 1u);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files)) {
            const auto name = entry.path().filename().string();
            names.push_back(name.find("-mj") != std::string::npos ? "master journal" : name);
            struct stat info {};
            ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
            EXPECT_EQ(info.st_mode & 07777, 0600u) << name << " is " << std::oct << (info.st_mode & 07777);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Common.sqlite", "Common.sqlite-journal", "Event.sqlite",
                                                   "Event.sqlite-journal", "History.sqlite", "master journal"}));
    }
}

// Opening removes master journals that no journal names, and keeps one that a journal names.
TEST_F(PlatformStoreTest, OpeningRemovesOnlyMasterJournalsNoJournalNames) {
    main.reset();
    container.reset();
    auto write = [&](const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    };
    std::string named = (folder / "Common.sqlite-mj0A1B2C3D").string();
    write(named, "not a master journal of ours to judge");
    write(folder / "Common.sqlite-mj99887766", "left by a crash");
    write(folder / "Event.sqlite-mj12345678", "left by a crash");
    write(folder / "Common.sqlite-mjx", "");
    write(folder / "Other.sqlite-mj00000000", "not beside a store file");
    // A journal's closing record: the name, its length, a checksum and the journal magic.
    std::string record = named;
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    record += be32(static_cast<std::uint32_t>(named.size())) + be32(0) +
              std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    write(folder / "History.sqlite-journal", std::string(512, '\0') + record);
    EXPECT_EQ(platform::detail::masterJournalNamedBy((folder / "History.sqlite-journal").string()), named);

    open();
    auto left = masterJournals(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Common.sqlite-mj0A1B2C3D", "Other.sqlite-mj00000000"}));
    EXPECT_TRUE(loadErrors.empty());
}

// A commit whose writes the file-size limit refuses reports SQLite's code and reason (not an
// unexplained failure), and keeps the changes for a later save.
TEST_F(PlatformStoreTest, AFailedCommitCarriesSQLitesReason) {
    main.reset();
    container.reset();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Pages stay in the cache until the commit writes them, so the commit is what fails.
        signal(SIGXFSZ, SIG_IGN);
        open();
        rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        for (int i = 0; i < 2000; ++i) main->insert<Asset>()->setTitle(std::string(400, 'x'));
        platform::Error error;
        if (main->save(&error)) _exit(11);
        const platform::Value& cause = error.userInfo[platform::Error::UnderlyingErrorKey];
        std::string text = error.localizedDescription();
        bool reasoned = error.domain == platform::StoreErrorDomain && error.code == platform::StoreSaveFailed &&
                        text == "save: COMMIT: disk I/O error" &&
                        cause["domain"] == platform::Value("platform.store.SQLite") &&
                        cause["code"].integerValue().value_or(0) % 256 == 10;  // SQLITE_IOERR: the write was refused
        if (!reasoned) {
            std::fprintf(stdout, "%s\n", text.c_str());
            std::fflush(stdout);
            _exit(12);
        }
        _exit(main->hasChanges() ? 0 : 13);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace crashtest
