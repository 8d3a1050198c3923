// The modal dialogs and the provider that answers them.
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Controls.h"

namespace {

IDialogsProvider* gProvider = nullptr;  // borrowed from the host

// Every dialog function asks here for its provider, so a missing one raises an exception that
// begins with that dialog's name instead of dereferencing a null pointer.
IDialogsProvider& ProviderFor(const std::string& dialog) {
  if (!gProvider) {
    throw EInvalidOperation(dialog + ": no dialogs provider is installed");
  }
  return *gProvider;
}

// Finds the row holding exactly the requested buttons. Whole sets are compared, so {mbYes} alone
// matches nothing and raises, although mbYes occurs in two rows.
int MessageBoxButtons(TMsgDlgButtons buttons) {
  using enum TMsgDlgBtn;
  // No row holds mbHelp, so it has to go before the comparison: {mbOK, mbHelp} gives MB_OK, while
  // {mbHelp} alone becomes the empty set and raises.
  buttons.Exclude(mbHelp);
  struct TButtonSet {
    TMsgDlgButtons buttons;
    int flags;
  };
  const TButtonSet sets[] = {
      {{mbOK}, MB_OK},
      {{mbOK, mbCancel}, MB_OKCANCEL},
      {{mbYes, mbNo}, MB_YESNO},
      {{mbYes, mbNo, mbCancel}, MB_YESNOCANCEL},
      {{mbAbort, mbRetry, mbIgnore}, MB_ABORTRETRYIGNORE},
      {{mbRetry, mbCancel}, MB_RETRYCANCEL},
  };
  for (const TButtonSet& set : sets) {
    if (set.buttons == buttons) return set.flags;
  }
  throw EInvalidOperation("MessageDlg: the buttons (set " + std::to_string(buttons.Bits()) +
                          ") are not a set a message box offers");
}

}  // namespace

void SetDialogsProvider(IDialogsProvider* provider) {
  gProvider = provider;
}

IDialogsProvider& DialogsProvider() {
  return ProviderFor("dialog");
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() {
  // Fetched before the list is cleared, so that a missing provider leaves the previous choice as
  // it was.
  IDialogsProvider& provider = ProviderFor("open dialog");
  fFiles.Clear();
  if (!provider.ExecuteOpenDialog(*this)) return false;
  // A provider may answer with FileName alone; the list is then made from it.
  if (fFiles.Count() == 0 && !fFileName.empty()) fFiles.Add(fFileName);
  if (fFiles.Count() > 1 && !fOptions.Contains(TOpenOption::ofAllowMultiSelect)) {
    throw EInvalidOperation("open dialog: " + std::to_string(fFiles.Count()) +
                            " files chosen, but the dialog allows one");
  }
  // The list wins over a name the provider set: files {a, b} with the name c give the FileName a.
  if (fFiles.Count() > 0) fFileName = fFiles[0];
  return true;
}

// Works on unsigned bits, so a negative colour cannot pass as a small number. A system colour
// needs the high byte of clSystemColor and an index in the low 24 bits no greater than that of
// clInfoBk.
bool IsFontDialogColor(TColor color) {
  const auto bits = static_cast<uint32_t>(color);
  const uint32_t system = static_cast<uint32_t>(clSystemColor);
  return bits <= 0xFFFFFFu ||
         ((bits & 0xFF000000u) == system && (bits & 0x00FFFFFFu) <= (clInfoBk & 0xFF));
}

void CheckFontDialogFont(const TFont& font, int minSize, int maxSize) {
  // Throws, so only the first fault is reported, in the order name, size, colour.
  const auto fail = [](const std::string& what) { throw EConvertError("font dialog: " + what); };
  if (font.Name().empty()) fail("the font has no name");
  // The height must be negative; zero and positive heights fail whatever the size is. Both limits
  // are inclusive.
  if (font.Height() >= 0 || font.Size() < minSize || font.Size() > maxSize)
    fail("the size " + std::to_string(font.Height() < 0 ? font.Size() : -font.Size()) +
         " is not a font size (" + std::to_string(minSize) + " to " + std::to_string(maxSize) +
         " points)");
  if (!IsFontDialogColor(font.Color()))
    fail("the colour " + std::to_string(font.Color()) +
         " is not a colour (0 to 16777215, 0x00BBGGRR, or a system colour)");
}

TFontDialog::TFontDialog(TComponent* owner) : TComponent(owner) {}

bool TFontDialog::Execute() {
  IDialogsProvider& provider = ProviderFor("font dialog");
  // The provider edits fFont in place, so this copy is what a cancel or an exception puts back.
  TFont before;
  before.Assign(fFont);
  try {
    if (!provider.ExecuteFontDialog(*this)) {
      fFont.Assign(before);
      return false;
    }
    const bool limited = fOptions.Contains(TFontDialogOption::fdLimitSize);
    // A limit counts only under fdLimitSize and above 0: with the option set, a minimum of 8 and a
    // maximum of 0 allow 8 to 1638 points.
    CheckFontDialogFont(fFont, limited && fMinFontSize > 0 ? fMinFontSize : kFontDialogMinSize,
                        limited && fMaxFontSize > 0 ? fMaxFontSize : kFontDialogMaxSize);
  } catch (...) {
    fFont.Assign(before);
    throw;
  }
  return true;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // The provider edits a copy, so the caller's text changes only on OK.
  std::string edited = value;
  if (!ProviderFor("input query").InputQuery(caption, prompt, edited)) return false;
  value = edited;
  return true;
}

int MessageBox(const std::string& text, const std::string& caption, int flags) {
  return ProviderFor("message box").MessageBox(text, caption, flags);
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext) {
  struct TTypeInfo {
    const char* caption;
    int icon;
  };
  // The captions are in the user interface's language, like the messages under them.
  static const TTypeInfo kTypes[] = {{"Предупреждение", MB_ICONWARNING},
                                     {"Ошибка", MB_ICONERROR},
                                     {"Информация", MB_ICONINFORMATION},
                                     {"Подтверждение", MB_ICONQUESTION},
                                     {"", 0}};
  // The type is the index, so the rows must stay in the order of TMsgDlgType and a new type needs
  // its row at the same position. Buttons and icon then share one int without overlapping: a
  // warning with Yes and No is 0x04 | 0x30 = 0x34.
  const TTypeInfo& info = kTypes[static_cast<int>(type)];
  // The IDxxx results and the modal results have the same numbers.
  return MessageBox(message, info.caption, MessageBoxButtons(buttons) | info.icon);
}

void ShowMessage(const std::string& message) {
  MessageBox(message, "", MB_OK);
}
