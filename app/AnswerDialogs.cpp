// The demo host's dialogs provider: answers modal dialogs from the queued JSON answers.
#include "app/AnswerDialogs.h"

#include <limits>

#include "host/CustomFieldEditor.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// FontToJson and ApplyFontJson both walk this table, so a style added here is at once written and
// accepted. Its order is also the order of names in the "style" array.
const std::pair<const char*, TFontStyle> kFontStyles[] = {
    {"bold", TFontStyle::fsBold},
    {"italic", TFontStyle::fsItalic},
    {"underline", TFontStyle::fsUnderline},
    {"strikeout", TFontStyle::fsStrikeOut},
};

// What an answer of each kind may hold besides null (a cancel; not for message boxes).
bool AnswerFits(const std::string& kind, const TJson& value) {
  // An empty array passes here, and ExecuteOpenDialog later treats it as a cancel, just like null.
  if (kind == "open") {
    if (value.is_null()) return true;
    if (!value.is_array()) return false;
    // Each path is checked now because ExecuteOpenDialog reads them with get<std::string>(), which
    // throws on any other type.
    for (const TJson& path : value)
      if (!path.is_string()) return false;
    return true;
  }
  if (kind == "font" || kind == "form") return value.is_null() || value.is_object();
  if (kind == "input") return value.is_null() || value.is_string();
  // Null is refused, since MessageBox has to return a number; 6 passes, while 6.0 and "6" do not.
  if (kind == "message") return value.is_number_integer();
  return false;
}

// A text for an edit or a line: a string, or a number or Boolean written as JSON writes it.
std::string TextOf(const TJson& value, const std::string& field) {
  if (value.is_string()) return value.get<std::string>();
  // dump() would put quotes around a string, so strings return above; here 5 becomes "5" and true
  // becomes "true".
  if (value.is_number() || value.is_boolean()) return value.dump();
  throw Exception("form answer: " + field + " takes a text, not " + JsonExcerpt(value));
}

// Raises instead of returning -1, because FillControl uses the result directly as an index.
int IndexOfLine(TStrings& items, const std::string& text, const std::string& field) {
  const int index = items.IndexOf(text);
  if (index < 0) throw Exception("form answer: " + field + " has no line '" + text + "'");
  return index;
}

// Puts an answer's value into a control of a modal form as the user would.
void FillControl(TComponent& component, const std::string& field, const TJson& value) {
  // The check list is tested before TCustomListBox because in the VCL it descends from that class,
  // and the next branch would select a single line instead of setting the checks.
  if (auto* checkList = dynamic_cast<TCheckListBox*>(&component)) {
    if (!value.is_array()) throw Exception("form answer: " + field + " takes an array of lines");
    // The array names the whole set of checked lines, so a line left out ends unchecked. With
    // lines A, B, C the answer ["A", "C"] gives true, false, true; a line named twice changes
    // nothing, and an unknown one raises before the first toggle.
    std::vector<bool> wanted(static_cast<size_t>(checkList->Count()), false);
    for (const TJson& line : value)
      wanted[static_cast<size_t>(IndexOfLine(checkList->Items(), TextOf(line, field), field))] =
          true;
    // Goes through the user's toggle rather than setting the state, skips a line that already
    // stands as wanted, and leaves a line once it reads as wanted.
    for (int i = 0; i < checkList->Count(); ++i)
      while (checkList->Checked(i) != wanted[static_cast<size_t>(i)]) checkList->UserToggleCheck(i);
  } else if (auto* list = dynamic_cast<TCustomListBox*>(&component)) {
    list->UserSelect(IndexOfLine(list->Items(), TextOf(value, field), field));
  } else if (auto* combo = dynamic_cast<TComboBox*>(&component)) {
    combo->UserSelect(IndexOfLine(combo->Items(), TextOf(value, field), field));
  } else if (auto* check = dynamic_cast<TCheckBox*>(&component)) {
    // Stricter than an edit: the string "true" is refused here, while an edit takes the Boolean
    // true as text.
    if (!value.is_boolean()) throw Exception("form answer: " + field + " takes true or false");
    check->SetChecked(value.get<bool>());
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(&component)) {
    edit->SetText(TextOf(value, field));
  } else {
    throw Exception("form answer: " + field + " is a " + component.ClassName() +
                    ", which takes no value");
  }
}

}  // namespace

