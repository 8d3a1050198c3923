// The "fileupload" editor: chosen file names, sent packed in the report task.
#include "package/upload/FileUploadRuntime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/ClientObject.h"
#include "host/HostEnvironment.h"
#include "host/ResModule.h"  // the resource takes its images from ResModule.TreeImages
#include "package/common/ParamStrings.h"
#include "platform/rtl/CompressionUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// Both the size limit and the packing in PackFile take this value, so the limit is worked out for
// the same line layout that is sent.
constexpr int kBase64LineLength = 76;

// Closes a file descriptor when it goes.
struct TFileDescriptor {
  // Takes over the descriptor. The -1 of a failed open is accepted too, and the destructor then
  // closes nothing.
  explicit TFileDescriptor(int fd) : Fd(fd) {}
  ~TFileDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
  // Not copyable, as two objects holding one number would close it twice, and the second close
  // could hit a descriptor opened since.
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Fd;
};

[[noreturn]] void FailReading(const std::string& where, const std::string& fileName,
                              const std::string& reason) {
  throw Exception(where + ": cannot read the file '" + fileName + "': " + reason);
}

// The packed content of a regular file (see Base64LinesZipped), read in chunks. Pipes, devices
// and folders are refused before a byte is read (the open does not block on a pipe), and so is
// a file whose Base64 lines the server would not take; one that grows past that while it is read
// is refused too. Every refusal names the file.
std::string PackFile(const std::string& fileName, const std::string& where) {
  // Does not come back: FailReading throws, so the checks below need no return after a failure.
  const auto fail = [&](const std::string& reason) { FailReading(where, fileName, reason); };
  const TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Fd < 0) fail(std::strerror(errno));
  struct stat status {};
  // Asks about the open descriptor rather than the name, so the type and size belong to the very
  // file that is read, even if the name is given to another file meanwhile.
  if (::fstat(file.Fd, &status) != 0) fail(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) fail("it is not a regular file");
  const size_t limit = MaxBytesForBase64Lines(kBase64LineLength);
  const auto tooLarge = [&](const std::string& size) {
    fail(size + ", more than the " + std::to_string(limit) + " bytes a file can have");
  };
  const auto size = static_cast<uintmax_t>(status.st_size);
  if (size > limit) tooLarge("it has " + std::to_string(size) + " bytes");
  // Counts the bytes really read, because the size from fstat can be out of date by the time the
  // reading ends.
  size_t total = 0;
  return Base64LinesZipped(
      [&](char* buffer, size_t most) -> size_t {
        for (;;) {
          const ssize_t got = ::read(file.Fd, buffer, most);
          // A signal interrupted the read before any byte arrived, so trying again loses nothing.
          if (got < 0 && errno == EINTR) continue;
          if (got < 0) fail(std::strerror(errno));
          total += static_cast<size_t>(got);
          // Checked before the chunk is handed on. With a limit of 1000 and a file of 900 bytes at
          // fstat, two reads of 512 make 1024, and the second one throws.
          if (total > limit) tooLarge("it grew past " + std::to_string(limit) + " bytes");
          // At the end of the file this is 0.
          return static_cast<size_t>(got);
        }
      },
      kBase64LineLength, size);
}

}  // namespace

// --- TfrmFileUpload ---

TfrmFileUpload::TfrmFileUpload(TComponent* AOwner) : TFrame(AOwner, "FileUploadRuntime") {
  lblCaption = FindChild<TLabel>("lblCaption");
  edtFiles = FindChild<TEdit>("edtFiles");
  btnOpen = FindChild<TSpeedButton>("btnOpen");
  btnClear = FindChild<TSpeedButton>("btnClear");
  actList = FindChild<TActionList>("actList");
  actOpen = FindChild<TAction>("actOpen");
  actClear = FindChild<TAction>("actClear");
  dlgOpen = FindChild<TOpenDialog>("dlgOpen");
  PublishHandler("actOpenExecute", [this](TObject* Sender) { actOpenExecute(Sender); });
  PublishHandler("actClearExecute", [this](TObject* Sender) { actClearExecute(Sender); });
}

void TfrmFileUpload::Init(const std::string& RepFormName, const IXMLDOMElementPtr& Params) {
  FRepFormName = RepFormName;
  const std::string mask = AttributeText(Params, "mask");
  dlgOpen->SetFilter(mask.empty() ? kFileUploadDefaultFilter : mask);
  // A copy of the dialog's options: the change takes effect only with SetOptions below.
  TOpenOptions options = dlgOpen->Options();
  // The match is case-sensitive and wants no space around the equals sign; otherwise a single file
  // can be chosen.
  if (GetOptionString(Params).find("MULTISELECT=1") != std::string::npos) {
    options.Include(TOpenOption::ofAllowMultiSelect);
  } else {
    // Cleared explicitly, so that a setting in the form resource does not decide.
    options.Exclude(TOpenOption::ofAllowMultiSelect);
  }
  dlgOpen->SetOptions(options);
}

