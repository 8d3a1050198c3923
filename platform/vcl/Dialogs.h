// The modal dialogs: open file, font, input query and message box. None of them shows
// anything itself: each goes through the dialogs provider the host installs (tests install
// a TScriptedDialogs). Without a provider a dialog raises an exception naming it.
#pragma once

#include <string>

#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Sets.h"

class TForm;
class TOpenDialog;
class TFontDialog;

class IDialogsProvider {
 public:
  virtual ~IDialogsProvider() = default;
  virtual bool ExecuteOpenDialog(
      TOpenDialog& dialog) = 0;  // fills FileName/Files; false = cancelled
  virtual bool ExecuteFontDialog(
      TFontDialog& dialog) = 0;  // edits dialog.Font(); false = cancelled
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
  virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
  virtual bool ShowModalForm(TForm& form) = 0;  // a host form shown modally; true = OK
};

void SetDialogsProvider(IDialogsProvider* provider);  // borrowed; nullptr = none: dialogs raise
// The installed provider; raises EInvalidOperation when there is none.
IDialogsProvider& DialogsProvider();

enum class TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner);
  std::string ClassName() const override { return "TOpenDialog"; }
  // "Text files|*.txt|All files|*.*"
  const std::string& Filter() const { return fFilter; }
  void SetFilter(const std::string& filter) { fFilter = filter; }
  int FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int index) { fFilterIndex = index; }
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& name) { fFileName = name; }
  // The chosen files (one without ofAllowMultiSelect).
  TStrings& Files() { return fFiles; }
  const TStrings& Files() const { return fFiles; }
  const std::string& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const std::string& dir) { fInitialDir = dir; }
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& title) { fTitle = title; }
  const std::string& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const std::string& ext) { fDefaultExt = ext; }
  TOpenOptions Options() const { return fOptions; }
  void SetOptions(TOpenOptions options) { fOptions = options; }
  // Asks the provider; true when the user chose. FileName is the first chosen file. A
  // provider that gives several files without ofAllowMultiSelect raises EInvalidOperation.
  bool Execute();

 private:
  std::string fFilter;
  int fFilterIndex = 1;
  std::string fFileName;
  TStringList fFiles;
  std::string fInitialDir;
  std::string fTitle;
  std::string fDefaultExt;
  TOpenOptions fOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
};

enum class TFontDialogOption {
  fdAnsiOnly,
  fdTrueTypeOnly,
  fdEffects,
  fdFixedPitchOnly,
  fdForceFontExist,
  fdNoFaceSel,
  fdNoOEMFonts,
  fdNoSimulations,
  fdNoSizeSel,
  fdNoStyleSel,
  fdNoVectorFonts,
  fdShowHelp,
  fdWysiwyg,
  fdLimitSize,
  fdScalableOnly,
  fdApplyButton
};
using TFontDialogOptions = TSet<TFontDialogOption>;

// What a font dialog can give: a face name, whole point sizes from 1 to 1638 (a character
// height, never a cell height) and a colour 0x00BBGGRR or one of the system colours.
inline constexpr int kFontDialogMinSize = 1;
inline constexpr int kFontDialogMaxSize = 1638;
bool IsFontDialogColor(TColor color);
// Raises EConvertError saying what is wrong when the font is none a font dialog limited to
// minSize .. maxSize points can give.
void CheckFontDialogFont(const TFont& font, int minSize = kFontDialogMinSize,
                         int maxSize = kFontDialogMaxSize);

class TFontDialog : public TComponent {
 public:
  explicit TFontDialog(TComponent* owner);
  std::string ClassName() const override { return "TFontDialog"; }
  TFont& Font() { return fFont; }
  const TFont& Font() const { return fFont; }
  TFontDialogOptions Options() const { return fOptions; }
  void SetOptions(TFontDialogOptions options) { fOptions = options; }
  int MinFontSize() const { return fMinFontSize; }
  void SetMinFontSize(int value) { fMinFontSize = value; }
  int MaxFontSize() const { return fMaxFontSize; }
  void SetMaxFontSize(int value) { fMaxFontSize = value; }
  // Asks the provider, which edits Font(); true when the user said OK. An answer that is no
  // font this dialog can give (CheckFontDialogFont, within MinFontSize .. MaxFontSize under
  // fdLimitSize) raises EConvertError and leaves Font() as it was, as does a cancel.
  bool Execute();

 private:
  TFont fFont;
  TFontDialogOptions fOptions{TFontDialogOption::fdEffects};
  int fMinFontSize = 0;
  int fMaxFontSize = 0;
};

// MessageBox flags and results, as the system has them.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_ABORTRETRYIGNORE = 0x02;
inline constexpr int MB_YESNOCANCEL = 0x03;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_RETRYCANCEL = 0x05;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// The input dialog: true with the edited value when the user said OK.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The message box; returns the IDxxx of the pressed button.
int MessageBox(const std::string& text, const std::string& caption, int flags);
// A message box captioned by its type in the user interface's language ("Предупреждение",
// "Ошибка", "Информация", "Подтверждение");
// returns the modal result (mrYes ...). The buttons must be one of the message box's sets
// (OK; OK Cancel; Yes No; Yes No Cancel; Abort Retry Ignore; Retry Cancel; Help ignored);
// others raise EInvalidOperation.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext = 0);
// A message box with an OK button and no caption.
void ShowMessage(const std::string& message);
