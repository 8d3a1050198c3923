// The DOM against pugixml on the same text in the same run, on two shapes of document of 1 MB
// and 10 MB: report descriptions (nested elements, indentation, escaped text, CDATA) and grid
// rows (flat elements dense with attributes). Loading is LoadXmlDocument against pugixml's
// load_buffer, serialising xml() against pugixml's save to a string; both sides free their
// document and their string inside the timed step, as a caller does.
#include <benchmark/benchmark.h>

#include <string>

#include "PugixmlBaseline.h"
#include "RatioTimer.h"
#include "RowsDocument.h"
#include "platform/xml/XmlDom.h"

namespace {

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

std::string Document(bool rows, benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
  return rows ? RowsDocumentOfSize(bytes) : ReportDocument(bytes);
}

void BM_DomLoad(benchmark::State& state, bool rows) {
  const std::string text = Document(rows, state);
  TRatioTimer timer(state, "pugixml_parse");
  for (auto _ : state) {
    timer.Ours([&] { benchmark::DoNotOptimize(LoadXmlDocument(text, "bench")); });
    timer.Baseline([&] {
      pugi::xml_document document;
      ParseWithPugixml(document, text);
      benchmark::DoNotOptimize(document);
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DomSerialise(benchmark::State& state, bool rows) {
  const std::string text = Document(rows, state);
  IXMLDOMDocumentPtr ours = LoadXmlDocument(text, "bench");
  pugi::xml_document theirs;
  ParseWithPugixml(theirs, text);
  TRatioTimer timer(state, "pugixml_save");
  for (auto _ : state) {
    timer.Ours([&] { benchmark::DoNotOptimize(ours->xml()); });
    timer.Baseline([&] { benchmark::DoNotOptimize(SaveWithPugixml(theirs)); });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgName("MB")->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_DomLoad, report, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DomLoad, rows, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DomSerialise, report, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DomSerialise, rows, true)->Apply(Sizes);

}  // namespace
