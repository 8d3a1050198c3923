// The client's object manager and the host objects it hands out: record forms shown modally
// (form objects) and reference look-ups (reference objects). Each object lives until its owner
// releases it by name.
#pragma once

#include <string>

#include "platform/rtl/Variant.h"

class IClientObject;

class IHostObject {
 public:
  virtual ~IHostObject() = default;
  virtual std::string GetObjectName() = 0;
  // The object that owns this one and releases it; never null for objects the manager made.
  virtual IHostObject* GetOwnerObject() = 0;
  // Frees the owned object of that name; flags are the host's (0 = plain release).
  virtual void ReleaseObject(const std::string& name, int flags) = 0;
};

class IFormObject : public IHostObject {
 public:
  // Hands the form its data; kind 9 is a record-form preview (the server's PREVIEW text).
  virtual void SetFormData(IClientObject* client, int kind, const Variant& data) = 0;
  // Shows the form modally; 1 = the user accepted.
  virtual int ShowModalForm() = 0;
  // The edited record: a root element with one <field name=".." value=".."/> per field.
  virtual std::string GetResultXml() = 0;
};

class IReferenceObject : public IHostObject {
 public:
  // Makes the record with that key current; keyFields names the key field(s), comma separated.
  virtual bool LocateKey(const std::string& keyFields, const Variant& key) = 0;
  // The current record's value of the field; null when there is no current record.
  virtual Variant GetFieldValue(const std::string& fieldName) = 0;
};

// Offered by reference objects whose look-up may select several records.
class IMultiSelect {
 public:
  virtual ~IMultiSelect() = default;
  virtual void SetMultiSelect(bool value) = 0;
};

class IObjectManager : public IHostObject {
 public:
  // The returned objects are owned by the manager until released with ReleaseObject.
  virtual IFormObject* CreateFormObject(const std::string& objectName, IClientObject* client,
                                        const std::string& instanceName,
                                        const std::string& options) = 0;
  virtual IReferenceObject* CreateReferenceObject(const std::string& refName, IClientObject* client,
                                                  const std::string& instanceName,
                                                  const std::string& refParams) = 0;
};
