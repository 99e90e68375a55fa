/*
 * Puts a Store through what can happen to its file: plain save and reload, values of the wrong
 * type, damaged files, failing writes, a process killed while saving, and two processes writing at
 * once. Values are saved through one Store and loaded through a fresh one, so what is checked
 * comes from the disk and not from memory. Log lines and the names left in the folder show whether
 * a damaged file was set aside or a temporary one forgotten. The crash tests fork real child
 * processes. The last tests cover the lock on the data folder and the choice of that folder.
 */
#include "engine/data/DataDir.h"
#include "engine/data/Store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <variant>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sniper-store-XXXXXX").string();
        // mkdtemp creates the folder and fills in the X characters in place, so each test gets a
        // folder of its own.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log.echoToStderr = false;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return dir / engine::storeFileName; }

    // Lists what a load has set aside or copied. The order of a directory walk is unspecified, so
    // callers count the entries, handle them one by one or sort their contents.
    std::vector<fs::path> corruptFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) found.push_back(entry.path());
        return found;
    }

    fs::path dir;
    engine::Log log;
};

using Value = std::variant<int, float, std::string>;

struct Entry {
    std::string key;
    Value value;
};

// The alternative held by the variant picks the setter, so an entry is stored under exactly the
// type it was given in the table.
void put(engine::Store& store, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value)) store.setInt(e.key, *i);
    else if (auto* f = std::get_if<float>(&e.value)) store.setFloat(e.key, *f);
    else store.setString(e.key, std::get<std::string>(e.value));
}

TEST_F(StoreTest, ValuesSurviveSaveAndReload) {
    using namespace std::string_literals;
    // The entries sit at the edges of each type: both ends of int, the smallest and largest float
    // magnitudes, an empty text and an empty key. The s suffix matters for the text with \0 in it;
    // a plain literal would be cut there.
    const std::vector<Entry> entries = {
        {"CurrentLevel", 3},
        {"Zero", 0},
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"SoundValue", 1.0f},
        {"Tenth", 0.1f},
        {"Third", 1.0f / 3.0f},
        {"NegativeZero", -0.0f},
        {"Smallest", FLT_TRUE_MIN},
        {"Largest", -FLT_MAX},
        {"Name", "x"s},
        {"Empty", ""s},
        {"Escapes", "quote\" backslash\\ newline\n tab\t nul\0end"s},
        {"Unicode", "caf\xc3\xa9 \xe2\x9c\x93"s},
        {"", "empty key"s},
        {"dots.and/slashes", 7},
    };
    {
        engine::Store store(file(), log);
        for (const auto& e : entries) put(store, e);
        ASSERT_TRUE(store.save());
    }
    engine::Store reloaded(file(), log);
    ASSERT_TRUE(reloaded.load()) << log.captured().back();
    for (const auto& e : entries) {
        SCOPED_TRACE("key \"" + e.key + "\"");
        ASSERT_TRUE(reloaded.hasKey(e.key));
        // The fallbacks -1 and "?" differ from every stored value, so a failed read cannot pass as
        // a good one.
        if (auto* i = std::get_if<int>(&e.value)) {
            EXPECT_EQ(reloaded.getInt(e.key, -1), *i);
        } else if (auto* f = std::get_if<float>(&e.value)) {
            // Bit for bit, so -0 and the last digit of a third both count.
            const float got = reloaded.getFloat(e.key, -1.f);
            EXPECT_EQ(std::memcmp(&got, f, sizeof got), 0) << got << " != " << *f;
        } else {
            EXPECT_EQ(reloaded.getString(e.key, "?"), std::get<std::string>(e.value));
        }
    }
    EXPECT_TRUE(log.captured().empty());

    // People open this file; floats read as they were typed.
    const std::string text = readFile(file());
    // 0.1f widened to a double would print as 0.10000000149011612; the file must hold the short
    // form.
    EXPECT_NE(text.find("\"Tenth\": {\n      \"float\": 0.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"CurrentLevel\": {\n      \"int\": 3\n"), std::string::npos) << text;
}