std::string TfrmFileUpload::GetValue() {
  return edtFiles->Text();
}

void TfrmFileUpload::SetValue(const std::string& aValue) {
  edtFiles->SetText(aValue);
}

// Stores the whole list as one comma text, whereas UpdateXMLTask gives each file an element and a
// FILENAME of its own.
void TfrmFileUpload::GetValueXML(const IXMLDOMElementPtr& fileUploadElement) {
  fileUploadElement->setAttribute("FILENAME", Variant(edtFiles->Text()));
}

void TfrmFileUpload::SetValueXML(const IXMLDOMElementPtr& fileUploadElement) {
  const Variant names = fileUploadElement->getAttribute("FILENAME");
  // GetValueXML writes the attribute even when no file is chosen, so a missing one is refused
  // rather than read as an empty list.
  if (names.IsNull())
    throw EVariantTypeCastError("file list: the element " + fileUploadElement->nodeName() +
                                " has no FILENAME");
  edtFiles->SetText(names.AsString());
}

void TfrmFileUpload::SetReadOnly(bool Value) {
  SetEnabled(!Value);
}

void TfrmFileUpload::actOpenExecute(TObject*) {
  // A cancelled dialog keeps the old list; a confirmed one replaces it. CommaText quotes names
  // with spaces: a.txt and my file.txt become a.txt,"my file.txt", which UpdateXMLTask splits
  // again.
  if (dlgOpen->Execute()) edtFiles->SetText(dlgOpen->Files().CommaText());
}

void TfrmFileUpload::actClearExecute(TObject*) {
  edtFiles->SetText("");
}

// --- TFileUploadRuntime ---

Variant TFileUploadRuntime::GetValue() {
  const std::string value = GetEditor("GetValue")->GetValue();
  // No chosen file is reported as Null, not as an empty string.
  return value.empty() ? Variant::Null() : Variant(value);
}

void TFileUploadRuntime::SetValue(const Variant& Value) {
  GetEditor("SetValue")->SetValue(Value.AsString());
}

TfrmFileUpload* TFileUploadRuntime::BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                               const IXMLDOMElementPtr& AParamElement) {
  auto* frame = new TfrmFileUpload(AParent);
  // Without a client object the form name stays empty.
  frame->Init(AClientObject ? AClientObject->GetReportFormName() : std::string(), AParamElement);
  frame->SetName(ParamName + "_FileUpload");
  frame->SetParent(AParent);
  frame->lblCaption->SetCaption(Caption + ":");
  return frame;
}

// Adds one outer element named ParamName, holding an element of the same name for each file, with
// the name in FILENAME and the packed content as CDATA. A file that is refused ends this with an
// exception, not with false.
bool TFileUploadRuntime::UpdateXMLTask(const IXMLDOMElementPtr& aElem) {
  TStringList names;
  names.SetCommaText(GetEditor("UpdateXMLTask")->GetValue());
  // With no file chosen the task gets no element at all.
  if (names.Count() == 0) return true;
  IXMLDOMDocumentPtr document = aElem->ownerDocument();
  IXMLDOMElementPtr outer = document->createElement(ParamName);
  aElem->appendChild(outer);
  for (int i = 0; i < names.Count(); ++i) {
    IXMLDOMElementPtr file = document->createElement(ParamName);
    file->setAttribute("FILENAME", Variant(names[i]));
    file->appendChild(document->createCDATASection(getZipStream(names[i])));
    outer->appendChild(file);
  }
  return true;
}

void TFileUploadRuntime::GetValueXML(const IXMLDOMElementPtr& Element) {
  GetEditor("GetValueXML")->GetValueXML(Element);
}

void TFileUploadRuntime::SetValueXML(const IXMLDOMElementPtr& Element) {
  GetEditor("SetValueXML")->SetValueXML(Element);
}

std::string TFileUploadRuntime::getZipStream(const std::string& AFileName) {
  const std::string where = "parameter " + ParamName;
  // Before anything of the file is looked at, so that a file outside does not tell whether
  // it exists.
  if (!HostEnvironment().MayReadFile(AFileName))
    throw Exception(where + ": the file '" + AFileName + "' is not in the folder of uploads " +
                    HostEnvironment().UploadRoot);
  std::error_code error;
  // The overload with an error code does not throw. Only a file that is not found gives empty
  // content; on another error, such as a folder that may not be searched, PackFile goes on to try
  // the open and reports the reason.
  const auto status = std::filesystem::status(AFileName, error);
  if (status.type() == std::filesystem::file_type::not_found) return "";
  return PackFile(AFileName, where);
}
