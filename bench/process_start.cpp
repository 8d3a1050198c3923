// `repform task samples/all_editors.xml` as a whole process (fork, exec, wait) against a no-op
// C++ program started the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RatioTimer.h"

namespace {

// Runs the program with args in the source folder, its output to /dev/null.
void Run(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(REPFORM_SOURCE_DIR) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

void BM_TaskProcess(benchmark::State& state) {
  const std::string db = (std::filesystem::temp_directory_path() /
                          ("repform-bench-process-" + std::to_string(getpid()) + ".db"))
                             .string();
  const std::vector<std::string> task = {REPFORM_BIN, "task", "samples/all_editors.xml", "--db",
                                         db};
  Run(task);  // creates the database
  {
    TRatioTimer timer(state, "noop_process");
    for (auto _ : state) {
      timer.Ours([&] { Run(task); });
      timer.Baseline([&] { Run({NOOP_BIN}); });
    }
  }
  std::filesystem::remove(db);
}

BENCHMARK(BM_TaskProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
