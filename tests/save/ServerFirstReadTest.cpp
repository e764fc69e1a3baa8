/*
 * Runs the store's asynchronous reads against a server object in the same process, with a clock
 * that moves when a test advances it. A test writes local values or plants file text, sets what
 * the server answers, and then compares three things: the value returned, the requests recorded
 * and the text in the storage image. Since the server normally answers inside the call, a read is
 * complete when it returns and nothing has to wait. The last test holds the answer back to look at
 * the time between request and answer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/AppSwitch.h"
#include "engine/DeviceClock.h"
#include "platform/LogSink.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

using halvane::UserDataEntry;
using halvane::UserSecureDataManager;
using Type = UserSecureDataManager::GetDataFirstType;
using Answer = std::optional<std::vector<UserDataEntry>>;

namespace {

// The game server's side of the data request: records every request and answers it at once
// from `values` (keys it lacks come back null), or fails every request while `fail` is set, or
// holds the answer until the test releases it.
class RecordingServer : public halvane::IUserDataServer {
 public:
  // One inner list per call, so size() counts round trips and not keys.
  std::vector<std::vector<std::string>> requests;
  std::map<std::string, base::Text> values;
  bool fail = false;
  bool hold = false;
  std::vector<engine::TaskCompletionSource<Answer>> held;

  engine::Task<Answer> GetData(std::vector<std::string> keys) override {
    // Recorded before the outcome is decided, so failed and held requests count too.
    requests.push_back(keys);
    engine::TaskCompletionSource<Answer> source;
    if (hold) {
      // The copy kept here completes the same task as the local source, so a test can finish the
      // read after this call has returned.
      held.push_back(source);
    } else {
      source.TrySetResult(AnswerFor(keys));
    }
    return source.GetTask();
  }
  Answer AnswerFor(const std::vector<std::string>& keys) const {
    // No list at all means the read failed. That differs from a list whose entry is null, which is
    // a valid answer and gets stored.
    if (fail) return std::nullopt;
    std::vector<UserDataEntry> entries;
    for (const auto& key : keys) {
      const auto it = values.find(key);
      // A missing key still gets an entry, so the answer has one entry per key asked, in the same
      // order.
      entries.push_back({key, it == values.end() ? base::Text() : it->second});
    }
    return entries;
  }
};

class ServerReadTest : public ::testing::Test {
 public:
  // scoped_ is the last member, so it is set up after the clock it refers to and destroyed before
  // it. Awake and Init run in the body, when the manual clock is already in place.
  ServerReadTest() : scoped_(clock) {
    store.Awake();
    store.Init();
    store.SetServer(&server);
  }
  template <class T>
  static T Done(engine::Task<T> task) {
    // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
  // Reaches the file text directly, past the store and its buffer. The lookup creates a missing
  // entry, so checks for absence use count or find on the image instead.
  base::Text& Image(const std::string& key) { return storage.lastOpened->image()["USD_" + key]; }

  engine::ManualClock clock{base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};
  savetest::MemoryStorage storage;
  UserSecureDataManager store{storage};
  RecordingServer server;

 private:
  engine::ScopedClock scoped_;
};

}  // namespace

TEST_F(ServerReadTest, FreshKeysAreServedLocallyForTenMinutesAfterTheirLastWrite) {
  struct Case {
    double age;
    bool asks;
  };
  // The limit is inclusive: at 600 seconds the local value is still served, and at 601 the server
  // is asked.
  const Case cases[] = {{0, false}, {599, false}, {600, false}, {601, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    server.requests.clear();
    server.values["Gold"] = "server";
    // The write restarts the key's age, so the ages of successive cases do not add up although the
    // clock keeps running forward.
    store.SetData("Gold", "local");
    clock.Advance(base::TimeSpan::FromSeconds(c.age));
    // Reading in between does not keep the key fresh.
    EXPECT_EQ("local", store.GetData("Gold"));
    EXPECT_EQ(c.asks ? "server" : "local", Done(store.GetDataAsync(Type::LocalDataFirst, "Gold")));
    EXPECT_EQ(c.asks ? 1u : 0u, server.requests.size());
  }
  // A key loaded from the file counts from its load.
  server.requests.clear();
  // Planted in the image without SetData, so the key has no write time of its own and its age
  // starts at the GetData below.
  Image("Loaded") = "file";
  EXPECT_EQ("file", store.GetData("Loaded"));
  clock.Advance(base::TimeSpan::FromSeconds(600));
  EXPECT_EQ("file", Done(store.GetDataAsync(Type::LocalDataFirst, "Loaded")));
  EXPECT_TRUE(server.requests.empty());
  clock.Advance(base::TimeSpan::FromSeconds(1));
  EXPECT_TRUE(Done(store.GetDataAsync(Type::LocalDataFirst, "Loaded")).IsNull());  // the server holds none
  EXPECT_EQ(std::vector<std::string>{"Loaded"}, server.requests.back());
}

TEST_F(ServerReadTest, NullAbsentAndDemandedKeysAskTheServer) {
  server.values = {{"Gold", "7"}, {"Gems", "3"}};
  store.SetData("Gold", base::Text());
  // A null value counts as not yet fetched even though it was written a moment ago, so the read
  // below goes to the server. Once "7" is stored the key stops being a first call.
  EXPECT_TRUE(store.IsFirstCallGet("Gold"));
  EXPECT_EQ("7", Done(store.GetDataAsync(Type::LocalDataFirst, "Gold")));
  EXPECT_EQ("7", Image("Gold"));  // the answer went through the store
  EXPECT_FALSE(store.IsFirstCallGet("Gold"));

  store.SetData("Gems", "1");
  // "1" is fresh and would satisfy LocalDataFirst; ServerDataFirst asks regardless of age.
  EXPECT_EQ("3", Done(store.GetDataAsync(Type::ServerDataFirst, "Gems")));
  EXPECT_EQ(2u, server.requests.size());

  // An answer of null is stored as null.
  EXPECT_TRUE(Done(store.GetDataAsync(Type::ServerDataFirst, "Unknown")).IsNull());
  // The buffer has an entry for the key although its value is null.
  EXPECT_EQ(1u, store.Buffer().count("Unknown"));
}

TEST_F(ServerReadTest, AKeyListSendsOneRequestForAllItsKeys) {
  server.values = {{"A", "a2"}, {"B", "b2"}, {"C", "c2"}};
  store.SetData("A", "a1");
  store.SetData("C", "c1");
  clock.Advance(base::TimeSpan::FromSeconds(300));
  store.SetData("B", base::Text());  // only the second key needs the server
  // One key in need sends the whole list. A and C are 300 seconds old and could be served locally,
  // but they are requested as well and their local a1 and c1 give way to a2 and c2.
  auto values = Done(store.GetDataListAsync(Type::LocalDataFirst, {"A", "B", "C"}));
  ASSERT_EQ(1u, server.requests.size());
  EXPECT_EQ(std::vector<std::string>({"A", "B", "C"}), server.requests[0]);
  EXPECT_EQ(std::vector<base::Text>({"a2", "b2", "c2"}), values);

  // All fresh: served locally, no request.
  EXPECT_EQ(std::vector<base::Text>({"a2", "c2"}),
            Done(store.GetDataListAsync(Type::LocalDataFirst, {"A", "C"})));
  EXPECT_EQ(1u, server.requests.size());
  // An empty list gives no value and sends no request, even with ServerDataFirst.
  EXPECT_EQ(std::nullopt, Done(store.GetDataListAsync(Type::ServerDataFirst, {})));
  EXPECT_EQ(1u, server.requests.size());
}

TEST_F(ServerReadTest, AFailedServerReadFallsBackToTheLocalValueAndStoresNothing) {
  store.SetData("Gold", "12");
  store.SetData("Level", "4");
  server.fail = true;
  EXPECT_EQ("12", Done(store.GetDataAsync(Type::ServerDataFirst, "Gold")));
  EXPECT_EQ(std::vector<base::Text>({"12", "4"}),
            Done(store.GetDataListAsync(Type::ServerDataFirst, {"Gold", "Level"})));
  // The typed read parses the local "12"; the default 5 is for a key with no value.
  EXPECT_EQ(12, Done(store.GetData_IntAsync(Type::ServerDataFirst, "Gold", 5, true)));
  // A key the store lacks keeps lacking it: the server may hold a value a default would hide.
  EXPECT_EQ(5, Done(store.GetData_IntAsync(Type::ServerDataFirst, "Missing", 5, true)));
  // The last argument asks for the default to be stored, but that is not done after a failed read.
  // In TypedReads the server does answer, with null, and there the default is stored.
  EXPECT_EQ(0u, storage.lastOpened->image().count("USD_Missing"));
  EXPECT_EQ("12", Image("Gold"));

  // No server at all behaves the same.
  store.SetServer(nullptr);
  EXPECT_EQ("4", Done(store.GetDataAsync(Type::ServerDataFirst, "Level")));
}

TEST_F(ServerReadTest, TypedReads) {
  struct Case {
    const char* name;
    std::function<bool(UserSecureDataManager&)> read;
    const char* key;
    const char* storedAfter;  // null: nothing stored
  };
  // The server has no values yet, so it answers null for these keys and each read returns its
  // default. The last argument decides whether that default is also written as text.
  const Case cases[] = {
      {"int absent",
       [](auto& s) { return Done(s.GetData_IntAsync(Type::LocalDataFirst, "I", 5, true)) == 5; }, "I", "5"},
      {"int absent, no store",
       [](auto& s) { return Done(s.GetData_IntAsync(Type::LocalDataFirst, "I", 5, false)) == 5; }, "I",
       nullptr},
      {"float absent",
       [](auto& s) { return Done(s.GetData_FloatAsync(Type::LocalDataFirst, "F", 0.5f, true)) == 0.5f; }, "F",
       "0.5"},
      {"double absent",
       [](auto& s) { return Done(s.GetData_DoubleAsync(Type::LocalDataFirst, "D", 0.25, true)) == 0.25; },
       "D", "0.25"},
      {"long absent",
       [](auto& s) {
         // 2 to the power 40 does not fit in 32 bits, so a narrowing anywhere on the way would
         // change the result.
         return Done(s.GetData_LongAsync(Type::LocalDataFirst, "L", int64_t{1} << 40, true)) == int64_t{1}
                                                                                                    << 40;
       },
       "L", "1099511627776"},
      {"bool absent",
       [](auto& s) { return Done(s.GetData_BoolAsync(Type::LocalDataFirst, "B", true, true)); }, "B", "True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that the check below sees what this read wrote and nothing from an earlier case.
    storage.lastOpened->image().clear();
    EXPECT_TRUE(c.read(store));
    const auto& image = storage.lastOpened->image();
    const auto it = image.find(std::string("USD_") + c.key);
    if (c.storedAfter) {
      ASSERT_NE(image.end(), it);
      EXPECT_EQ(c.storedAfter, it->second);
    } else {
      EXPECT_EQ(image.end(), it);
    }
  }

  // Whitespace around integers and booleans is accepted, and floats may use an exponent: "1.5e1"
  // reads as 15.
  server.values = {{"Int", " 42 "}, {"Flag", " true "}, {"Ratio", "1.5e1"}};
  EXPECT_EQ(42, Done(store.GetData_IntAsync(Type::ServerDataFirst, "Int", 0, false)));
  EXPECT_TRUE(Done(store.GetData_BoolAsync(Type::ServerDataFirst, "Flag", false, false)));
  EXPECT_EQ(15.0f, Done(store.GetData_FloatAsync(Type::ServerDataFirst, "Ratio", 0, false)));
}

TEST_F(ServerReadTest, UnreadableTextGivesZeroAndALogLine) {
  server.values = {{"Count", "abc"}, {"Ratio", "abc"}, {"Share", "abc"},
                   {"Ticks", "abc"}, {"Flag", "1"},    {"List", "[1,"}};
  halvane::AppSwitch::Scoped logs(true);
  platform::LogCapture log;
  // Every default is nonzero, so a read that fell back to it shows.
  EXPECT_EQ(0, Done(store.GetData_IntAsync(Type::ServerDataFirst, "Count", 5, true)));
  EXPECT_EQ(0.0f, Done(store.GetData_FloatAsync(Type::ServerDataFirst, "Ratio", 2.5f, true)));
  EXPECT_EQ(0.0, Done(store.GetData_DoubleAsync(Type::ServerDataFirst, "Share", 0.75, true)));
  EXPECT_EQ(0, Done(store.GetData_LongAsync(Type::ServerDataFirst, "Ticks", int64_t{1} << 40, true)));
  // "1" is not a boolean text here, so it reads as false although the default is true.
  EXPECT_FALSE(Done(store.GetData_BoolAsync(Type::ServerDataFirst, "Flag", true, true)));
  // JSON has no zero to fall back on, so a broken text gives no value.
  EXPECT_EQ(std::nullopt, Done(store.GetData_JsonAsync<std::vector<int32_t>>(Type::ServerDataFirst, "List")));
  for (const char* key : {"Count", "Ratio", "Share", "Ticks", "Flag", "List"})
    EXPECT_TRUE(log.Contains(std::string("value of ") + key)) << key;
  EXPECT_EQ("abc", Image("Count"));  // the unreadable text is not replaced
}

TEST_F(ServerReadTest, JsonAndTutorialReads) {
  // With nothing stored and nothing on the server the result is an empty set, not an error.
  EXPECT_TRUE(Done(store.GetTutorialProgressAsync()).empty());
  server.values = {{"TutorialProgress", R"(["Tutorial_1"])"}, {"Pair", R"({"Item1":2,"Item2":3})"}};
  store.SetData("TutorialProgress", base::Text());  // null: asked of the server
  const auto tutorials = Done(store.GetTutorialProgressAsync());
  ASSERT_EQ(1u, tutorials.size());
  EXPECT_EQ("Tutorial_1", *tutorials.begin());
  // A pair is read from an object with the fields Item1 and Item2.
  EXPECT_EQ(std::pair(2, 3),
            Done(store.GetData_JsonAsync<std::pair<int32_t, int32_t>>(Type::LocalDataFirst, "Pair")));
}

TEST_F(ServerReadTest, AnAnswerArrivingLaterOverwritesWritesMadeMeanwhile) {
  server.hold = true;
  server.values = {{"Gold", "100"}};
  auto read = store.GetDataAsync(Type::ServerDataFirst, "Gold");
  EXPECT_FALSE(read.IsCompleted());
  // Written while the request is still open. The answer is stored when it arrives, without
  // comparing times, so this "1" is lost.
  store.SetData("Gold", "1");
  server.held[0].TrySetResult(server.AnswerFor({"Gold"}));
  EXPECT_EQ("100", Done(std::move(read)));
  EXPECT_EQ("100", store.GetData("Gold"));
}
