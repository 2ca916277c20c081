// What only the server store shows: connection settings refused, a server
// that cannot be reached, locks held by other sessions (retried, then given
// up; a batch undone whole), the writes of other sessions seen once the
// read-ahead window has passed, and the integrity check.
#include "platform/engine/pg_storage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine_test_support.h"
#include "platform/engine/pg_connection.h"
#include "platform/engine/pg_data_file.h"
#include "platform/engine/pg_test_support.h"
#include "platform/engine/process_storage.h"
#include "platform/engine/store_choice.h"

namespace vz::engine {
namespace {

using testing::TestSchema;
using testing::TestServerConninfo;
using testing::WalkFile;

class PgStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestServerConninfo().empty()) GTEST_SKIP() << "no test server (VZ_TEST_PG)";
    schema_ = std::make_unique<TestSchema>();
    ASSERT_TRUE(schema_->ok());
    storage_ = std::make_unique<PgStorage>(schema_->conninfo());
    entry_.name = "T";
    entry_.physical_name = "T";
    entry_.keys.resize(1);
    entry_.keys[0].name = "K";
    entry_.keys[0].components = {{1, 0}};
  }

  std::unique_ptr<DataFile> Open(Storage& storage) {
    std::unique_ptr<DataFile> file;
    std::string why;
    EXPECT_EQ(storage.Open("T", entry_, true, attempts_, &file, &why), Storage::OpenResult::kOpen)
        << why;
    return file;
  }

  // Another session on the server, as another adviser's program.
  PgConnection OtherSession() {
    PgConnection conn(PQconnectdb(schema_->conninfo().c_str()));
    EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK);
    return conn;
  }

  static bool Run(PGconn* conn, const std::string& sql) {
    PgResult result(PQexec(conn, sql.c_str()));
    EXPECT_TRUE(PgSucceeded(result.get())) << sql << ": " << PgError(result.get(), conn);
    return PgSucceeded(result.get());
  }

  std::vector<std::string> Walk(DataFile& file) { return WalkFile(file, 0, nullptr, attempts_); }

  std::unique_ptr<TestSchema> schema_;
  std::unique_ptr<PgStorage> storage_;
  FileEntry entry_;
  Attempts attempts_{3, 20};
};

