// The client's object manager: makes form objects by object name and reference objects by
// reference name through the builders the host registers, owns every object it made under its
// instance name, and frees one when it is released. Builders make objects whose GetObjectName()
// is the instance name they are given and whose GetOwnerObject() is the manager.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/ObjectManager.h"

using TFormObjectBuilder = std::function<std::unique_ptr<IFormObject>(
    IHostObject* owner, IClientObject* client, const std::string& instanceName,
    const std::string& options)>;
using TReferenceObjectBuilder = std::function<std::unique_ptr<IReferenceObject>(
    IHostObject* owner, IClientObject* client, const std::string& refName,
    const std::string& instanceName, const std::string& refParams)>;

class THostObjectManager : public IObjectManager {
 public:
  THostObjectManager();
  ~THostObjectManager() override;

  void RegisterFormObject(const std::string& objectName, TFormObjectBuilder builder);
  void SetReferenceObjectBuilder(TReferenceObjectBuilder builder);

  IFormObject* CreateFormObject(const std::string& objectName, IClientObject* client,
                                const std::string& instanceName,
                                const std::string& options) override;
  IReferenceObject* CreateReferenceObject(const std::string& refName, IClientObject* client,
                                          const std::string& instanceName,
                                          const std::string& refParams) override;

  std::string GetObjectName() override { return "ObjectManager"; }
  IHostObject* GetOwnerObject() override { return nullptr; }
  void ReleaseObject(const std::string& name, int flags) override;

  // How many objects are alive (made and not yet released).
  int ObjectCount() const { return static_cast<int>(fObjects.size()); }

 private:
  // Keeps object under its name; an object still alive under that name is freed first.
  template <class T>
  T* Keep(const std::string& instanceName, std::unique_ptr<T> object);

  std::map<std::string, TFormObjectBuilder> fFormBuilders;
  TReferenceObjectBuilder fReferenceBuilder;
  std::map<std::string, std::unique_ptr<IHostObject>> fObjects;
};
