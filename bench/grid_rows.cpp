// The grid editor with 10,000 rows (100,000 with the large sizes): loading its value as
// --set-xml does (the text parsed into the DOM, then the rows into the store), with and
// without UNIQUE_FIELDS (and once with the text parsed beforehand), against pugixml parsing and
// serialising the same text; and writing the task (the rows into the DOM, then the text)
// against pugixml serialising the same rows.
#include <benchmark/benchmark.h>

#include <string>

#include "PugixmlBaseline.h"
#include "RatioTimer.h"
#include "RowsDocument.h"
#include "support/EditorHarness.h"

namespace {

std::string GridParam(bool uniqueNames) {
  return std::string(R"(<param name="EVENTS" caption="Мероприятия"><editor kind="grid"><params )") +
         (uniqueNames ? R"(UNIQUE_FIELDS="NAME" )" : "") +
         R"(ALLOWED_ACTIONS="insert,edit,delete">)"
         R"(<REPFIELD FIELD_NAME="NAME" CAPTION="Наименование" FIELD_TYPE="0" MAX_LENGTH="100"/>)"
         R"(<REPFIELD FIELD_NAME="NOTE" CAPTION="Примечание" FIELD_TYPE="8"/>)"
         R"(<REPFIELD FIELD_NAME="SUMMA" CAPTION="Сумма" FIELD_TYPE="1" MAX_LENGTH="15"/>)"
         R"(<REPFIELD FIELD_NAME="STATE" CAPTION="Состояние" FIELD_TYPE="6">)"
         R"(<PARAMS>Новое=0,В работе=1,Готово=2</PARAMS></REPFIELD>)"
         R"(</params></editor></param>)";
}

// parsedBefore leaves the DOM's parse out of the time: what the rows cost in the store alone.
void BM_GridLoad(benchmark::State& state, bool uniqueNames, bool parsedBefore) {
  const std::string rows = RowsDocument(static_cast<int>(state.range(0)));
  TEditorHarness harness(GridParam(uniqueNames));
  auto* value = dynamic_cast<IXmlValue*>(harness.editor.get());
  TRatioTimer timer(state, "pugixml_parse_save");
  for (auto _ : state) {
    IXMLDOMElementPtr parsed = parsedBefore ? LoadXmlElement(rows, "bench") : nullptr;
    timer.Ours([&] { value->SetValueXML(parsed ? parsed : LoadXmlElement(rows, "bench")); });
    timer.Baseline([&] {
      pugi::xml_document document;
      ParseWithPugixml(document, rows);
      benchmark::DoNotOptimize(SaveWithPugixml(document));
    });
  }
}

void BM_GridTask(benchmark::State& state) {
  const std::string rows = RowsDocument(static_cast<int>(state.range(0)));
  TEditorHarness harness(GridParam(false));
  dynamic_cast<IXmlValue*>(harness.editor.get())->SetValueXML(LoadXmlElement(rows, "bench"));
  pugi::xml_document document;
  ParseWithPugixml(document, rows);
  TRatioTimer timer(state, "pugixml_save");
  for (auto _ : state) {
    timer.Ours([&] { benchmark::DoNotOptimize(harness.Task()->xml()); });
    timer.Baseline([&] { benchmark::DoNotOptimize(SaveWithPugixml(document)); });
  }
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10000);
  if (LargeBenchSizes()) bench->Arg(100000);
  bench->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_GridLoad, plain, false, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_GridLoad, unique_fields, true, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_GridLoad, unique_fields_parsed_before, true, true)->Apply(Sizes);
BENCHMARK(BM_GridTask)->Apply(Sizes);

}  // namespace