TEST_F(StoreTest, TypedGetOfAnotherTypeGivesDefault) {
    engine::Store store(file(), log);
    store.setFloat("Volume", 0.5f);
    store.setInt("Level", 2);
    store.setString("Name", "3");
    // Without a fallback argument a mismatch gives 0; nothing is converted, so even the text "3"
    // is no int.
    EXPECT_EQ(store.getInt("Volume"), 0);
    EXPECT_EQ(store.getInt("Volume", 9), 9);
    EXPECT_EQ(store.getFloat("Level", 4.f), 4.f);
    EXPECT_EQ(store.getString("Level", "none"), "none");
    EXPECT_EQ(store.getInt("Name", -1), -1);
    EXPECT_EQ(store.getInt("Missing", 5), 5);

    // Setting another type replaces the value rather than sitting beside it.
    store.setInt("Volume", 7);
    EXPECT_EQ(store.getInt("Volume"), 7);
    EXPECT_EQ(store.getFloat("Volume", -1.f), -1.f);
}

// JSON has no NaN, no infinity and no bytes outside UTF-8; none of them may make the next load set the file aside.
TEST_F(StoreTest, ValuesJsonCannotSpellStillLeaveALoadableFile) {
    engine::Store store(file(), log);
    store.setFloat("Sensitivity", 2.f);
    store.setFloat("Sensitivity", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("Other", std::numeric_limits<float>::infinity());
    store.setString("Name", "ab\xff");
    // The refused NaN leaves the earlier 2 in place, and the refused infinity leaves no key at
    // all. Each refusal logs one line. The text is accepted without a line, and its bad byte has
    // become U+FFFD, the three bytes ef bf bd, by the time it is read back.
    EXPECT_EQ(store.getFloat("Sensitivity"), 2.f);
    EXPECT_FALSE(store.hasKey("Other"));
    EXPECT_EQ(log.takeCaptured().size(), 2u);
    ASSERT_TRUE(store.save());
    engine::Store reloaded(file(), log);
    ASSERT_TRUE(reloaded.load()) << log.captured().back();
    EXPECT_EQ(reloaded.getFloat("Sensitivity"), 2.f);
    EXPECT_EQ(reloaded.getString("Name"), "ab\xef\xbf\xbd");
}

TEST_F(StoreTest, DeleteKeyAndDeleteAllRemoveValuesFromTheFile) {
    engine::Store store(file(), log);
    store.setInt("A", 1);
    store.setInt("B", 2);
    store.setInt("C", 3);
    store.deleteKey("B");
    store.deleteKey("NeverSet");
    EXPECT_TRUE(store.hasKey("A"));
    EXPECT_FALSE(store.hasKey("B"));
    ASSERT_TRUE(store.save());
    {
        engine::Store reloaded(file(), log);
        ASSERT_TRUE(reloaded.load());
        EXPECT_TRUE(reloaded.hasKey("A"));
        EXPECT_FALSE(reloaded.hasKey("B"));
        EXPECT_TRUE(reloaded.hasKey("C"));
    }
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("A"));
    ASSERT_TRUE(store.save());
    engine::Store reloaded(file(), log);
    ASSERT_TRUE(reloaded.load());
    EXPECT_FALSE(reloaded.hasKey("A"));
    EXPECT_FALSE(reloaded.hasKey("C"));
}

TEST_F(StoreTest, ValuesReachTheDiskOnlyOnSave) {
    engine::Store store(file(), log);
    EXPECT_TRUE(store.load()) << "a first run has no file yet";
    store.setInt("CurrentLevel", 1);
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_TRUE(store.save());
    store.setInt("CurrentLevel", 2);
    store.setString("Unsaved", "x");

    engine::Store reloaded(file(), log);
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.getInt("CurrentLevel"), 1);
    EXPECT_FALSE(reloaded.hasKey("Unsaved"));
    EXPECT_TRUE(log.captured().empty());
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "leftover " << entry.path();
}

TEST_F(StoreTest, SaveCreatesMissingFolders) {
    engine::Store store(dir / "a" / "b" / "prefs.json", log);
    store.setInt("X", 1);
    ASSERT_TRUE(store.save());
    engine::Store reloaded(dir / "a" / "b" / "prefs.json", log);
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.getInt("X"), 1);
}

struct CorruptCase {
    const char* name;
    std::string bytes;
};

