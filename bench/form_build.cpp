// Building a report form of 1,000 and 10,000 plain parameters from its description, the way the
// demo host opens a report, against pugixml parsing the same description alone in the same run.
// The counter "ratio" is the form's time over the parse's; a build that is linear in its
// parameters keeps it the same for both sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "app/ReportForm.h"

namespace {

std::string Description(int params) {
  std::string text = "<report name=\"bench\" caption=\"Параметры\">\n";
  for (int i = 0; i < params; ++i) {
    const std::string n = std::to_string(i);
    text += "  <param name=\"P" + n + "\" caption=\"Параметр " + n + "\" default=\"значение " + n +
            "\"><editor kind=\"edit\"/></param>\n";
  }
  return text + "</report>\n";
}

template <class F>
double Seconds(F step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FormBuild(benchmark::State& state) {
  const std::string text = Description(static_cast<int>(state.range(0)));
  double ours = 0, pugixml = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      const TReportForm form(TReportDescription::Parse(text, "bench"), nullptr, {});
      benchmark::DoNotOptimize(&form);
    });
    state.SetIterationTime(seconds);
    ours += seconds;
    pugixml += Seconds([&] {
      pugi::xml_document document;
      benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    });
  }
  state.counters["pugixml_ms"] = pugixml * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / pugixml;
}
BENCHMARK(BM_FormBuild)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
