// The list editors with 10,000 entries (100,000 with the large sizes): building the editor from
// its description (also the ordered check list that moves its checked entries up), setting a
// value naming every entry and reading it back, and the ordered lists' piece-by-piece path (a
// value naming a key twice, or VALUES holding a key twice). The baseline is pugixml parsing the
// same text: the description, or the value standing as an attribute.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "PugixmlBaseline.h"
#include "RatioTimer.h"
#include "host/HostEnvironment.h"
#include "support/EditorHarness.h"

namespace {

std::string Values(int entries, bool repeatKey) {
  std::string values;
  for (int i = 0; i < entries; ++i)
    values += (i ? ",K" : "K") + std::to_string(i) + "=Строка номер " + std::to_string(i);
  return repeatKey ? values + ",K1=Повтор" : values;
}

std::string Param(const std::string& kind, int entries, bool repeatKey = false) {
  return "<param name=\"P\" caption=\"Список\"><editor kind=\"" + kind +
         "\" DEF_VALUE=\"K1,K3,K5\"><params VALUES=\"" + Values(entries, repeatKey) +
         "\"/></editor></param>";
}

// A value naming every entry, in reverse order or in their own, in the editor's own form;
// repeatKey names the last one twice.
std::string OrderedValue(const std::string& kind, int entries, bool reversed,
                         bool repeatKey = false) {
  std::string value;
  for (int n = 0; n < entries; ++n) {
    const int i = reversed ? entries - 1 - n : n;
    if (!value.empty()) value += ',';
    value += "K" + std::to_string(i);
    if (kind == "checklistmoving") value += i % 2 ? "=1" : "=0";
  }
  if (!repeatKey) return value;
  const int last = reversed ? 0 : entries - 1;
  return value + ",K" + std::to_string(last) + (kind == "checklistmoving" ? "=1" : "");
}

void Parse(const std::string& text) {
  pugi::xml_document document;
  ParseWithPugixml(document, text);
  benchmark::DoNotOptimize(document);
}

void Build(benchmark::State& state, const std::string& xml) {
  TRatioTimer timer(state, "pugixml_parse");
  for (auto _ : state) {
    timer.Ours([&] { TEditorHarness harness(xml); });
    timer.Baseline([&] { Parse(xml); });
  }
}

void BM_Build(benchmark::State& state, const std::string& kind) {
  Build(state, Param(kind, static_cast<int>(state.range(0))));
}

// The ordered check list with auto-move, every other entry checked by its default.
void BM_BuildAutoMove(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  std::string defaults;
  for (int i = entries - 1; i >= 0; i -= 2)
    defaults += (defaults.empty() ? "K" : ",K") + std::to_string(i);
  std::string xml = Param("checklistmoving", entries);
  xml.replace(xml.find("K1,K3,K5"), 8, defaults);
  THostEnvironment environment;
  environment.AutoMoveFields = true;
  THostEnvironment* previous = SetHostEnvironment(&environment);
  Build(state, xml);
  SetHostEnvironment(previous);
}

// Sets a value and reads it back: the editor's own value (nothing moves), or values naming every
// entry, set in turn, so that each one set changes the order the one before left (for the
// ordered lists every line changes place each time).
void SetAndGet(benchmark::State& state, const std::string& paramXml,
               std::vector<std::string> given) {
  TEditorHarness harness(paramXml);
  if (given.empty()) given.push_back(VarToStr(harness.editor->GetValue()));
  std::vector<std::string> asAttributes;
  for (const std::string& value : given) asAttributes.push_back("<v V=\"" + value + "\"/>");
  TRatioTimer timer(state, "pugixml_parse");
  size_t turn = 0;
  for (auto _ : state) {
    const size_t at = turn++ % given.size();
    timer.Ours([&] {
      harness.editor->SetValue(Variant(given[at]));
      benchmark::DoNotOptimize(harness.editor->GetValue());
    });
    timer.Baseline([&] { Parse(asAttributes[at]); });
  }
}

void BM_SetAndGet(benchmark::State& state, const std::string& kind, bool reversed) {
  const int entries = static_cast<int>(state.range(0));
  if (!reversed) return SetAndGet(state, Param(kind, entries), {});
  SetAndGet(state, Param(kind, entries),
            {OrderedValue(kind, entries, true), OrderedValue(kind, entries, false)});
}

// The piece-by-piece path of the ordered lists: the value names a key twice (repeatedIn ==
// "value") or VALUES holds a key twice ("values").
void BM_RepeatedKey(benchmark::State& state, const std::string& kind,
                    const std::string& repeatedIn) {
  const int entries = static_cast<int>(state.range(0));
  const bool inValue = repeatedIn == "value";
  SetAndGet(
      state, Param(kind, entries, !inValue),
      {OrderedValue(kind, entries, true, inValue), OrderedValue(kind, entries, false, inValue)});
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10000);
  if (LargeBenchSizes()) bench->Arg(100000);
  bench->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Build, checklist, std::string("checklist"))->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Build, checklistmoving, std::string("checklistmoving"))->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Build, listmoving, std::string("listmoving"))->Apply(Sizes);
BENCHMARK(BM_BuildAutoMove)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_SetAndGet, checklist_reversed, std::string("checklist"), true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_SetAndGet, checklistmoving, std::string("checklistmoving"), false)
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_SetAndGet, checklistmoving_reversed, std::string("checklistmoving"), true)
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_SetAndGet, listmoving, std::string("listmoving"), false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_SetAndGet, listmoving_reversed, std::string("listmoving"), true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RepeatedKey, checklistmoving_value, std::string("checklistmoving"),
                  std::string("value"))
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RepeatedKey, checklistmoving_values, std::string("checklistmoving"),
                  std::string("values"))
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RepeatedKey, listmoving_value, std::string("listmoving"), std::string("value"))
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RepeatedKey, listmoving_values, std::string("listmoving"),
                  std::string("values"))
    ->Apply(Sizes);

}  // namespace