TEST_F(StoreTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
    // The fault lies in the outer form here, not in a single value, so the whole file goes. A
    // version of 2 is refused just as a missing one is, and -1e400 sits in the version field,
    // which is why it costs more than the same kind of number inside a value.
    const std::vector<CorruptCase> cases = {
        {"not JSON", "hello, world"},
        {"empty file", ""},
        {"truncated JSON", R"({"version":1,"values":{"CurrentLevel":{"int":)"},
        {"top level array", R"([1,2,3])"},
        {"no version", R"({"values":{}})"},
        {"future version", R"({"version":2,"values":{}})"},
        {"values not an object", R"({"version":1,"values":[]})"},
        {"version too large for a double", R"({"version":-1e400,"values":{}})"},
        {"nested past any real file", R"({"version":1,"values":{"X":)" + std::string(300, '[') + std::string(300, ']') + "}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file(), c.bytes);
        engine::Store store(file(), log);
        // Set before the load to show that a failed load also drops what was in memory.
        store.setInt("Stale", 1);
        EXPECT_FALSE(store.load());
        EXPECT_FALSE(store.hasKey("Stale"));
        EXPECT_FALSE(store.hasKey("CurrentLevel"));
        EXPECT_FALSE(fs::exists(file()));

        const auto moved = corruptFiles();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readFile(moved[0]), c.bytes);
        const auto lines = log.takeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file().string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(moved[0].string()), std::string::npos) << lines[0];
        fs::remove(moved[0]);
    }
}

// One value the game cannot hold costs that value only; the file is copied aside once so nothing is lost for good.
TEST_F(StoreTest, BadValueIsDroppedAndTheRestKept) {
    // Each entry is the text of one value. 4294967296 is 2^32 and 18446744073709551615 is 2^64 -
    // 1; narrowed to 32 bits they would pass as 0 and -1, so they have to be refused by range.
    // -2147483649 is one below the smallest int.
    const std::vector<CorruptCase> cases = {
        {"bare value", "3"},
        {"unknown type", R"({"long":3})"},
        {"two types", R"({"int":3,"text":"3"})"},
        {"int as text", R"({"int":"3"})"},
        {"int with fraction", R"({"int":3.5})"},
        {"int past 32 bits", R"({"int":4294967296})"},
        {"int below 32 bits", R"({"int":-2147483649})"},
        {"int past 64 bits", R"({"int":18446744073709551615})"},
        {"float as bool", R"({"float":true})"},
        {"float past a float's range", R"({"float":-1e39})"},
        {"text as number", R"({"text":5})"},
        // What the JSON library refuses on its own costs the value too, not the file.
        {"number too large for a double", R"({"float":1e999})"},
        {"integer too large for a double", R"({"int":)" + std::string(400, '9') + "}"},
        {"text not UTF-8", "{\"text\":\"caf\xc3\"}"},
        {"overlong UTF-8", "{\"text\":\"\xc0\xaf\"}"},
        {"lone high surrogate", R"({"text":"\ud800"})"},
        {"lone low surrogate", R"({"text":"a\udc00b"})"},
        {"unknown escape", R"({"text":"\q"})"},
        {"raw control character", "{\"text\":\"a\tb\"}"},
        {"bare bad text", "\"\xff\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad value comes first, so the loader has to get past it to reach the three good
        // ones.
        const std::string bytes = R"({"version":1,"values":{"Bad":)" + c.bytes +
                                  R"(,"LevelOpen":{"int":7},"Name":{"text":"x"},"SoundValue":{"float":0.5}}})";
        writeFile(file(), bytes);
        engine::Store store(file(), log);
        // A result of false means here that something was lost, not that the store is empty.
        EXPECT_FALSE(store.load());
        EXPECT_FALSE(store.hasKey("Bad"));
        EXPECT_EQ(store.getInt("LevelOpen"), 7);
        EXPECT_EQ(store.getString("Name"), "x");
        EXPECT_EQ(store.getFloat("SoundValue"), 0.5f);

        EXPECT_EQ(readFile(file()), bytes) << "the file stays until the next save";
        const auto copies = corruptFiles();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies[0]), bytes);
        const auto lines = log.takeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\"Bad\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(copies[0].string()), std::string::npos) << lines[0];

        // Saved again, the file holds what the game kept and reads back cleanly.
        ASSERT_TRUE(store.save());
        engine::Store reloaded(file(), log);
        EXPECT_TRUE(reloaded.load());
        EXPECT_EQ(reloaded.getInt("LevelOpen"), 7);
        EXPECT_TRUE(log.captured().empty());
        fs::remove(copies[0]);
    }

    // A key the library would refuse costs its value; so does a second bad token in one value.
    writeFile(file(), "{\"version\":1,\"values\":{\"\xff\":{\"int\":1},\"D\":{\"text\":\"\\ud800\\udc00\"},"
                      "\"E\":{\"float\":1e400},\"F\":[1e400,\"\\ud800\"]}}");
    {
        engine::Store store(file(), log);
        // The broken key, E and F cost a line each, three in all; F holds two bad tokens but is
        // one value. The pair d800 dc00 stands for U+10000, which is f0 90 80 80 in UTF-8.
        EXPECT_FALSE(store.load());
        EXPECT_EQ(store.getString("D"), "\xf0\x90\x80\x80") << "a surrogate pair is one character";
        EXPECT_FALSE(store.hasKey("E"));
        EXPECT_EQ(log.takeCaptured().size(), 3u);
        for (const auto& copy : corruptFiles()) fs::remove(copy);
    }

    // Two bad values: a line for each, one copy.
    writeFile(file(), R"({"version":1,"values":{"A":{"int":1e3},"B":{"float":1e300},"C":{"int":1}}})");
    engine::Store store(file(), log);
    // 1e3 equals 1000 but is written as a floating-point number, so it is no int.
    EXPECT_FALSE(store.load());
    EXPECT_EQ(store.getInt("C"), 1);
    EXPECT_EQ(log.takeCaptured().size(), 2u);
    EXPECT_EQ(corruptFiles().size(), 1u);
}

