// The reference edit: a masked edit whose value is picked from a reference on the server.
#include "host/ReferenceEdit.h"

#include <algorithm>

#include "host/ClientObject.h"
#include "host/ReferenceLookupForm.h"
#include "host/ResModule.h"
#include "host/ServerReferenceObject.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/FormLoader.h"

namespace {

// Keeps two things in step: the text the user sees and fSelectedKeys, the keys of the records
// behind it. Keys become text in SetRefValue and UserLookup, text becomes keys in
// SelectTextsRecords, and ApplyPicks sets both together. A change outside such a transfer reaches
// Change, which drops the keys; DoExit or the next look-up finds them again from the text.
// Reference objects are used only inside WithReference, which needs a reference name and a client
// object.
const bool registered = [] {
  RegisterComponentClass(
      "TReferenceEdit", [](TComponent* owner) -> TComponent* { return new TReferenceEdit(owner); });
  // ReadOnly, EditMask and the edit's events come with the masked edit's table.
  using E = TCustomReferenceEdit;
  RegisterComponentProperties<E>("TCustomReferenceEdit")
      .Str("RefName", &E::SetRefName)
      .Str("KeyFieldName", &E::SetKeyFieldName)
      .Str("ResultFieldName", &E::SetResultFieldName)
      .Bool("RefOnly", &E::SetRefOnly)
      .Bool("RestoreFilter", &E::SetRestoreFilter)
      .Bool("RefMultiSelect", &E::SetRefMultiSelect)
      .Str("RefParams", &E::SetRefParams)
      .Bool("AutoTrim", &E::SetAutoTrim)
      .Event("OnRefToEdit", &E::OnRefToEdit);
  return true;
}();

// Entries of a comma separated text, each trimmed; empty ones kept when keepEmpty.
std::vector<std::string> SplitAtCommas(const std::string& text, bool keepEmpty) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is <= so that the part after the last comma counts even when it is empty: with
  // keepEmpty "a," gives "a" and "", and an empty text gives one empty part.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string part = Trim(text.substr(start, comma - start));
    if (keepEmpty || !part.empty()) parts.push_back(part);
    start = comma + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// Clears a flag when the scope ends, also by an exception.
struct TFlagScope {
  // The end of the scope sets the flag to false and does not restore an earlier value, so scopes
  // on the same flag must not be nested.
  explicit TFlagScope(bool& flag) : fFlag(flag) { fFlag = true; }
  ~TFlagScope() { fFlag = false; }
  bool& fFlag;
};

// The look-up button: its width and its picture in the resource module's shared list.
constexpr int kLookupButtonWidth = 18;
const char* const kLookupImage = "reference";

}  // namespace

TCustomReferenceEdit::TCustomReferenceEdit(TComponent* owner)
    : TMaskEdit(owner), fLookupButton(new TSpeedButton(this)) {
  (void)registered;
  fLookupButton->SetName("btnLookup");
  fLookupButton->SetParent(this);
  fLookupButton->SetBounds(Width() - kLookupButtonWidth - 2, 2, kLookupButtonWidth, Height() - 4);
  fLookupButton->SetAnchors({TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom});
  fLookupButton->SetFlat(true);
  fLookupButton->SetHint("Выбрать из справочника");
  fLookupButton->SetShowHint(true);
  const TImageList& images = *ResModule().TreeImages();
  fLookupButton->Glyph().SetData(images.ImageData(images.IndexOf(kLookupImage)));
  fLookupButton->OnClick = [this](TObject*) { UserLookup(); };
}

void TCustomReferenceEdit::SetRefName(const std::string& refName) {
  fRefName = refName;
  // Keys have a meaning only within their reference. The text stays and can be looked up in the
  // new one.
  fSelectedKeys.clear();
}

bool TCustomReferenceEdit::MultiSelect() const {
  if (fRefMultiSelect) return true;
  // Blanks around an option and its letter case do not matter, but the rest must match exactly: "
  // multiselect=1" counts, "MULTISELECT=01" does not.
  for (const std::string& option : SplitAtCommas(fRefParams, false))
    if (AnsiUpperCase(option) == "MULTISELECT=1") return true;
  return false;
}

