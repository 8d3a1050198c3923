// The "fileupload" editor: chosen file names, sent packed in the report task.
#include "package/upload/FileUploadRuntime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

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

constexpr int kBase64LineLength = 76;

[[noreturn]] void FailReading(const std::string& where, const std::string& fileName,
                              const std::string& reason) {
  throw Exception(where + ": cannot read the file '" + fileName + "': " + reason);
}

// The packed content of a file that exists (see Base64LinesZipped), read in chunks; raises
// naming the file when it cannot be read.
std::string PackFile(const std::string& fileName, std::uint64_t size, const std::string& where) {
  auto fail = [&](int error) { FailReading(where, fileName, std::strerror(error)); };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) fail(errno);
  return Base64LinesZipped(
      [&](char* buffer, size_t most) {
        const size_t got = std::fread(buffer, 1, most, file.get());
        if (got == 0 && std::ferror(file.get())) fail(errno);
        return got;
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
  TOpenOptions options = dlgOpen->Options();
  if (GetOptionString(Params).find("MULTISELECT=1") != std::string::npos) {
    options.Include(TOpenOption::ofAllowMultiSelect);
  } else {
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

void TfrmFileUpload::GetValueXML(const IXMLDOMElementPtr& fileUploadElement) {
  fileUploadElement->setAttribute("FILENAME", Variant(edtFiles->Text()));
}

void TfrmFileUpload::SetValueXML(const IXMLDOMElementPtr& fileUploadElement) {
  const Variant names = fileUploadElement->getAttribute("FILENAME");
  if (names.IsNull())
    throw EVariantTypeCastError("file list: the element " + fileUploadElement->nodeName() +
                                " has no FILENAME");
  edtFiles->SetText(names.AsString());
}

void TfrmFileUpload::SetReadOnly(bool Value) {
  SetEnabled(!Value);
}

void TfrmFileUpload::actOpenExecute(TObject*) {
  if (dlgOpen->Execute()) edtFiles->SetText(dlgOpen->Files().CommaText());
}

void TfrmFileUpload::actClearExecute(TObject*) {
  edtFiles->SetText("");
}

// --- TFileUploadRuntime ---

Variant TFileUploadRuntime::GetValue() {
  const std::string value = GetEditor("GetValue")->GetValue();
  return value.empty() ? Variant::Null() : Variant(value);
}

void TFileUploadRuntime::SetValue(const Variant& Value) {
  GetEditor("SetValue")->SetValue(Value.AsString());
}

TfrmFileUpload* TFileUploadRuntime::BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                               const IXMLDOMElementPtr& AParamElement) {
  auto* frame = new TfrmFileUpload(AParent);
  frame->Init(AClientObject ? AClientObject->GetReportFormName() : std::string(), AParamElement);
  frame->SetName(ParamName + "_FileUpload");
  frame->SetParent(AParent);
  frame->lblCaption->SetCaption(Caption + ":");
  return frame;
}

bool TFileUploadRuntime::UpdateXMLTask(const IXMLDOMElementPtr& aElem) {
  TStringList names;
  names.SetCommaText(GetEditor("UpdateXMLTask")->GetValue());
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
  const std::string where = "file upload parameter " + ParamName;
  // Before anything of the file is looked at, so that a file outside does not tell whether
  // it exists.
  if (!HostEnvironment().MayReadFile(AFileName))
    throw Exception(where + ": the file '" + AFileName + "' is not in the folder of uploads " +
                    HostEnvironment().UploadRoot);
  std::error_code error;
  const auto status = std::filesystem::status(AFileName, error);
  if (status.type() == std::filesystem::file_type::not_found) return "";
  if (error) FailReading(where, AFileName, error.message());
  const std::uintmax_t size = std::filesystem::file_size(AFileName, error);
  return PackFile(AFileName, error ? 0 : size, where);
}