// A folder or a FIFO where the store should be is set aside like an unreadable file: nothing waits or aborts.
TEST_F(StoreTest, AStoreThatIsNoFileIsSetAside) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a folder", [&] { fs::create_directory(file()); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make();
        engine::Store store(file(), log);
        // Opening a FIFO for reading normally waits until some process opens it for writing, and
        // here none does. A load that simply opened the path would hang the test.
        EXPECT_FALSE(store.load());
        const auto lines = log.takeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("moved it to"), std::string::npos) << lines[0];
        store.setInt("CurrentLevel", 2);
        EXPECT_TRUE(store.save());
        ASSERT_EQ(corruptFiles().size(), 1u);
        fs::remove_all(corruptFiles()[0]);
        fs::remove(file());
    }
}

TEST_F(StoreTest, RepeatedCorruptionKeepsEveryMovedFile) {
    // Three damaged files one after the other at the same path must end up under three names, or a
    // later one would overwrite an earlier one.
    for (int round = 0; round < 3; ++round) {
        writeFile(file(), "broken " + std::to_string(round));
        engine::Store store(file(), log);
        EXPECT_FALSE(store.load());
    }
    std::vector<std::string> kept;
    for (const auto& moved : corruptFiles()) kept.push_back(readFile(moved));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(StoreTest, FailedSaveReportsAndKeepsValues) {
    // A plain file where the folder should be; permissions alone would not stop a root test run.
    const fs::path blocker = dir / "blocker";
    writeFile(blocker, "not a folder");
    engine::Store store(blocker / "prefs.json", log);
    store.setInt("CurrentLevel", 4);
    // The folder cannot be created because a plain file has its name; the failure costs one line
    // and the value stays in memory for a later try.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log.takeCaptured().size(), 1u);
    EXPECT_EQ(store.getInt("CurrentLevel"), 4);

    fs::remove(blocker);
    EXPECT_TRUE(store.save());
    engine::Store reloaded(blocker / "prefs.json", log);
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.getInt("CurrentLevel"), 4);
}

std::vector<fs::path> unfinishedSaves(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.json.tmp-")) found.push_back(entry.path());
    return found;
}

TEST_F(StoreTest, FailedSaveLeavesPreviousFileIntact) {
    engine::Store store(file(), log);
    store.setInt("CurrentLevel", 1);
    ASSERT_TRUE(store.save());
    const std::string before = readFile(file());
    // A file-size limit below the new file's size makes the write fail once the old file exists (permissions
    // alone would not stop a root test run).
    store.setString("Long", std::string(4096, 'x'));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored the write fails with an error instead, and the save can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down, so it can be raised again without special rights. 1024 bytes
    // lie well below the 4096 of the text alone.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after limit and handler are back, since the limit applies to
    // every file this process writes.
    const bool savedDespiteLimit = store.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedDespiteLimit);
    EXPECT_EQ(log.takeCaptured().size(), 1u);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_TRUE(unfinishedSaves(dir).empty()) << "the failed temporary file is removed";
    EXPECT_EQ(store.getString("Long").size(), 4096u);
}

