// The settings writer's contract: a save replaces the file (temporary file, synced, renamed)
// instead of writing into it, never makes a frame wait, folds changes made while it writes into
// one more write, reports a failure, and a kill at any moment leaves a readable file whose coin
// total was stored and is never below the last flushed one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "engine/services/settings_file_system.h"
#include "engine/services/settings_store.h"
#include "services_temp_folder.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using services_test::ReadBytes;

// A temporary file's name without its process and count.
std::string Name(const fs::path& p_path) {
    // Cutting the run-dependent tail off a temporary name lets a test compare whole call lines as
    // fixed strings. Searching from position 0 matches only a prefix, so the rename's target still
    // shows as settings.json.
    const std::string name = p_path.filename().string();
    return name.rfind("settings.json.tmp.", 0) == 0 ? "settings.json.tmp.<pid>" : name;
}

// Passes every call to the real file system, keeping a line per call; can fail one kind of
// call, and can hold the writer inside its first write until released.
class WatchedFileSystem final : public SettingsFileSystem {
public:
    // Returns a copy made under the lock, since the store's writer may add lines from another
    // thread while the test reads.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // A non-zero errno is returned in place of a real rename; 0 lets renames through again.
    void FailRenames(int p_errno) { m_renameError = p_errno; }
    // Sets the flag without the mutex, so it belongs before a store starts writing through this
    // object.
    void HoldWrites() { m_holding = true; }
    // Returns at once if a write has already begun, because the flag is tested under the lock
    // before sleeping and is never cleared. The notification therefore can't be missed by coming
    // early.
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    // The flag changes under the mutex so that a writer between testing it and going to sleep
    // can't miss the wake-up.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holding = false;
        }
        m_changed.notify_all();
    }
    int writes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }

    int CreateFolders(const fs::path& p_folder) override { return Posix().CreateFolders(p_folder); }
    // The line is noted after the call because the descriptor is known only then. Tests use it to
    // check that the later calls act on the same open file.
    int OpenForWriting(const fs::path& p_path, int& r_fd) override {
        const int error = Posix().OpenForWriting(p_path, r_fd);
        Note("open " + Name(p_path) + " as " + std::to_string(r_fd));
        return error;
    }
    // Counts the write before blocking, so writes() includes one that is still held. Waiting gives
    // the mutex up, which lets the test thread call WaitUntilHeld(), writes() and Release()
    // meanwhile. When nothing is held the wait ends immediately.
    int WriteAll(int p_fd, std::string_view p_bytes) override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_writes;
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_holding; });
        }
        // Note() locks the same non-recursive mutex, so it has to run after the block above has
        // released it.
        Note("write " + std::to_string(p_fd));
        return Posix().WriteAll(p_fd, p_bytes);
    }
    int Sync(int p_fd) override {
        Note("sync " + std::to_string(p_fd));
        return Posix().Sync(p_fd);
    }
    int Close(int p_fd) override {
        Note("close " + std::to_string(p_fd));
        return Posix().Close(p_fd);
    }
    // A forced failure is still noted but skips the real rename, so the target stays as it was.
    int Rename(const fs::path& p_from, const fs::path& p_to) override {
        Note("rename " + Name(p_from) + " to " + Name(p_to));
        return m_renameError != 0 ? m_renameError : Posix().Rename(p_from, p_to);
    }
    int SyncFolder(const fs::path& p_folder) override {
        Note("sync folder");
        return Posix().SyncFolder(p_folder);
    }
    int Remove(const fs::path& p_path) override {
        Note("remove " + Name(p_path));
        return Posix().Remove(p_path);
    }

private:
    void Note(std::string p_call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(p_call));
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    int m_renameError = 0;
    int m_writes = 0;
    bool m_holding = false;
    // Set by the first write and left set, so it means "a write has begun", not "a write is
    // blocked now".
    bool m_held = false;
};

// The folder is declared before the path because members are initialised in that order and the
// path is built from the folder. The captured log lets tests count and search the store's
// messages.
class SettingsWriterTest : public testing::Test {
protected:
    services_test::TempFolder folder;
    fs::path path = folder / "settings.json";
    LogCapture log;
};