Variant TCustomReferenceEdit::GetRefValue() {
  return fSelectedKeys.empty() ? Variant::Null() : Variant(Join(fSelectedKeys, ","));
}

void TCustomReferenceEdit::SetRefValue(const Variant& value) {
  std::vector<std::string> keys = SplitAtCommas(VarToStr(value), false);
  std::vector<TPick> picks;
  // Without keys no reference is opened, so the field can be cleared even when it has no client
  // object.
  if (!keys.empty()) {
    WithReference([&](IReferenceObject& reference) {
      for (const std::string& key : keys) {
        if (!reference.LocateKey(fKeyFieldName, key)) continue;
        picks.push_back({VarToStr(reference.GetFieldValue(fKeyFieldName)),
                         VarToStr(reference.GetFieldValue(fResultFieldName))});
      }
    });
  }
  // Applied only after all look-ups are done: if one raises, text and selection stay as they were.
  ApplyPicks(picks);
}

void TCustomReferenceEdit::UpdateRef(bool force) {
  if (!force && !fSelectedKeys.empty()) return;
  SelectTextsRecords(fRefOnly);
}

void TCustomReferenceEdit::SelectTextsRecords(bool rewriteText) {
  // Empty entries are kept here, so that a run of parts is rebuilt with the commas the text had.
  std::vector<std::string> parts = SplitAtCommas(TextAsLookupKeys(), true);
  std::vector<TPick> picks;
  if (!Trim(Join(parts, "")).empty()) {
    // Longest runs first: a caption may itself hold commas.
    WithReference([&](IReferenceObject& reference) {
      for (size_t i = 0; i < parts.size();) {
        size_t next = i + 1;
        // With "Rent, heat, Water" the whole text is tried first, then "Rent, heat". If that is a
        // record, next becomes 2 and the search goes on at "Water". If no run starting at i
        // matches, next stays i + 1 and that part is skipped. Three parts that match nothing cost
        // 3 + 2 + 1 = 6 look-ups.
        for (size_t j = parts.size(); j > i; --j) {
          std::string candidate =
              Trim(Join(std::vector<std::string>(parts.begin() + i, parts.begin() + j), ", "));
          if (candidate.empty() || !reference.LocateKey(fResultFieldName, candidate)) continue;
          picks.push_back({VarToStr(reference.GetFieldValue(fKeyFieldName)),
                           VarToStr(reference.GetFieldValue(fResultFieldName))});
          next = j;
          break;
        }
        i = next;
      }
    });
  }
  if (rewriteText) {
    ApplyPicks(picks);
    return;
  }
  // The text stays as typed, including entries that named no record; only the keys are replaced.
  fSelectedKeys.clear();
  for (const TPick& pick : picks) fSelectedKeys.push_back(pick.key);
}

void TCustomReferenceEdit::UserLookup() {
  CheckUserAction("look up in");
  if (ReadOnly()) throw EInvalidOperation(DisplayName() + ": a read-only field has no look-up");
  UserFocus();
  // Typed text is first turned into keys, so that the form opens with those records chosen. This
  // must finish before the next step, because it opens and releases a reference under the same
  // instance name.
  UpdateRef(false);
  WithReference([&](IReferenceObject& reference) {
    auto* rows = dynamic_cast<IReferenceRows*>(&reference);
    if (!rows) throw Exception("reference " + fRefName + " cannot list its records");
    if (auto* multi = dynamic_cast<IMultiSelect*>(&reference)) multi->SetMultiSelect(MultiSelect());
    std::vector<TRefRecord> chosen;
    for (const std::string& key : fSelectedKeys) {
      // A selected key whose record is no longer found is left out of the form's initial choice.
      if (!reference.LocateKey(fKeyFieldName, key)) continue;
      chosen.push_back({VarToStr(reference.GetFieldValue("ID")),
                        VarToStr(reference.GetFieldValue("CODE")),
                        VarToStr(reference.GetFieldValue("CAPTION")),
                        VarToStr(reference.GetFieldValue("PARENT_ID"))});
    }
    TReferenceLookupForm form(*rows, MultiSelect(), fRestoreFilter ? fLastFilter : "", chosen);
    bool accepted = form.ShowModal() == mrOk;
    // Remembered after a cancel too; it is used again only with fRestoreFilter.
    fLastFilter = form.Filter();
    // Leaves only the lambda; WithReference still releases the reference.
    if (!accepted) return;
    std::vector<TPick> picks;
    for (const TRefRecord& row : form.Chosen())
      picks.push_back({row.Field(fKeyFieldName), row.Field(fResultFieldName)});
    // OK with nothing chosen gives no picks, which clears both text and selection.
    ApplyPicks(picks);
  });
}

