// Times a path and its baseline alternately inside one benchmark and reports the ratio of their
// medians, so that both see the same machine load. Every bench suite reports through it: the
// counter "ratio" is ours over the baseline's, "<baseline>_ms" the baseline's median time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TRatioTimer {
 public:
  TRatioTimer(benchmark::State& state, std::string baselineName)
      : fState(state), fBaselineName(std::move(baselineName)) {}
  TRatioTimer(const TRatioTimer&) = delete;
  TRatioTimer& operator=(const TRatioTimer&) = delete;
  ~TRatioTimer() { Report(); }

  // The measured path: its time is the iteration's (benchmarks use UseManualTime).
  void Ours(const std::function<void()>& step) {
    fOurs.push_back(Seconds(step));
    fState.SetIterationTime(fOurs.back());
  }
  void Baseline(const std::function<void()>& step) { fBaseline.push_back(Seconds(step)); }

  static double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  static double Median(std::vector<double> times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
  void Report() {
    const double ours = Median(fOurs);
    const double baseline = Median(fBaseline);
    fState.counters[fBaselineName + "_ms"] = baseline * 1e3;
    if (baseline > 0) fState.counters["ratio"] = ours / baseline;
  }

  benchmark::State& fState;
  std::string fBaselineName;
  std::vector<double> fOurs;
  std::vector<double> fBaseline;
};

// The large sizes (100k entries, 200 MB files) run only with REPFORM_BENCH_LARGE=1 set.
inline bool LargeBenchSizes() {
  const char* value = std::getenv("REPFORM_BENCH_LARGE");
  return value && std::string(value) == "1";
}