// A hard link is a second name for the same stored file. Writing in place would change the bytes
// seen through both names, while a rename gives only the settings path a new file and leaves the
// link on the old one.
TEST_F(SettingsWriterTest, ASaveReplacesTheFileSoAHardLinkKeepsTheOldBytes) {
    {
        // The inner block ends this store before the link is made and a second store opens the
        // same path.
        FileSettingsStore store(path);
        store.SetInt("CoinsCount", 10);
        ASSERT_TRUE(store.Flush());
    }
    const std::string old = ReadBytes(path);
    const fs::path link = folder / "old-link.json";
    fs::create_hard_link(path, link);

    FileSettingsStore store(path);
    store.SetInt("CoinsCount", 11);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadBytes(link), old) << "written in place: the old name sees the new bytes";
    EXPECT_NE(ReadBytes(path), old);
    // A new store has to load the value from disk, so this doesn't merely read back what the
    // writing store holds in memory.
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 11);
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

TEST_F(SettingsWriterTest, TheTemporaryFileIsSyncedAndClosedBeforeItIsRenamedOverTheFile) {
    WatchedFileSystem watched;
    FileSettingsStore store(path, watched);
    store.SetInt("CoinsCount", 3);
    ASSERT_TRUE(store.Flush());
    const std::vector<std::string> calls = watched.Calls();
    // Stops the test before calls[0] is used if nothing was recorded.
    ASSERT_EQ(calls.size(), 6u);
    // The system picks the descriptor, so it is taken from the end of the first line: "open
    // settings.json.tmp.<pid> as 7" gives "7".
    const std::string fd = calls[0].substr(calls[0].rfind(' ') + 1);
    // The order is what protects the data. Syncing before the rename keeps the final name from
    // pointing at content that never reached the disk, and syncing the folder afterwards makes the
    // rename itself last.
    EXPECT_EQ(calls, (std::vector<std::string>{"open settings.json.tmp.<pid> as " + fd, "write " + fd, "sync " + fd,
                                               "close " + fd, "rename settings.json.tmp.<pid> to settings.json",
                                               "sync folder"}));
}

TEST_F(SettingsWriterTest, SavesNeverWaitForTheDiskAndChangesMadeDuringAWriteBecomeOneMoreWrite) {
    WatchedFileSystem watched;
    // Set before the store exists, so that its very first write is caught.
    watched.HoldWrites();
    FileSettingsStore store(path, watched);
    store.SetInt("CoinsCount", 1);
    EXPECT_TRUE(store.Save());
    watched.WaitUntilHeld();  // the writer is now stuck inside its write
    // These 99 values arrive while the write of 1 is blocked. Each Save() must return with the
    // store still dirty, as the write under way can't carry the newer value.
    for (int coins = 2; coins <= 100; ++coins) {
        store.SetInt("CoinsCount", coins);
        store.Save();  // would never return if it waited for the writer
        EXPECT_TRUE(store.dirty()) << "the change waits in the store for the write under way";
    }
    // Has to come before Flush(), which can't finish while the write is held. The second write
    // then carries 100, giving two in all.
    watched.Release();
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(watched.writes(), 2) << "the first value, then only the newest of the 99 that came during it";
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 100);
}

TEST_F(SettingsWriterTest, AFailedWriteIsReportedOnceKeepsTheValuesAndIsRetried) {
    WatchedFileSystem watched;
    // EACCES is the errno whose text is the "Permission denied" expected in the log below.
    watched.FailRenames(EACCES);
    FileSettingsStore store(path, watched);
    store.SetInt("CoinsCount", 5);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.lastFlushSucceeded());
    EXPECT_TRUE(store.dirty());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("cannot save settings to \"" + path.string() + "\": rename failed (Permission denied)"));
    // The last step of a failed save removes the temporary file, so failures don't pile up
    // leftovers in the folder.
    EXPECT_EQ(watched.Calls().back(), "remove settings.json.tmp.<pid>");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(store.Save()) << "a frame's save says the store is failing";
    // A second attempt fails for the same reason, and the error count must stay at one.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the same failure is reported once";

    // With renames working again, the value kept from the failed attempts is stored without
    // another SetInt().
    watched.FailRenames(0);
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.lastFlushSucceeded());
    EXPECT_TRUE(log.Contains("saved to \"" + path.string() + "\" again"));
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 5);
}

TEST_F(SettingsWriterTest, TheFileReadsAsTheJsonLibraryWouldWriteIt) {
    // The keys and values cover a quote, a backslash, control characters, non-ASCII text and both
    // ends of the 32-bit range. The lowest is written as a subtraction because 2147483648 doesn't
    // fit in an int before the minus is applied.
    const SettingsMap values = {{"CoinsCount", 12},
                                {"", -5},
                                {"a\"b\\c\n\t\x01\x7f", 2147483647},
                                {"ключ", -2147483647 - 1}};
    // Starts as an explicit object, since a default-constructed json is null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) object[key] = value;
    // Compares bytes, so indentation, escapes and key order must all match the library, which by
    // default sorts an object's keys.
    EXPECT_EQ(EncodeSettings(values), object.dump(2) + "\n");
    EXPECT_EQ(EncodeSettings({}), "{}\n");
}