// A request {"kind": "input", "caption": "Name", "prompt": "New name"} gives: input dialog "Name:
// New name". Absent texts become empty, but a font request must hold a "font" object, because the
// const lookup below does not create one.
std::string DialogText(const TJson& request) {
  const std::string kind = request.value("kind", "");
  std::string text;
  if (kind == "message") {
    text = request.value("caption", "") + ": " + request.value("text", "");
  } else if (kind == "input") {
    text = request.value("caption", "") + ": " + request.value("prompt", "");
  } else if (kind == "open") {
    text = request.value("title", "");
  } else if (kind == "font") {
    text = request["font"].value("name", "");
  } else if (kind == "form") {
    text = request.value("class", "") + ": " + request.value("caption", "");
  }
  return kind + " dialog \"" + text + "\"";
}

// The base class is initialised first, so DialogText reads request before the last initialiser
// moves it away.
EDialogPending::EDialogPending(const std::string& kind, TJson request)
    : std::runtime_error("no answer for the " + DialogText(request)),
      fKind(kind),
      fRequest(std::move(request)) {}

TAnswerDialogs::TAnswerDialogs() {
  SetDialogsProvider(this);
}

TAnswerDialogs::~TAnswerDialogs() {
  // Clears whichever provider is installed, not just this one, so two of these objects should not
  // overlap: the end of either leaves dialogs without a provider.
  SetDialogsProvider(nullptr);
}

void TAnswerDialogs::Check(const TJson& answer) {
  // The size test also guarantees that begin() below points at an entry; {} is refused here.
  if (!answer.is_object() || answer.size() != 1)
    throw Exception(
        "a dialog answer is an object with one key (open, font, input, message or "
        "form), not " +
        JsonExcerpt(answer));
  const std::string kind = answer.begin().key();
  const TJson& value = answer.begin().value();
  if (!AnswerFits(kind, value)) throw Exception("bad dialog answer " + JsonExcerpt(answer));
  if (kind == "font" && !value.is_null()) {
    // Tries the font on a throwaway object, so that an unknown style or a size of 2.5 is reported
    // when the answer is given and not when the dialog opens.
    TFont scratch;
    try {
      ApplyFontJson(value, scratch);
      CheckFontDialogFont(scratch);
    } catch (const std::exception& e) {
      // The JSON library's own type errors, as for {"name": 5}, are caught too and leave as
      // Exception with the answer quoted.
      throw Exception("bad dialog answer " + JsonExcerpt(answer) + ": " + e.what());
    }
  }
}

void TAnswerDialogs::Push(const TJson& answer) {
  // Comes first because the next line relies on the single entry; a refused answer leaves the
  // queue as it was.
  Check(answer);
  fAnswers.emplace_back(answer.begin().key(), answer.begin().value());
}

void TAnswerDialogs::Clear() {
  fAnswers.clear();
  // Without this, AfterMessage would tie a later error to a message box from before the clearing.
  fLastShown = nullptr;
}

// With a last box captioned "Error" saying "no data", "Operation aborted" becomes: Operation
// aborted after the message dialog "Error: no data".
std::string TAnswerDialogs::AfterMessage(const std::string& error) const {
  if (fLastShown.is_null()) return error;
  return error + " after the " + DialogText(fLastShown);
}

TJson TAnswerDialogs::Next(const std::string& kind, TJson request) {
  if (fAnswers.empty()) throw EDialogPending(kind, std::move(request));
  // The binding holds a copy of the pair, so value outlives the pop_front() below.
  auto [answerKind, value] = fAnswers.front();
  // Raised before the pop, so an answer of the wrong kind stays at the front of the queue.
  if (answerKind != kind)
    throw Exception("the " + kind + " dialog came, but the next answer is for the " + answerKind +
                    " dialog");
  fAnswers.pop_front();
  return value;
}

bool TAnswerDialogs::ExecuteOpenDialog(TOpenDialog& dialog) {
  const TJson files =
      Next("open", {{"kind", "open"},
                    {"title", dialog.Title()},
                    {"filter", dialog.Filter()},
                    {"multiSelect", dialog.Options().Contains(TOpenOption::ofAllowMultiSelect)}});
  // A cancel returns before the dialog's file list is touched.
  if (files.is_null() || files.empty()) return false;
  dialog.Files().Clear();
  for (const TJson& path : files) dialog.Files().Add(path.get<std::string>());
  // The first path doubles as the file name; index 0 exists because an empty answer has returned
  // above.
  dialog.SetFileName(dialog.Files()[0]);
  return true;
}