TEST(PgStorageSettingsTest, RefusedSettingsAndAnUnreachableServerLeaveTheStoreAsItWas) {
  struct Case {
    const char* conninfo;
    const char* why;  // a part of the reason given
  } cases[] = {
      {"host=/nowhere/at/all dbname=vestra", "cannot reach the database server"},
      {"service=vestra password=secret", ".pgpass"},
      {"postgresql://adviser:secret@db.example/vestra", ".pgpass"},
      {"host=", "cannot reach"},
      {"dbname='unfinished", "unterminated"},
      {"nosuchkeyword=1", "nosuchkeyword"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(UsePostgresStore(c.conninfo, &why)) << c.conninfo;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.conninfo << ": " << why;
  }
  // Still the files of the data directory.
  EXPECT_NE(ProcessStorage().Locate("/srv/data", "client").find("/srv/data/CLIENT.vzdb"),
            std::string::npos);
}

TEST_F(PgStorageTest, AFileIsKnownByItsPhysicalNameAndMadeOnlyWhenAsked) {
  EXPECT_EQ(storage_->Locate("/home/alice/DONNEES", "client"), "CLIENT");
  EXPECT_EQ(storage_->Locate("/home/bob/data", "CLIENT"), "CLIENT");
  std::unique_ptr<DataFile> file;
  std::string why;
  EXPECT_EQ(storage_->Open("T", entry_, false, attempts_, &file, &why),
            Storage::OpenResult::kMissing);
  EXPECT_FALSE(schema_->HoldsFile("T"));
  file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(schema_->HoldsFile("T"));
  // Another adviser's program opens the same file.
  PgStorage other(schema_->conninfo());
  std::unique_ptr<DataFile> again = Open(other);
  ASSERT_NE(again, nullptr);
  ASSERT_GT(file->Add("A", {"a"}, attempts_, false), 0);
  EXPECT_EQ(again->Count(attempts_), 1);
}

TEST_F(PgStorageTest, ALockOfAnotherSessionIsTriedThenGivenUp) {
  std::unique_ptr<DataFile> file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  const int64_t a = file->Add("A", {"a"}, attempts_, false);
  ASSERT_GT(a, 0);
  PgConnection other = OtherSession();
  // The schema's first file is table vz_r1.
  ASSERT_TRUE(Run(other.get(), "BEGIN"));
  ASSERT_TRUE(Run(other.get(), "SELECT * FROM vz_r1 WHERE recno = 1 FOR UPDATE"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(file->Modify(a, "A2", {"a"}, attempts_, false));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(attempts_.count * attempts_.sleep_ms));
  EXPECT_NE(file->last_error().find("file locked"), std::string::npos) << file->last_error();
  // Other records are not locked.
  EXPECT_GT(file->Add("B", {"b"}, attempts_, false), 0);
  // A batch that meets the lock is undone whole: nothing half-written.
  EXPECT_GT(file->Add("C", {"c"}, attempts_, true), 0);
  EXPECT_FALSE(file->Delete(a, attempts_, true));
  // An add of a batch is held and sent with the next ones: its failure
  // shows at the batch's end at the latest.
  file->Add("D", {"d"}, attempts_, true);
  EXPECT_FALSE(file->EndBatch(attempts_));
  EXPECT_EQ(Walk(*file), (std::vector<std::string>{"A", "B"}));
  // The whole file locked (emptied by another session): reads are given up too.
  ASSERT_TRUE(Run(other.get(), "LOCK TABLE vz_r1 IN ACCESS EXCLUSIVE MODE"));
  Cursor* cursor = file->CursorOf(2);
  RecordView record;
  EXPECT_EQ(file->Read(*cursor, ReadRequest{}, attempts_, &record), ReadResult::kNone);
  EXPECT_NE(file->last_error().find("file locked"), std::string::npos) << file->last_error();
  ASSERT_TRUE(Run(other.get(), "COMMIT"));
  EXPECT_TRUE(file->Modify(a, "A2", {"a"}, attempts_, false));
  EXPECT_EQ(Walk(*file), (std::vector<std::string>{"A2", "B"}));
}

TEST_F(PgStorageTest, WritesOfOtherSessionsShowOnceTheReadAheadWindowHasPassed) {
  std::unique_ptr<DataFile> file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  for (const char* key : {"a", "c", "e"}) ASSERT_GT(file->Add(key, {key}, attempts_, false), 0);
  Cursor* cursor = file->CursorOf(1);
  RecordView record;
  ASSERT_EQ(file->Read(*cursor, ReadRequest{}, attempts_, &record), ReadResult::kFound);
  PgConnection other = OtherSession();
  // The other program writes by the storage rules: new files keep records
  // compact (record_codec.h); "\x01\x01\x04b" is the compact form of "b".
  ASSERT_TRUE(Run(other.get(), "INSERT INTO vz_r1(data, k1) VALUES('\\x01010462', 'b')"));
  std::this_thread::sleep_for(kReadAheadWindow + std::chrono::milliseconds(20));
  ReadRequest next;
  next.kind = ReadKind::kNext;
  next.value = "a";
  next.recno = record.recno;
  next.at_cursor = true;
  ASSERT_EQ(file->Read(*cursor, next, attempts_, &record), ReadResult::kFound);
  EXPECT_EQ(record.data, "b");
}

// A pass reads the next slice ahead while it walks the current one: what it
// reads is still the file as it is, with the reader's own writes at once,
// another session's once the read-ahead window has passed, and another
// reader's searches in between. A clean pass's slices end after 128, 384,
// 896 and 1920 records: a write there meets a slice already asked for; a
// write elsewhere drops the slice being walked.
TEST_F(PgStorageTest, ASliceReadAheadStaysCoherentWithWrites) {
  std::unique_ptr<DataFile> file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  constexpr int kRecords = 3000;
  auto code = [](const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%05d", prefix, i);
    return std::string(text);
  };
  std::vector<std::string> now;  // the file's records by place; "" once deleted
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_EQ(file->Add(code("d", i), {code("k", i)}, attempts_, true), i + 1);
    now.push_back(code("d", i));
  }
  ASSERT_TRUE(file->EndBatch(attempts_));
  PgConnection other = OtherSession();
  struct Case {
    int at;    // records walked when the write is made
    bool own;  // the reader's own rewrite; otherwise another adviser's delete
  } cases[] = {{128, true}, {384, true},  {896, true},  {1920, true},
               {600, true}, {384, false}, {896, false}, {1920, false}};
  int reader = 10;
  for (const Case& c : cases) {
    Cursor* walker = file->CursorOf(++reader);
    Cursor* searcher = file->CursorOf(++reader);
    ReadRequest request;
    RecordView record;
    std::string position;
    std::vector<std::string> walked;
    while (file->Read(*walker, request, attempts_, &record) == ReadResult::kFound) {
      walked.emplace_back(record.data);
      position.assign(record.keys[0]);
      request.kind = ReadKind::kNext;
      request.value = position;
      request.recno = record.recno;
      request.at_cursor = true;
      const int at = static_cast<int>(walked.size());
      const int place = std::stoi(position.substr(1));
      if (at == c.at / 2) {  // another reader's search meanwhile
        ReadRequest search;
        search.kind = ReadKind::kSearch;
        const std::string value = code("k", kRecords - 1 - at);
        search.value = value;
        RecordView found;
        ASSERT_EQ(file->Read(*searcher, search, attempts_, &found), ReadResult::kFound);
        EXPECT_EQ(found.data, now[static_cast<std::size_t>(kRecords - 1 - at)]);
      }
      if (at != c.at) continue;
      const int target = place + 1;  // the first record of the slice read ahead
      if (c.own) {
        const std::string data = code("c", at);
        ASSERT_TRUE(file->Modify(target + 1, data, {code("k", target)}, attempts_, false));
        now[static_cast<std::size_t>(target)] = data;
      } else {
        ASSERT_TRUE(
            Run(other.get(), "DELETE FROM vz_r1 WHERE recno = " + std::to_string(target + 1)));
        now[static_cast<std::size_t>(target)].clear();
        std::this_thread::sleep_for(kReadAheadWindow + std::chrono::milliseconds(20));
      }
    }
    std::vector<std::string> expected = now;
    expected.erase(std::remove(expected.begin(), expected.end(), ""), expected.end());
    EXPECT_EQ(walked, expected) << "write after " << c.at << (c.own ? " (own)" : " (other)");
  }
}

// Four programs take numbers from the one counter at once: none is given twice.
TEST_F(PgStorageTest, ACounterSharedByProcessesNeverGivesANumberTwice) {
  constexpr int kPrograms = 4;
  constexpr int kEach = 40;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::vector<pid_t> children;
  for (int program = 0; program < kPrograms; ++program) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A program of its own: its own connections, nothing of the parent's used.
      PgStorage own(schema_->conninfo());
      std::string why;
      for (int i = 0; i < kEach; ++i) {
        const int64_t number = own.NextCounter("NUMREQ", 0, &why);
        if (::write(pipe_ends[1], &number, sizeof number) != sizeof number) ::_exit(2);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(pipe_ends[1]);
  std::set<int64_t> given;
  int64_t number = 0;
  while (::read(pipe_ends[0], &number, sizeof number) == sizeof number) {
    EXPECT_GT(number, 0);
    EXPECT_TRUE(given.insert(number).second) << number << " given twice";
  }
  ::close(pipe_ends[0]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(given.size(), static_cast<std::size_t>(kPrograms * kEach));
  std::string why;
  EXPECT_EQ(storage_->NextCounter("NUMREQ", 500, &why), 500);  // at least what is asked
  EXPECT_EQ(storage_->NextCounter("NUMREQ", 0, &why), 501);
}

// Another program advancing the counter at the same moment (its statement
// slowed by a loaded machine) is waited for: the number is given, not lost
// to the short lock wait the data files use.
TEST_F(PgStorageTest, ACounterAdvancedByAnotherProgramAtThatMomentIsWaitedFor) {
  std::string why;
  ASSERT_EQ(storage_->NextCounter("NUMREQ", 10, &why), 10) << why;
  PgConnection other = OtherSession();
  ASSERT_TRUE(Run(other.get(), "BEGIN"));
  ASSERT_TRUE(Run(other.get(), "UPDATE vz_counters SET value = value + 1"));
  std::thread finisher([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PgResult(PQexec(other.get(), "COMMIT"));
  });
  const int64_t number = storage_->NextCounter("NUMREQ", 0, &why);
  finisher.join();
  EXPECT_EQ(number, 12) << why;
}

// The server drops the session (restart, network cut): the next operation
// connects again and goes on; a batch caught by it is undone and reported.
TEST_F(PgStorageTest, ADroppedSessionIsConnectedAgain) {
  std::unique_ptr<DataFile> file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  ASSERT_GT(file->Add("A", {"a"}, attempts_, false), 0);
  ASSERT_TRUE(schema_->DropSessions());
  EXPECT_GT(file->Add("B", {"b"}, attempts_, false), 0);
  EXPECT_EQ(Walk(*file), (std::vector<std::string>{"A", "B"}));
  ASSERT_GT(file->Add("C", {"c"}, attempts_, true), 0);
  ASSERT_TRUE(schema_->DropSessions());
  // An add of a batch is held and sent with the next ones: its failure
  // shows at the batch's end at the latest.
  file->Add("D", {"d"}, attempts_, true);
  EXPECT_FALSE(file->EndBatch(attempts_));
  EXPECT_EQ(Walk(*file), (std::vector<std::string>{"A", "B"}));
}

// A batch's adds are held and sent many at once: each still gets a larger
// record number than the one before, the batch's own reads and counts see
// them, duplicates keep their order, and a cancelled batch leaves nothing.
TEST_F(PgStorageTest, ABatchOfManyAddsKeepsNumbersOrderAndItsOwnReads) {
  std::unique_ptr<DataFile> file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  std::vector<std::string> firsts, seconds;
  int64_t last = 0;
  for (int i = 0; i < 5200; ++i) {
    const std::string data = "R" + std::to_string(i);
    const int64_t recno = file->Add(data, {i % 2 == 0 ? "a" : "b"}, attempts_, true);
    ASSERT_GT(recno, last) << i;
    last = recno;
    (i % 2 == 0 ? firsts : seconds).push_back(data);
    if (i == 1500) {
      EXPECT_EQ(file->Count(attempts_), 1501);
    }
  }
  EXPECT_TRUE(file->EndBatch(attempts_));
  // So large a batch leaves its table vacuumed and analysed for its readers.
  PgConnection other = OtherSession();
  PgResult tidied(PQexec(other.get(),
                         "SELECT count(*) FROM pg_stat_user_tables WHERE relname = 'vz_r1' AND "
                         "schemaname = current_schema() AND last_vacuum IS NOT NULL AND "
                         "last_analyze IS NOT NULL"));
  ASSERT_TRUE(PgSucceeded(tidied.get())) << PgError(tidied.get(), other.get());
  EXPECT_STREQ(PQgetvalue(tidied.get(), 0, 0), "1");
  firsts.insert(firsts.end(), seconds.begin(), seconds.end());
  EXPECT_EQ(Walk(*file), firsts);
  ASSERT_GT(file->Add("late", {"a"}, attempts_, false), last);  // outside a batch
  ASSERT_GT(file->Add("X", {"x"}, attempts_, true), 0);
  file->CancelBatch();
  EXPECT_EQ(file->Count(attempts_), 5201);
}

TEST_F(PgStorageTest, IntegrityCheckFindsAMissingKeyIndex) {
  std::unique_ptr<DataFile> file = Open(*storage_);
  ASSERT_NE(file, nullptr);
  std::vector<std::string> problems;
  EXPECT_TRUE(file->CheckIntegrity(&problems));
  EXPECT_TRUE(problems.empty());
  ASSERT_TRUE(schema_->Exec("DROP INDEX vz_r1_k1"));
  EXPECT_FALSE(file->CheckIntegrity(&problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("index"), std::string::npos);
}

}  // namespace
}  // namespace vz::engine