// A child process saves rising totals as fast as it can, flushing every few and reporting each
// flushed total through a pipe; it is killed at a random moment, then the file is checked.
TEST_F(SettingsWriterTest, AKillAtAnyMomentLeavesAReadableFileNeverBelowTheLastFlushedTotal) {
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20261225);
    // The total found in the file after the previous kill, flushed or not.
    int previous = 0;
    // The newest total reported as flushed, carried over the kills; 0 until there is one.
    int lastFlushedEver = 0;
    int killedMidSave = 0;
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Built after the fork, inside the child, because fork copies only the calling thread:
            // a writer thread started in the parent would not exist here.
            FileSettingsStore store(path);
            // Goes on from the stored total, so totals rise across children and can be compared
            // from one kill to the next.
            std::int32_t total = store.GetInt("CoinsCount");
            for (int i = 0;; ++i) {
                store.SetInt("CoinsCount", ++total);
                store.Save();
                // Flushes on the 4th, 8th, 12th change and so on, and reports only after a flush
                // succeeded. A kill between the two leaves the file ahead of the pipe, which is
                // why the checks below ask for "at least" and not "equal".
                if (i % 4 == 3 && store.Flush() &&
                    ::write(pipeFds[1], &total, sizeof total) != static_cast<ssize_t>(sizeof total))
                    break;
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        // Every few kills come only after a first flush, so that the test holds on a slow disk too.
        int lastFlushed = 0;
        // For kills 0, 3, 6 and so on the read blocks until the child's first report arrives.
        if (kill % 3 == 0) {
            std::int32_t first = 0;
            if (::read(pipeFds[0], &first, sizeof first) == static_cast<ssize_t>(sizeof first)) lastFlushed = first;
        }
        ::usleep(std::uniform_int_distribution<unsigned>(500, 20000)(random));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died from the signal; one that left its loop and exited by itself
        // fails here.
        ASSERT_TRUE(WIFSIGNALED(status));
        // Drains the reports still in the pipe and keeps the last. The loop ends at end of file,
        // which comes because the parent closed its own write end and the child holding the other
        // is dead.
        for (std::int32_t value = 0; ::read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);)
            lastFlushed = value;
        ::close(pipeFds[0]);
        // Zero means this child reported nothing, so the older flushed total still binds.
        if (lastFlushed != 0) lastFlushedEver = lastFlushed;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("settings.json.tmp", 0) == 0) {
                ++killedMidSave;
                break;
            }

        // No file is acceptable only while no flush has been reported, as when the first children
        // die before their first rename.
        if (!fs::exists(path)) {
            ASSERT_EQ(lastFlushedEver, 0) << "a flushed file is gone";
            continue;
        }
        SettingsMap values;
        std::string problem;
        ASSERT_TRUE(DecodeSettings(ReadBytes(path), values, problem)) << problem;
        ASSERT_EQ(values.size(), 1u);
        const int coins = values["CoinsCount"];
        EXPECT_GE(coins, lastFlushedEver) << "below the last flushed total";
        // Stricter than the flushed total. If a kill left 41 in the file while the last report
        // said 40, the next file must hold at least 41.
        EXPECT_GE(coins, previous) << "a total lower than one already stored";
        previous = coins;
    }
    // Without one reported flush the comparisons with the flushed total would prove nothing.
    EXPECT_GT(lastFlushedEver, 0);
    EXPECT_EQ(log.records().size(), 0u);
    std::cout << "[ kills   ] 50 kills, " << killedMidSave << " with a temporary file left, final total " << previous
              << "\n";
}

