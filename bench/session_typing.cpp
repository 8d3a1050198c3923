// Typing one key into an edit through the session protocol, the edit holding 1,000, 10,000 and
// 100,000 characters, against a trivial session request ("changes") in the same session.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "RatioTimer.h"
#include "app/Session.h"

namespace {

void BM_TypeOneKey(benchmark::State& state) {
  const std::filesystem::path db = std::filesystem::temp_directory_path() /
                                   ("repform-bench-typing-" + std::to_string(getpid()) + ".db");
  {
    THostOptions defaults;
    defaults.Db = db.string();
    TSession session(defaults);
    session.Handle({{"cmd", "open"}, {"report", REPFORM_SOURCE_DIR "samples/basic_edit.xml"}});
    const TJson fill = {{"cmd", "setValue"},
                        {"name", "SIGNER"},
                        {"value", std::string(static_cast<size_t>(state.range(0)), 'a')}};
    const TJson type = {
        {"cmd", "action"}, {"component", "SIGNEREdit"}, {"action", "type"}, {"text", "я"}};
    const TJson trivial = {{"cmd", "changes"}};
    session.Handle(fill);
    session.Handle(type);  // the first key focuses the edit
    TRatioTimer timer(state, "changes_request");
    int typed = 0;
    for (auto _ : state) {
      if (++typed % 256 == 0) session.Handle(fill);  // keep the length as given
      timer.Ours([&] { benchmark::DoNotOptimize(session.Handle(type)); });
      timer.Baseline([&] { benchmark::DoNotOptimize(session.Handle(trivial)); });
    }
  }
  std::filesystem::remove(db);
}

BENCHMARK(BM_TypeOneKey)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

}  // namespace