// Every save writes the generation number into each payload value, so a half-written or mixed file shows up as a
// value that disagrees with "generation". The long texts make the file big enough that a kill often lands while
// it is being written.
constexpr int payloadNumbers = 100;
constexpr int payloadTexts = 8;
constexpr std::size_t payloadTextBytes = 1024;

// The letter depends on the generation and the number at the end on the slot: generation 28 and
// slot 3 give 1024 times 'c' followed by 3. Letters repeat after 26 generations, so neighbouring
// saves differ.
std::string payloadText(int generation, int i) {
    return std::string(payloadTextBytes, static_cast<char>('a' + generation % 26)) + std::to_string(i);
}

// Generation 3 stores int7 as 30007 and float5 as 3.625. Steps of an eighth are exact in a float
// at these sizes, so the values can be compared with ==. The int product fits up to generation
// 214748, which bounds how high a writer may start and how long it may run.
void fillPayload(engine::Store& store, int generation) {
    store.setInt("generation", generation);
    for (int i = 0; i < payloadNumbers; ++i) {
        const std::string n = std::to_string(i);
        store.setInt("int" + n, generation * 10000 + i);
        store.setFloat("float" + n, static_cast<float>(generation) + static_cast<float>(i) / 8.f);
    }
    for (int i = 0; i < payloadTexts; ++i) store.setString("text" + std::to_string(i), payloadText(generation, i));
}

// Only the generation number is taken from the file; everything else is worked out from it again,
// so one value from another save is enough to fail. The texts are compared inside ASSERT_TRUE, so
// a mismatch prints the index and not two kilobyte-long strings.
void expectPayload(const engine::Store& store, int generation) {
    for (int i = 0; i < payloadNumbers; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_EQ(store.getInt("int" + n, -1), generation * 10000 + i) << n;
        ASSERT_EQ(store.getFloat("float" + n, -1.f), static_cast<float>(generation) + static_cast<float>(i) / 8.f);
    }
    for (int i = 0; i < payloadTexts; ++i)
        ASSERT_TRUE(store.getString("text" + std::to_string(i)) == payloadText(generation, i)) << i;
}

// Runs in the forked child until it is killed, going on from the last generation the parent saw on disk; reports
// each finished save with one byte on savedFd.
[[noreturn]] void saveForever(const fs::path& file, int lastGeneration, int savedFd) {
    engine::Log log;
    log.echoToStderr = false;
    engine::Store store(file, log);
    for (int generation = lastGeneration + 1;; ++generation) {
        fillPayload(store, generation);
        // _exit skips destructors and exit handlers, so the child neither removes the folder it
        // shares with the parent nor prints a test report. The codes 3 and 4 tell a failed save
        // from a failed report to the parent.
        if (!store.save()) ::_exit(3);
        log.takeCaptured();
        if (::write(savedFd, "s", 1) != 1) ::_exit(4);
    }
}