// Several games on one data folder, each playing many runs and flushing its coins after each:
// the file ends with the sum of what they all earned, a reader never finds it empty or lower
// than before, and no game's reported saved total is above what the file then holds.
TEST_F(SettingsWriterTest, GamesSharingAFolderKeepEveryCoinTheyEarnAndNeverLowerASavedTotal) {
    constexpr int kGames = 4;
    constexpr int kRuns = 60;
    // Sent through the pipe as raw bytes, which works because both ends are the same program. At
    // 16 bytes it is far below the size up to which pipe writes are atomic, so reports of
    // different games don't mix.
    struct Report {
        std::int32_t game;
        std::int32_t earned;  // by this game, so far
        std::int32_t saved;   // the total it reports stored, others' coins included
        std::int32_t ok;
    };
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::vector<pid_t> children;
    for (int game = 0; game < kGames; ++game) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // A seed per game, used again further down to replay the same earnings in the parent.
            std::mt19937 random(static_cast<unsigned>(game) + 1);
            FileSettingsStore store(path);
            std::int32_t earned = 0;
            for (int run = 0; run < kRuns; ++run) {
                for (int coin = std::uniform_int_distribution<int>(1, 8)(random); coin > 0; --coin) {
                    const std::int32_t amount = std::uniform_int_distribution<int>(1, 40)(random);
                    // Adds instead of setting a total, so that coins from the other games are kept
                    // when the store saves.
                    store.AddInt("CoinsCount", amount);
                    earned += amount;
                    store.Save();  // as the frame loop does
                }
                // Braced initialisers run left to right, so the total is read before Flush() is
                // called.
                const Report report{game, earned, store.GetInt("CoinsCount"), store.Flush() ? 1 : 0};
                if (::write(pipeFds[1], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(pipeFds[1]);
    // Meanwhile a reader: the file is never unreadable and never goes down.
    int lastSeen = 0;
    int reads = 0;
    std::vector<Report> reports;
    for (;;) {
        // Until some game completes its first save there is nothing to read.
        if (fs::exists(path)) {
            SettingsMap values;
            std::string problem;
            ASSERT_TRUE(DecodeSettings(ReadBytes(path), values, problem)) << "read #" << reads << ": " << problem;
            EXPECT_GE(values["CoinsCount"], lastSeen) << "the stored total went down";
            lastSeen = values["CoinsCount"];
            ++reads;
        }
        // Blocks until a report arrives, so the file is read about once per report. Zero means end
        // of pipe: the parent's write end is closed and the children have all exited.
        Report report{};
        const ssize_t n = ::read(pipeFds[0], &report, sizeof report);
        if (n == 0) break;
        ASSERT_EQ(n, static_cast<ssize_t>(sizeof report));
        reports.push_back(report);
    }
    ::close(pipeFds[0]);
    std::int64_t earnedByAll = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 games x 60 runs make 240 reports.
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(kGames * kRuns));
    std::vector<std::int32_t> earned(kGames, 0);
    std::vector<std::int32_t> saved(kGames, 0);
    std::int32_t highestSaved = 0;
    // Reports of different games interleave, but those of one game arrive in order, so its entry
    // in saved is its previous total.
    for (const Report& r : reports) {
        EXPECT_EQ(r.ok, 1) << "a flush failed";
        EXPECT_GE(r.saved, saved[r.game]) << "game " << r.game << " saw its saved total go down";
        EXPECT_GE(r.saved, r.earned) << "game " << r.game << " holds less than it earned";
        saved[r.game] = r.saved;
        earned[r.game] = r.earned;
        highestSaved = std::max(highestSaved, r.saved);
    }
    const FileSettingsStore reread(path);
    // At most 4 x 60 x 8 x 40 = 76,800 coins can be earned, well within 32 bits.
    const std::int32_t onDisk = reread.GetInt("CoinsCount");
    EXPECT_GE(onDisk, highestSaved) << "a total reported saved is above what the file holds";
    for (int game = 0; game < kGames; ++game) {
        // Repeats the child's draws from the same seed: first the number of coins, then an amount
        // for each. The order must match the child's loop exactly, or the two sums drift apart.
        std::mt19937 random(static_cast<unsigned>(game) + 1);
        for (int run = 0; run < kRuns; ++run)
            for (int coin = std::uniform_int_distribution<int>(1, 8)(random); coin > 0; --coin)
                earnedByAll += std::uniform_int_distribution<int>(1, 40)(random);
    }
    EXPECT_EQ(onDisk, earnedByAll) << "coins were lost or counted twice";
    // Checks the replay against what the games reported themselves, so a mismatch with the file
    // can be told from a replay that went out of step.
    EXPECT_EQ(earnedByAll, std::accumulate(earned.begin(), earned.end(), std::int64_t{0}));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_EQ(log.records().size(), 0u);
    std::cout << "[ games   ] " << kGames << " games x " << kRuns << " runs: " << onDisk << " coins stored, " << reads
              << " reads of the file\n";
}

}  // namespace
