/*
 * Checks the writer that appends formatted events to a log file, using real files in the events,
 * upload and backup folders. A writer continues the newest log file or starts one, and each record
 * it writes ends with the separator "jsonsplit". Finishing a file moves it to the upload folder,
 * and the next write creates its successor. Names come from the clock, which stands still here, so
 * the tests can state them exactly.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/URL.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/FileEventFormatter.hpp"
#include "Trackline/files/FileHandler.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "tests/Trackline/facade/TestSupport.hpp"
#include "tests/Trackline/support/LogFilesSupport.hpp"

namespace trackline::test {
namespace {

// A formatted event as the facade hands it to the writer.
std::string eventText(const std::string& label) {
    // Equal labels must give equal text, because tests build a record a second time to compare it
    // with the file.
    return *FileEventFormatter().format(Event{EventType::action, {{LogAttribute::evtLabel, label}}});
}

class FileHandlerTest : public LogFilesTest {
protected:
    std::unique_ptr<FileHandler> writer(bool current = true) {
        return std::make_unique<FileHandler>(UploadConfiguration::defaultConfiguration(), folder_, current);
    }
    std::string stampAt(double secondsAfterStart) {
        // The extra half millisecond aims at the middle of a millisecond, so that a double lying
        // just under a whole one does not give the stamp before it.
        return FileHandler::timeStamp(platform::Date{ManualClock::Start + secondsAfterStart + 0.0005});
    }
    ManualClock clock_;
    ConsoleCapture console_;
};

TEST_F(FileHandlerTest, ANewWriterContinuesTheNewestLogFileOrStartsOne) {
    {
        auto made = writer();
        const auto name = stampAt(0) + ".log";
        EXPECT_EQ(made->currentLogFileName(), name);
        EXPECT_EQ(namesIn(events()), std::vector<std::string>{name});
        EXPECT_EQ(readText(events() + "/" + name), "");
        EXPECT_EQ(modeOf(events() + "/" + name), 0600u);
        EXPECT_EQ(made->currentLogFileURL(), events() + "/" + name);
        const auto lines = console_.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            Console::debugForm("File created at path: " +
                                               platform::URL::fileURL(events() + "/" + name).absoluteString()) + "\n"),
                  lines.end());
    }
    fs::remove_all(events());
    // The file made last is continued, whatever the names say. Its text ends with the separator,
    // so it counts as a complete record and opening the file cuts nothing off.
    writeInOrder({{events() + "/02-01-2024T00-00-00-000.log", "newer by name"}, {events() + "/made-last.log", "newestjsonsplit"}});
    auto continued = writer();
    EXPECT_EQ(continued->currentLogFileName(), "made-last.log");
    EXPECT_EQ(namesIn(events()), (std::vector<std::string>{"02-01-2024T00-00-00-000.log", "made-last.log"}));

    auto earlier = writer(false);
    EXPECT_EQ(earlier->currentLogFileName(), std::nullopt);
    // A writer made with current set to false has no file, so the write is dropped and the
    // existing log stays as it was.
    earlier->write(eventText("dropped"));
    EXPECT_EQ(readText(events() + "/made-last.log"), "newestjsonsplit");
}

TEST_F(FileHandlerTest, RecordsFollowEachOtherByteForByte) {
    auto made = writer();
    const auto plain = eventText("one");
    const auto custom = *FileEventFormatter().format(
        Event{EventType::action, {{LogAttribute::evtLabel, "two"}, {LogAttribute::custom, "[{\"k\":1}]"}}});
    made->write(plain);
    made->write(custom);
    const auto text = readText(made->currentLogFileURL());
    EXPECT_EQ(text, plain + "jsonsplit" + FileEventFormatter::record(custom));
    EXPECT_EQ(recordsOf(text).size(), 2u);
    // The search starts after the first event, so line breaks inside that one do not matter.
    EXPECT_EQ(text.find('\n', plain.size()), std::string::npos);  // the custom record is one line
}

TEST_F(FileHandlerTest, TheSizeRuleAndItsSwitch) {
    struct Case {
        bool ignoreThreshold;
        std::size_t recordBytes;
        int expectedTriggers;
    };
    // A record of n bytes: the event text and the nine bytes of the separator.
    const Case cases[] = {{false, 5242879, 0}, {false, 5242880, 1}, {true, 20, 1}, {true, 5242879, 1}};
    // The limit is 5 * 1024 * 1024 = 5242880 bytes: one byte less does not trigger an upload,
    // reaching it does. With the threshold ignored, a 20-byte record is enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ignoreThreshold << " " << c.recordBytes);
        // Each case needs an empty file; otherwise the new writer would continue the previous
        // case's file and the size would be wrong.
        fs::remove_all(folder_->applicationFolder());
        Trackline::setIgnoreFileSizeThreshold(c.ignoreThreshold);
        auto made = writer();
        int triggers = 0;
        made->setTriggerUpload([&] { ++triggers; });
        made->write(std::string(c.recordBytes - 9, 'x'));
        EXPECT_EQ(fs::file_size(made->currentLogFileURL()), c.recordBytes);
        EXPECT_EQ(triggers, c.expectedTriggers);
    }
    Trackline::setIgnoreFileSizeThreshold(false);
}

TEST_F(FileHandlerTest, FinishingMovesTheFileAndTheNextWriteStartsOne) {
    auto made = writer();
    const auto first = *made->currentLogFileName();
    made->write(eventText("a"));
    made->startNewLogFile();
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{first});
    EXPECT_TRUE(namesIn(events()).empty());  // the next name is made, not its file
    made->closeFileHandle();
    EXPECT_TRUE(namesIn(events()).empty());
    made->write(eventText("b"));
    EXPECT_EQ(namesIn(events()), std::vector<std::string>{*made->currentLogFileName()});
    EXPECT_EQ(recordsOf(readText(made->currentLogFileURL())).size(), 1u);
}

TEST_F(FileHandlerTest, NamesMadeInOneMillisecondStayApart) {
    // The clock stands still: every name is made in the same millisecond.
    auto made = writer();
    made->write(eventText("a"));
    made->startNewLogFile();
    made->write(eventText("b"));
    made->startNewLogFile();
    made->write(eventText("c"));
    // A stamp already used moves the next name on by one millisecond, even when its file now lies
    // in the upload folder. Three names in one instant end in 0, 1 and 2 milliseconds past the
    // start.
    EXPECT_EQ(namesIn(upload()), (std::vector<std::string>{stampAt(0) + ".log", stampAt(0.001) + ".log"}));
    EXPECT_EQ(made->currentLogFileName(), stampAt(0.002) + ".log");
    for (const auto& name : namesIn(upload())) EXPECT_EQ(recordsOf(readText(upload() + "/" + name)).size(), 1u);

    writeText(backup() + "/" + stampAt(0.003) + ".zip", "taken");
    writeText(backup() + "/" + stampAt(0.004) + ".zip.part", "taken");
    // Both a finished archive and a partial one reserve their stamp. Log files used 0 to 2 and
    // these two take 3 and 4, so 5 is the first free.
    EXPECT_EQ(made->newBackupArchiveURL(), backup() + "/" + stampAt(0.005) + ".zip");
}

TEST_F(FileHandlerTest, AContinuedFileIsCutBackToItsLastCompleteRecord) {
    const auto one = eventText("one"), two = eventText("two");
    writeText(events() + "/torn.log", one + "jsonsplit" + two.substr(0, two.size() / 2));
    auto made = writer();
    ASSERT_EQ(made->currentLogFileName(), "torn.log");
    EXPECT_EQ(made->continuedRecords(), 1);
    EXPECT_EQ(readText(events() + "/torn.log"), one + "jsonsplit");
    made->write(two);
    EXPECT_EQ(recordsOf(readText(events() + "/torn.log")), (std::vector<std::string>{one, two}));

    // A separator cut in two by the end of the file, and a file with no complete record.
    made.reset();
    // The second event is whole, but only five of the separator's nine bytes follow it, so it
    // counts as incomplete and is cut off as well.
    writeText(events() + "/torn.log", one + "jsonsplit" + two + "jsons");
    EXPECT_EQ(writer()->continuedRecords(), 1);
    EXPECT_EQ(readText(events() + "/torn.log"), one + "jsonsplit");
    writeText(events() + "/torn.log", "{\"half");
    EXPECT_EQ(writer()->continuedRecords(), 0);
    EXPECT_EQ(readText(events() + "/torn.log"), "");
}

TEST_F(FileHandlerTest, RemovingAllFoldersKeepsTheWriterWriting) {
    auto made = writer();
    made->write(eventText("old user"));
    writeText(upload() + "/finished.log", "old");
    writeText(backup() + "/packed.zip", "old");
    // The folders must exist again, empty, straight after the call. The current log file is gone
    // too, so the next write has to start a fresh one holding only the new record.
    made->removeAllFolders();
    for (const auto& path : {events(), upload(), backup()}) {
        EXPECT_TRUE(fs::is_directory(path)) << path;
        EXPECT_TRUE(namesIn(path).empty()) << path;
    }
    made->write(eventText("new user"));
    EXPECT_EQ(recordsOf(readText(made->currentLogFileURL())), std::vector<std::string>{eventText("new user")});
}

}  // namespace
}  // namespace trackline::test
