// The host's record form object ("REPFORMPARAMS"): builds a modal form with one labelled control
// per field of the server's record-form preview, shows it through the dialogs provider and
// answers the edited record as <field name value/> elements. The grid editor edits its records
// through it; THostObjectManager makes it with RecordFormObjectBuilder(). docs/record-form.md.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/HostObjectManager.h"
#include "host/ObjectManager.h"
#include "platform/xml/XmlDom.h"

class TControl;
class TForm;

// The data kind of SetFormData for a record-form preview.
inline constexpr int kRecordFormPreview = 9;

class TRecordFormObject : public IFormObject {
 public:
  // options: "PREVIEWMODE=1", with ",READONLY_MODE=1" every field is shown read-only.
  TRecordFormObject(IHostObject* owner, std::string instanceName, const std::string& options);
  ~TRecordFormObject() override;

  std::string GetObjectName() override { return fInstanceName; }
  IHostObject* GetOwnerObject() override { return fOwner; }
  void ReleaseObject(const std::string& name, int flags) override;

  // kind must be kRecordFormPreview and data the XML text of a PREVIEW element; builds the form.
  // Raises naming the fault for another kind, text that is not XML, or a FIELD without NAME.
  void SetFormData(IClientObject* client, int kind, const Variant& data) override;
  // 1 when the user accepted the form and every number field holds an integer; 2 when cancelled.
  // Raises when there is no form yet, a number field holds something else, or the answer
  // changed a read-only field (READ_ONLY="1", or any field under READONLY_MODE=1): what the
  // person could not type is refused however it came.
  int ShowModalForm() override;
  // <RESULT> with one <field name value/> per preview field, hidden ones with their DEF_VALUE.
  std::string GetResultXml() override;

  // The form SetFormData built, or nullptr.
  TForm* Form() const { return fForm.get(); }

 private:
  struct TFieldEntry {
    std::string name;
    std::string caption;
    std::string kind;  // text, memo, number, reference, code, hidden
    std::string hiddenValue;
    std::string shownValue;  // the value the form opened with
    bool readOnly = false;
    std::vector<std::string> codes;  // VALUE of each CODE, by list line
    TControl* control = nullptr;     // owned by the form; nullptr for hidden fields
  };
  void AddField(const IXMLDOMElementPtr& field, int& top);
  std::string ValueOf(const TFieldEntry& entry) const;

  IHostObject* fOwner;  // borrowed: the manager that releases this object
  std::string fInstanceName;
  bool fReadOnlyMode;
  std::unique_ptr<TForm> fForm;
  std::vector<TFieldEntry> fFields;
};

// Makes TRecordFormObject for THostObjectManager::RegisterFormObject("REPFORMPARAMS", ...).
TFormObjectBuilder RecordFormObjectBuilder();
