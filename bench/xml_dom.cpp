// The DOM on grid rows documents: loading 10 MB against pugixml parsing the same text (the 1 MB
// load is in xml_parse), and serialising 1 MB and 10 MB against pugixml serialising the same
// document.
#include <benchmark/benchmark.h>

#include <string>

#include "PugixmlBaseline.h"
#include "RatioTimer.h"
#include "RowsDocument.h"
#include "platform/xml/XmlDom.h"

namespace {

void BM_DomLoad(benchmark::State& state) {
  const std::string text = RowsDocumentOfSize(static_cast<size_t>(state.range(0)) << 20);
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

void BM_DomSerialise(benchmark::State& state) {
  const std::string text = RowsDocumentOfSize(static_cast<size_t>(state.range(0)) << 20);
  IXMLDOMDocumentPtr ours = LoadXmlDocument(text, "bench");
  pugi::xml_document theirs;
  ParseWithPugixml(theirs, text);
  TRatioTimer timer(state, "pugixml_save");
  for (auto _ : state) {
    timer.Ours([&] { benchmark::DoNotOptimize(ours->documentElement()->xml()); });
    timer.Baseline([&] { benchmark::DoNotOptimize(SaveWithPugixml(theirs)); });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_DomLoad)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomSerialise)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