bool TAnswerDialogs::ExecuteFontDialog(TFontDialog& dialog) {
  const TJson font = Next("font", {{"kind", "font"}, {"font", FontToJson(dialog.Font())}});
  if (font.is_null()) return false;
  // Changes the dialog's font in place, so {"font": {}} accepts the dialog with its font as it
  // was.
  ApplyFontJson(font, dialog.Font());
  return true;
}

bool TAnswerDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                std::string& value) {
  const TJson text = Next(
      "input", {{"kind", "input"}, {"caption", caption}, {"prompt", prompt}, {"value", value}});
  // Null cancels and leaves value unchanged, whereas "" accepts an empty text.
  if (text.is_null()) return false;
  value = text.get<std::string>();
  return true;
}

int TAnswerDialogs::MessageBox(const std::string& text, const std::string& caption, int flags) {
  TJson request = {{"kind", "message"}, {"text", text}, {"caption", caption}, {"flags", flags}};
  const int answer = Next("message", request).get<int>();
  // Recorded after Next has returned, so a box that had no answer is not taken for one that was
  // shown; Next received a copy, which leaves request whole to move here.
  fLastShown = std::move(request);
  return answer;
}

bool TAnswerDialogs::ShowModalForm(TForm& form) {
  const TJson fields = Next("form", {{"kind", "form"},
                                     {"class", form.ClassName()},
                                     {"caption", form.Caption()},
                                     {"tree", DescribeComponent(form)}});
  if (fields.is_null()) return false;
  // Fields are filled in the order the answer lists them, which ordered_json keeps. A bad field
  // raises at its turn, with the earlier ones already filled; {} accepts the form untouched.
  for (const auto& [field, value] : fields.items()) {
    TComponent* component = form.FindComponent(field);
    // The name is tried as written first, then in the form prepareName gives it.
    if (!component) component = form.FindComponent(prepareName(field));
    if (!component) throw Exception("form answer: the form has no field '" + field + "'");
    FillControl(*component, field, value);
  }
  return true;
}

TJson FontToJson(const TFont& font) {
  TJson style = TJson::array();
  for (const auto& [name, flag] : kFontStyles)
    if (font.Style().Contains(flag)) style.push_back(name);
  return {{"name", font.Name()}, {"size", font.Size()}, {"style", style}, {"color", font.Color()}};
}

// A whole number of a font answer that fits an int: 2.5, 1e300 or 99999999999 do not.
int FontAnswerInteger(const TJson& json, const char* key) {
  const TJson& value = json.at(key);
  // Unsigned numbers are compared as uint64_t, because 18446744073709551615 read as int64_t would
  // turn into -1 and pass the range test.
  const bool fits = value.is_number_integer() &&
                    (value.is_number_unsigned()
                         ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                         : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                               value.get<int64_t>() <= std::numeric_limits<int>::max());
  if (!fits)
    throw Exception(std::string("font answer: ") + key + " " + value.dump() +
                    " is not a whole number of 32 bits");
  return value.get<int>();
}

// Name, size and color are applied one by one, so a later error leaves the earlier ones set; Check
// avoids this for queued answers by trying them on a scratch font.
void ApplyFontJson(const TJson& json, TFont& font) {
  if (json.contains("name")) font.SetName(json.at("name").get<std::string>());
  if (json.contains("size")) font.SetSize(FontAnswerInteger(json, "size"));
  if (json.contains("color")) font.SetColor(FontAnswerInteger(json, "color"));
  if (!json.contains("style")) return;
  TFontStyles style;
  // The list replaces the whole style, so [] clears it. A plain "bold" works like ["bold"], since
  // iterating a JSON scalar yields the scalar itself.
  for (const TJson& name : json.at("style")) {
    bool known = false;
    for (const auto& [text, flag] : kFontStyles) {
      if (name == text) {
        style.Include(flag);
        known = true;
      }
    }
    if (!known) throw Exception("font answer: unknown style " + name.dump());
  }
  font.SetStyle(style);
}
