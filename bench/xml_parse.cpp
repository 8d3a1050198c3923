// Loading a generated 1 MB report-like document with LoadXmlDocument, against pugixml parsing
// the same text alone in the same run; the counter "ratio" is our time over pugixml's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "platform/xml/XmlDom.h"

namespace {

// Parameters with Cyrillic captions, list values, nested items, escaped text and CDATA.
std::string GenerateDocument(size_t minimumBytes) {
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

const std::string& Document() {
  static const std::string text = GenerateDocument(1 << 20);
  return text;
}

double ParseWithPugixml(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  pugi::xml_document document;
  benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadXmlDocument(benchmark::State& state) {
  const std::string& text = Document();
  double ours = 0, pugixml = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(LoadXmlDocument(text, "bench"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ours += seconds;
    pugixml += ParseWithPugixml(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["pugixml_ms"] = pugixml * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / pugixml;
}
BENCHMARK(BM_LoadXmlDocument)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
