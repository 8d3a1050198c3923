// The file upload editor writing its task for a 50 MiB file (also, with the large sizes, the
// largest whole number of MiB a file may have, 187):
// the time against zlib deflating the same Base64 text at the same level, and the peak memory
// of a process that writes the task to a file, as the command line does, against the allowance
// of the task's size + 64 MiB.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RatioTimer.h"
#include "package/upload/FileUploadRuntime.h"
#include "platform/rtl/CompressionUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "support/EditorHarness.h"

namespace {

constexpr int kBase64LineLength = 76;  // as the editor breaks its Base64

// A CSV-like file of about megabytes MiB in the temporary folder, removed with the object.
class TBenchFile {
 public:
  explicit TBenchFile(int megabytes)
      : fPath(std::filesystem::temp_directory_path() /
              ("repform-bench-upload-" + std::to_string(getpid()) + ".csv")) {
    std::ofstream out(fPath, std::ios::binary);
    std::uint32_t seed = 16;
    std::string line;
    for (size_t written = 0; written < (size_t{1} << 20) * megabytes; written += line.size()) {
      seed = seed * 1664525u + 1013904223u;
      line = std::to_string(written) + ";Организация " + std::to_string(seed % 5000) + ";" +
             std::to_string(seed >> 8) + "\n";
      out << line;
    }
  }
  ~TBenchFile() { std::filesystem::remove(fPath); }
  TBenchFile(const TBenchFile&) = delete;
  TBenchFile& operator=(const TBenchFile&) = delete;
  std::string Path() const { return fPath.string(); }

 private:
  std::filesystem::path fPath;
};

// The upload editor with file chosen through its open button.
struct TUpload {
  explicit TUpload(const std::string& file)
      : harness(R"(<param name="FILES" caption="Файлы"><editor kind="fileupload"/></param>)") {
    TScriptedDialogs dialogs;
    dialogs.AnswerOpenDialog({file});
    harness.Find<TfrmFileUpload>("FILES_FileUpload")->btnOpen->UserClick();
  }
  std::string TaskText() { return harness.Task()->xml(); }
  // As the command line writes it: from the document, then a line end.
  void SaveTask(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    harness.Task()->save(out);
    out << '\n';
  }
  TEditorHarness harness;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_UploadTime(benchmark::State& state) {
  const TBenchFile file(static_cast<int>(state.range(0)));
  TUpload upload(file.Path());
  const std::string base64 = Base64Encode(ReadAll(file.Path()), kBase64LineLength);
  std::vector<Bytef> zipped(compressBound(static_cast<uLong>(base64.size())));
  TRatioTimer timer(state, "zlib_deflate");
  for (auto _ : state) {
    timer.Ours([&] { benchmark::DoNotOptimize(upload.TaskText()); });
    timer.Baseline([&] {
      uLongf size = static_cast<uLongf>(zipped.size());
      compress2(zipped.data(), &size, reinterpret_cast<const Bytef*>(base64.data()),
                static_cast<uLong>(base64.size()), Z_DEFAULT_COMPRESSION);
      benchmark::DoNotOptimize(size);
    });
  }
}

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A child process, whose high-water mark is first reset to what it holds now, writes the task
// to path and sends its peak resident size (KiB) back through a pipe.
long ChildPeakKiB(TUpload& upload, const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";
    upload.SaveTask(path);
    const long peak = PeakKiB();
    const bool sent = write(fds[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  long peak = -1;
  if (child < 0 || read(fds[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) peak = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}

void BM_UploadPeakMemory(benchmark::State& state) {
  const TBenchFile file(static_cast<int>(state.range(0)));
  TUpload upload(file.Path());
  const double taskMiB = static_cast<double>(upload.TaskText().size()) / (1 << 20);
  const std::string taskPath = file.Path() + ".task";
  long peak = 0;
  for (auto _ : state) peak = ChildPeakKiB(upload, taskPath);
  std::filesystem::remove(taskPath);
  const double allowance = taskMiB + 64;
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  state.counters["allowance_MiB"] = allowance;
  state.counters["ratio"] = static_cast<double>(peak) / 1024 / allowance;
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(50);
  // A larger file is refused: its Base64 lines would exceed what the server takes.
  if (LargeBenchSizes())
    bench->Arg(static_cast<int>(MaxBytesForBase64Lines(kBase64LineLength) >> 20));
  bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_UploadTime)->Apply(Sizes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_UploadPeakMemory)->Apply(Sizes)->Iterations(1);

}  // namespace