TEST_F(StoreTest, KilledDuringSaveLeavesPreviousOrNewFile) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.5, 1.0);

    int generation = 0;
    int killedMidWrite = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int saved[2];
        // Each finished save arrives as one byte. The parent closes its own writing end after the
        // fork; otherwise read would wait forever if the child died, instead of returning 0.
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            saveForever(file(), generation, saved[1]);
        }
        ::close(saved[1]);

        // Two finished saves give the length of one save cycle. The file is written only at the end of a cycle,
        // after the values are serialised, so the kill aims at a random moment in the second half of the next one.
        char byte = 0;
        const bool firstSaveDone = ::read(saved[0], &byte, 1) == 1;
        const auto firstSave = std::chrono::steady_clock::now();
        const bool secondSaveDone = firstSaveDone && ::read(saved[0], &byte, 1) == 1;
        const auto cycle = std::chrono::steady_clock::now() - firstSave;
        // If a cycle took 20 ms and the phase is 0.75, the kill comes 15 ms after the second save
        // was reported.
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(cycle * phase(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Until it is reaped the child keeps its process id, so the kill above cannot hit a
        // stranger even if the child has already ended.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(saved[0]);
        ASSERT_TRUE(secondSaveDone && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended on its own, status " << status;
        if (!unfinishedSaves(dir).empty()) ++killedMidWrite;

        engine::Store store(file(), log);
        ASSERT_TRUE(store.load()) << log.captured().back();
        ASSERT_TRUE(corruptFiles().empty());
        const int now = store.getInt("generation");
        // The child goes on from the last number seen and two of its saves were reported, so the
        // file has to be newer than in the round before; an equal number would mean a finished
        // save was lost.
        ASSERT_GT(now, generation);
        generation = now;
        expectPayload(store, generation);
    }
    RecordProperty("rounds_killed_mid_write", killedMidWrite);
}

// Two writers of one file (two copies of the game on one folder, say) each write a temporary file of their own,
// so whatever lands last is one whole save: a reader never sees a mix of the two.
TEST_F(StoreTest, ConcurrentSavesNeverTearTheFile) {
    // Owns the writer processes, so that an ASSERT leaving the test early does not leave them
    // running. stop() empties the list, which makes the second call from the destructor do
    // nothing.
    struct Writers {
        std::vector<pid_t> pids;
        // Stops them however the test ends; true when each was still running.
        bool stop() {
            bool running = true;
            for (pid_t child : pids) {
                ::kill(child, SIGKILL);
                int status = 0;
                ::waitpid(child, &status, 0);
                running = running && WIFSIGNALED(status);
            }
            pids.clear();
            return running;
        }
        ~Writers() { stop(); }
    } writers;
    for (int w = 0; w < 2; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log quiet;
            quiet.echoToStderr = false;
            engine::Store store(file(), quiet);
            // The writers count from 1 and from 100001, so int0 is 10000 in the first save of one
            // and 1000010000 in that of the other. The loop has no way out but _exit or a kill: a
            // child must not reach the Writers destructor, since the second one's copy of the list
            // holds the first one's process id.
            for (int generation = 1 + w * 100000;; ++generation) {
                fillPayload(store, generation);
                if (!store.save()) ::_exit(3);
                quiet.takeCaptured();
            }
        }
        writers.pids.push_back(child);
    }
    int reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A failed ASSERT inside expectPayload returns only from that function, so HasFailure is what
    // ends this loop.
    while (std::chrono::steady_clock::now() < until && !HasFailure()) {
        // Until the first save lands there is no file, and loading then would test nothing.
        if (!fs::exists(file())) continue;
        engine::Store store(file(), log);
        ASSERT_TRUE(store.load()) << log.captured().back();
        expectPayload(store, store.getInt("generation"));
        ++reads;
    }
    EXPECT_TRUE(writers.stop()) << "a writer stopped on its own";
    EXPECT_GT(reads, 10);
    EXPECT_TRUE(corruptFiles().empty());
}

TEST_F(StoreTest, OneCopyHoldsADataFolderAtATime) {
    using Result = engine::DataDirLock::Result;
    writeFile(file(), "{}");
    writeFile(dir / "prefs.json.tmp-a1b2c3", "half of a save a killed copy left");

    // Another process holds it until it is killed.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::DataDirLock lock;
        if (lock.tryHold(dir) != Result::Held || ::write(held[1], "h", 1) != 1) ::_exit(3);
        for (;;) ::pause();
    }
    char byte = 0;
    // Waits for the child's byte, sent after it holds the lock, so Busy below is no matter of
    // timing.
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    engine::DataDirLock mine;
    EXPECT_EQ(mine.tryHold(dir), Result::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The same object may try again after Busy. Waiting for the child first makes sure the process
    // that held the folder is gone.
    EXPECT_EQ(mine.tryHold(dir), Result::Held);
    // Taking the lock also cleans up: the leftover temporary goes, the store file stays.
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-a1b2c3"));
    EXPECT_TRUE(fs::exists(file()));

    // Within one process too, and released on request.
    engine::DataDirLock second;
    EXPECT_EQ(second.tryHold(dir), Result::Busy);
    mine.release();
    EXPECT_EQ(second.tryHold(dir), Result::Held);

    engine::DataDirLock fresh;
    EXPECT_EQ(fresh.tryHold(dir / "new" / "folder"), Result::Held);
    EXPECT_TRUE(fs::is_directory(dir / "new" / "folder"));
    writeFile(dir / "plain", "");
    EXPECT_EQ(engine::DataDirLock().tryHold(dir / "plain"), Result::Unavailable);
    ::close(held[0]);
    ::close(held[1]);
}

