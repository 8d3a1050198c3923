// The list editors with 10,000 entries: building the editor from its description, and setting a
// value naming every entry and reading it back. Each is measured against a baseline in the same
// run (parsing the description alone; cutting the value text once with StrToList), and the
// counter "ratio" is the editor's time over the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "package/common/ParamStrings.h"
#include "platform/xml/XmlDom.h"
#include "support/EditorHarness.h"

namespace {

constexpr int kEntries = 10000;

std::string Values() {
  std::string values;
  for (int i = 0; i < kEntries; ++i)
    values += (i ? ",K" : "K") + std::to_string(i) + "=Строка номер " + std::to_string(i);
  return values;
}

std::string Param(const std::string& kind) {
  static const std::string values = Values();
  return "<param name=\"P\" caption=\"Список\"><editor kind=\"" + kind +
         "\" DEF_VALUE=\"K1,K3,K5\"><params VALUES=\"" + values + "\"/></editor></param>";
}

// A value naming every entry in reverse order, in the editor's own form.
std::string ReversedValue(const std::string& kind) {
  std::string value;
  for (int i = kEntries - 1; i >= 0; --i) {
    if (!value.empty()) value += ',';
    value += "K" + std::to_string(i);
    if (kind == "checklistmoving") value += i % 2 ? "=1" : "=0";
  }
  return value;
}

double Seconds(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double ours, double baseline, const char* name) {
  const double n = static_cast<double>(state.iterations());
  state.counters[std::string(name) + "_ms"] = baseline * 1e3 / n;
  state.counters["ratio"] = ours / baseline;
}

void BM_Build(benchmark::State& state, const std::string& kind) {
  const std::string xml = Param(kind);
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] { TEditorHarness harness(xml); });
    state.SetIterationTime(seconds);
    ours += seconds;
    baseline += Seconds([&] { benchmark::DoNotOptimize(LoadXmlElement(xml, "bench")); });
  }
  Report(state, ours, baseline, "parse");
}

// Sets a value and reads it back: either the editor's own value read back (nothing moves) or one
// naming every entry in reverse order (for the ordered lists every line changes place).
void BM_SetAndGet(benchmark::State& state, const std::string& kind, bool reversed) {
  TEditorHarness harness(Param(kind));
  const std::string value = reversed ? ReversedValue(kind) : VarToStr(harness.editor->GetValue());
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      harness.editor->SetValue(Variant(value));
      benchmark::DoNotOptimize(harness.editor->GetValue());
    });
    state.SetIterationTime(seconds);
    ours += seconds;
    baseline += Seconds([&] { benchmark::DoNotOptimize(StrToList(value, ',')); });
  }
  Report(state, ours, baseline, "split");
}

BENCHMARK_CAPTURE(BM_Build, checklist, std::string("checklist"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, checklistmoving, std::string("checklistmoving"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, listmoving, std::string("listmoving"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetAndGet, checklist_all, std::string("checklist"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetAndGet, checklistmoving, std::string("checklistmoving"), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetAndGet, checklistmoving_reversed, std::string("checklistmoving"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetAndGet, listmoving, std::string("listmoving"), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetAndGet, listmoving_reversed, std::string("listmoving"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