void TCustomReferenceEdit::DoExit() {
  if (fAutoTrim && Text() != Trim(Text())) SetText(Trim(Text()));
  // The base class runs before the look-up, so the text an exit handler leaves behind is the one
  // looked up. A missing reference name or client object skips the look-up quietly, where
  // UserLookup would raise.
  TMaskEdit::DoExit();
  // A typed text drops the selection (Change); the records it names become the selection.
  if (fSelectedKeys.empty() && !Text().empty() && !fRefName.empty() && fClientObject)
    SelectTextsRecords(fRefOnly || !fKeepsUnknownText);
}

void TCustomReferenceEdit::DescribeState(TComponentState& out) const {
  TMaskEdit::DescribeState(out);
  out.extra.emplace_back("refName", fRefName);
  out.extra.emplace_back("refValue", Join(fSelectedKeys, ","));
}

void TCustomReferenceEdit::KeyPress(char32_t key) {
  if (key != kEnterKey) {
    TMaskEdit::KeyPress(key);
    return;
  }
  // Enter is not passed on to the masked edit, even when the field is read-only.
  if (!ReadOnly()) UserLookup();
}

void TCustomReferenceEdit::Change() {
  if (!fTransferring) fSelectedKeys.clear();
  TMaskEdit::Change();
}

IClientObject& TCustomReferenceEdit::RequireClient(const std::string& purpose) const {
  if (fRefName.empty()) throw Exception(DisplayName() + ": no reference to " + purpose);
  if (!fClientObject)
    throw Exception(DisplayName() + " (" + fRefName + "): no client object to " + purpose);
  return *fClientObject;
}

// The reference belongs to the manager and is released on both paths, so step must not keep a
// pointer to it.
void TCustomReferenceEdit::WithReference(const std::function<void(IReferenceObject&)>& step) {
  IClientObject& client = RequireClient("look records up");
  IObjectManager* manager = client.GetObjectManager();
  std::string instance = "RefEdit_" + Name() + "_" + fRefName;
  IReferenceObject* reference =
      manager->CreateReferenceObject(fRefName, &client, instance, fRefParams);
  try {
    step(*reference);
  } catch (...) {
    manager->ReleaseObject(instance, 0);
    throw;
  }
  manager->ReleaseObject(instance, 0);
}

void TCustomReferenceEdit::ApplyPicks(const std::vector<TPick>& picks) {
  std::vector<std::string> keys;
  std::vector<std::string> results;
  for (const TPick& pick : picks) {
    // A record picked twice counts once: keys 1, 2, 1 become "1,2". The first occurrence sets the
    // place, and results skips the same entries.
    if (std::find(keys.begin(), keys.end(), pick.key) != keys.end()) continue;
    keys.push_back(pick.key);
    results.push_back(pick.result);
  }
  Variant text = Join(results, ", ");
  if (OnRefToEdit) OnRefToEdit(this, text, false);
  {
    // Setting the text must not count as typing, or Change would drop the selection.
    TFlagScope transfer(fTransferring);
    SetText(VarToStr(text));
  }
  // Assigned last, so an exception from the handler or from SetText leaves the old keys in place.
  fSelectedKeys = keys;
}

std::string TCustomReferenceEdit::TextAsLookupKeys() {
  Variant keys = fAutoTrim ? Trim(Text()) : Text();
  // The handler works on a copy: it can change what is looked up without changing the text on
  // screen.
  if (OnRefToEdit) OnRefToEdit(this, keys, true);
  return VarToStr(keys);
}
