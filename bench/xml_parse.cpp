// The DOM against pugixml on the same text in the same run: loading a report-like document of
// 1 MB and 10 MB, serialising it, and the growth of loading from 10k to 100k rows. The counter
// "ratio" is our time over pugixml's (iterations alternate between the two); documents are freed
// outside the timed part on both sides.
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "platform/xml/XmlDom.h"

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// Parameters with Cyrillic captions, list values, nested items, escaped text and CDATA.
std::string ReportDocument(size_t minimumBytes) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report name=\"bench\">\n";
  for (int i = 0; text.size() < minimumBytes; ++i) {
    const std::string n = std::to_string(i);
    text += "  <param name=\"P" + n + "\" caption=\"Параметр " + n + "\" width=\"0\">\n";
    text += "    <editor kind=\"checklist\" DEF_VALUE=\"1,3\">\n";
    text += "      <params VALUES=\"1=Первая,2=Вторая,3=Третья &amp; другие\">\n";
    for (int j = 0; j < 4; ++j) {
      text += "        <item CAPTION=\"Строка " + std::to_string(j) + "\" CHECKED=\"1\"/>\n";
    }
    text += "      </params>\n    </editor>\n";
    text += "    <default-xml>a &lt; b <![CDATA[eJzLSM3JyVcozy/KSQEAGgQEXQ==]]></default-xml>\n";
    text += "  </param>\n";
  }
  return text + "</report>\n";
}

// Grid-like rows: one element with a few attributes each.
std::string RowsDocument(int rows) {
  std::string text = "<DATA>";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    text += "<ROW ID=\"" + n + "\" CODE=\"0" + n + "\" NAME=\"Организация " + n + "\"/>";
  }
  return text + "</DATA>";
}

// Seconds to load text with the DOM and with pugixml.
struct TLoadTimes {
  double ours;
  double pugixml;
};

TLoadTimes TimeLoads(const std::string& text) {
  TClock::time_point start = TClock::now();
  IXMLDOMDocumentPtr document = LoadXmlDocument(text, "bench");
  const double ours = SecondsSince(start);
  benchmark::DoNotOptimize(document.get());
  pugi::xml_document parsed;
  start = TClock::now();
  benchmark::DoNotOptimize(parsed.load_buffer(text.data(), text.size()));
  return {ours, SecondsSince(start)};
}

void BM_DomLoad(benchmark::State& state) {
  static const std::string texts[] = {ReportDocument(1 << 20), ReportDocument(10 << 20)};
  const std::string& text = texts[state.range(0) == 1 ? 0 : 1];
  double ours = 0, pugixml = 0;
  for (auto _ : state) {
    const TLoadTimes times = TimeLoads(text);
    state.SetIterationTime(times.ours);
    ours += times.ours;
    pugixml += times.pugixml;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["pugixml_ms"] = pugixml * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / pugixml;
}
BENCHMARK(BM_DomLoad)
    ->Arg(1)
    ->Arg(10)
    ->ArgName("MB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// pugixml's compact output of the same text, for the yardstick.
struct TStringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

void BM_DomSerialise(benchmark::State& state) {
  static const std::string text = ReportDocument(1 << 20);
  IXMLDOMDocumentPtr document = LoadXmlDocument(text, "bench");
  pugi::xml_document parsed;
  parsed.load_buffer(text.data(), text.size());
  double ours = 0, pugixml = 0;
  for (auto _ : state) {
    TClock::time_point start = TClock::now();
    benchmark::DoNotOptimize(document->xml());
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    ours += seconds;
    start = TClock::now();
    TStringWriter writer;
    parsed.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    benchmark::DoNotOptimize(writer.out);
    pugixml += SecondsSince(start);
  }
  state.counters["pugixml_ms"] = pugixml * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / pugixml;
}
BENCHMARK(BM_DomSerialise)->UseManualTime()->Unit(benchmark::kMillisecond);

// growth: the time for 100k rows over the time for 10k (10 is linear), pugixml's beside it.
void BM_DomLoadGrowth(benchmark::State& state) {
  static const std::string small = RowsDocument(10000), large = RowsDocument(100000);
  double ours[2] = {0, 0}, pugixml[2] = {0, 0};
  for (auto _ : state) {
    const TLoadTimes smallTimes = TimeLoads(small), largeTimes = TimeLoads(large);
    state.SetIterationTime(smallTimes.ours + largeTimes.ours);
    ours[0] += smallTimes.ours, ours[1] += largeTimes.ours;
    pugixml[0] += smallTimes.pugixml, pugixml[1] += largeTimes.pugixml;
  }
  state.counters["growth"] = ours[1] / ours[0];
  state.counters["pugixml_growth"] = pugixml[1] / pugixml[0];
  state.counters["ratio_100k"] = ours[1] / pugixml[1];
}
BENCHMARK(BM_DomLoadGrowth)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
