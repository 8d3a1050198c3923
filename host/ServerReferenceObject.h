// Reference objects over the application server's reference look-up: the records of one
// reference (get_reference), found by key or listed for the selection form. The object manager
// makes them through ServerReferenceObjectBuilder; reference edits use them for look-ups.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/HostObjectManager.h"
#include "host/ObjectManager.h"

// One record of a reference.
struct TRefRecord {
  std::string ID;
  std::string CODE;
  std::string CAPTION;
  std::string PARENT_ID;
  // The field by name (ID, CODE, CAPTION, PARENT_ID); raises for another name.
  const std::string& Field(const std::string& name) const;
};

// What the selection form needs of a reference object.
class IReferenceRows {
 public:
  virtual ~IReferenceRows() = default;
  // The reference's full name, for the form's title.
  virtual std::string GetTitle() = 0;
  // The records whose code starts with the filter or whose caption contains it (all for "").
  virtual std::vector<TRefRecord> GetRows(const std::string& filter) = 0;
};

class TServerReferenceObject : public IReferenceObject, public IMultiSelect, public IReferenceRows {
 public:
  TServerReferenceObject(IHostObject* owner, IClientObject* client, std::string refName,
                         std::string instanceName, std::string refParams);

  std::string GetObjectName() override { return fInstanceName; }
  IHostObject* GetOwnerObject() override { return fOwner; }
  // Owns nothing: raises.
  void ReleaseObject(const std::string& name, int flags) override;

  // By ID or CODE through the server, by CAPTION among the records (exact text).
  bool LocateKey(const std::string& keyFields, const Variant& key) override;
  // Null without a current record.
  Variant GetFieldValue(const std::string& fieldName) override;

  void SetMultiSelect(bool value) override { fMultiSelect = value; }
  bool MultiSelect() const { return fMultiSelect; }

  std::string GetTitle() override;
  std::vector<TRefRecord> GetRows(const std::string& filter) override;

  const std::string& RefName() const { return fRefName; }

 private:
  // Sends a get_reference request with the given attributes and key, returns its rows.
  std::vector<TRefRecord> Request(const std::string& filter, const std::string& keyField,
                                  const std::string& key);

  IHostObject* fOwner;     // borrowed: the object manager
  IClientObject* fClient;  // borrowed
  std::string fRefName;
  std::string fInstanceName;
  std::string fRefParams;
  std::string fTitle;
  bool fMultiSelect = false;
  std::optional<TRefRecord> fCurrent;
};

// The builder the host hands to THostObjectManager::SetReferenceObjectBuilder.
TReferenceObjectBuilder ServerReferenceObjectBuilder();