// The folder under a running copy is removed and a second copy takes the new one at the same path: the first
// copy's saves never land beside the second's, and once nobody holds the path the first takes it again.
TEST_F(StoreTest, SavesFollowTheHeldFolder) {
    using Result = engine::DataDirLock::Result;
    const fs::path data = dir / "data";
    engine::DataDirLock first;
    ASSERT_EQ(first.tryHold(data), Result::Held);
    engine::Store store(data / engine::storeFileName, log);
    // Ties the store's saves to the lock, which is declared first and so outlives the store.
    store.holdWith(&first);
    store.setInt("Saves", 1);
    ASSERT_TRUE(store.save());

    fs::remove_all(data);
    engine::DataDirLock second;
    ASSERT_EQ(second.tryHold(data), Result::Held);
    // The path exists and could be written, but it is the second copy's folder now, so the save is
    // refused with one line.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log.takeCaptured().size(), 1u);
    EXPECT_TRUE(fs::is_empty(data)) << "nothing of the first copy's lands in the second's folder";

    second.release();
    fs::remove_all(data);
    store.setInt("Saves", 2);
    // The save itself creates the folder anew and takes the lock on it again, which the Busy below
    // confirms.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(log.takeCaptured().size(), 1u) << "one warning: the folder was new";
    EXPECT_EQ(engine::DataDirLock().tryHold(data), Result::Busy) << "the new folder is held again";
    engine::Store reloaded(data / engine::storeFileName, log);
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.getInt("Saves"), 2);
}

// Start-up clean-up takes what a copy no longer running left, never the save another live copy is writing.
TEST_F(StoreTest, CleanUpKeepsALiveCopysTemporary) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) ::pause();
    }
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // Only the process id differs between the two names. The second child has ended and been
    // reaped, so its id no longer belongs to it, while the first one is still paused.
    const std::string live = "prefs.json.tmp-" + std::to_string(child) + "-a1b2c3";
    const std::string dead = "prefs.json.tmp-" + std::to_string(gone) + "-a1b2c3";
    writeFile(dir / live, "a live copy's save");
    writeFile(dir / dead, "a killed copy's save");
    engine::DataDirLock lock;
    EXPECT_EQ(lock.tryHold(dir), engine::DataDirLock::Result::Held);
    EXPECT_TRUE(fs::exists(dir / live));
    EXPECT_FALSE(fs::exists(dir / dead));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Saves the three variables before a test changes them and restores them afterwards; saved runs
// parallel to names, index by index. An unset variable is kept as nullopt and not as empty text,
// so it can be unset again.
class StoreDataDir : public ::testing::Test {
protected:
    static constexpr const char* names[] = {"SNIPER_RANGE_DATA", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(names); ++i) setOrUnset(names[i], saved[i]);
    }
    static void setOrUnset(const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

    std::vector<std::optional<std::string>> saved;
};

TEST_F(StoreDataDir, PicksTheFirstSourceThatIsSet) {
    struct Case {
        const char* name;
        // nullopt leaves a source out, while empty text sets it to nothing; the table has both,
        // and both must fall through to the next source.
        std::optional<std::string> cli, game, xdg, home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"command line wins", "/cli", "/game", "/xdg", "/home/p", "/cli"},
        {"game variable", std::nullopt, "/game", "/xdg", "/home/p", "/game"},
        {"xdg data home", std::nullopt, std::nullopt, "/xdg", "/home/p", "/xdg/sniper-range"},
        {"home", std::nullopt, std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/sniper-range"},
        {"empty variables count as unset", "", "", "", "/home/p", "/home/p/.local/share/sniper-range"},
        {"relative xdg is ignored", std::nullopt, std::nullopt, "rel", "/home/p", "/home/p/.local/share/sniper-range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setOrUnset("SNIPER_RANGE_DATA", c.game);
        setOrUnset("XDG_DATA_HOME", c.xdg);
        setOrUnset("HOME", c.home);
        // A folder from the command line or the game variable is used as it is, while the other
        // two get a tail: /xdg becomes /xdg/sniper-range.
        EXPECT_EQ(engine::resolveDataDir(c.cli), c.expected);
    }
}

} // namespace
