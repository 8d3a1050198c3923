// A session that saves profiles is killed at a random moment, several times over the same
// database: every save it acknowledged before the kill must be there afterwards, whole.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "AppTestSupport.h"
#include "app/Session.h"

// Feeds a child process from a request file, reads its answers through a pipe, kills it, and then
// checks its database from inside the test. Requests builds the input of one round, KilledSession
// returns the ids read back, and the test gathers them over four rounds. The rounds share one
// temporary directory, so s.db carries over from each to the next, and a TSession opens it once
// the last child is gone.
extern char** environ;

namespace {

using nlohmann::ordered_json;

const char* const kReport =
    "<report name='r'><param name='SIGNER'><editor kind='edit'/></param></report>";

// The tag is profile name, id and value suffix at once: save 17 of round 2 stores "значение 2-17"
// under "2-17". The round number in it keeps a later round from overwriting an earlier save.
std::string Requests(int round, int saves) {
  std::string text = ordered_json({{"cmd", "open"}, {"report", kReport}}).dump() + "\n";
  for (int i = 0; i < saves; ++i) {
    const std::string tag = std::to_string(round) + "-" + std::to_string(i);
    text += ordered_json({{"cmd", "setValue"}, {"name", "SIGNER"}, {"value", "значение " + tag}})
                .dump() +
            "\n";
    text += ordered_json({{"cmd", "saveProfile"}, {"profile", tag}, {"id", tag}}).dump() + "\n";
  }
  return text;
}

// Runs repform session on the requests, kills it after the given time, and gives the ids of
// the saves it acknowledged in whole answer lines before it died.
std::vector<std::string> KilledSession(const TTempDir& dir, const std::string& input,
                                       std::chrono::milliseconds after) {
  const std::string in = dir.Write("requests.txt", input);
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string db = dir.File("s.db");
  std::vector<std::string> args = {REPFORM_BIN, "session", "--db", db};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete before this loop and outlive
  // the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, REPFORM_BIN, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy of the write end left open, read would not report end of output when the child
  // exits.
  close(out[1]);

  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + after;
  for (;;) {
    // Recomputed on each pass, so a steady flow of answers cannot push the deadline back.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(out[0]);

  std::vector<std::string> acknowledged;
  // With no newline read, npos + 1 wraps to 0 and the whole text is erased.
  text.erase(text.rfind('\n') + 1);  // a line cut by the kill was not an answer
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const ordered_json answer = ordered_json::parse(line);
    // Of the requests sent, only saveProfile carries an id.
    if (answer["ok"] == true && answer.contains("id")) acknowledged.push_back(answer["id"]);
  }
  return acknowledged;
}

TEST(Durability, EveryAcknowledgedSaveSurvivesAKill) {
  TTempDir dir;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(100, 500);
  std::vector<std::string> saved;
  for (int round = 0; round < 4; ++round) {
    const auto after = std::chrono::milliseconds(moment(random));
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " +
                 std::to_string(after.count()) + " ms");
    const std::vector<std::string> acknowledged = KilledSession(dir, Requests(round, 5000), after);
    saved.insert(saved.end(), acknowledged.begin(), acknowledged.end());
  }
  // Without this, rounds that acknowledged nothing would pass with nothing checked.
  ASSERT_FALSE(saved.empty()) << "no save was acknowledged before the kills";
  RecordProperty("acknowledged", static_cast<int>(saved.size()));

  THostOptions options;
  options.Db = dir.File("s.db");
  TSession session(options);
  ASSERT_EQ(session.Handle({{"cmd", "open"}, {"report", kReport}})["ok"], true);
  for (const std::string& tag : saved) {
    SCOPED_TRACE(tag);
    // Stops at the first failed load, since getValue would then not be answering for this tag.
    ASSERT_EQ(session.Handle({{"cmd", "loadProfile"}, {"profile", tag}})["ok"], true);
    EXPECT_EQ(session.Handle({{"cmd", "getValue"}, {"name", "SIGNER"}})["value"],
              "значение " + tag);
  }
}

}  // namespace
