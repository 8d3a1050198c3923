// The host's client object: who runs which report form, the object manager of that form and
// the connection to the application server. Editors borrow it; the host owns it.
#pragma once

#include <memory>
#include <string>

#include "host/ObjectManager.h"
#include "host/ServerConnection.h"

class IClientObject {
 public:
  virtual ~IClientObject() = default;
  virtual std::string GetReportFormName() = 0;
  virtual std::string GetUserName() = 0;
  virtual IObjectManager* GetObjectManager() = 0;
  virtual IServerConnection& GetConnection() = 0;
};

// The host's plain client object: fixed names, a borrowed connection, an owned object manager.
class TClientObject : public IClientObject {
 public:
  TClientObject(std::string reportFormName, std::string userName, IServerConnection& connection);
  ~TClientObject() override;

  std::string GetReportFormName() override { return fReportFormName; }
  std::string GetUserName() override { return fUserName; }
  IObjectManager* GetObjectManager() override;
  IServerConnection& GetConnection() override { return fConnection; }

  void SetObjectManager(std::unique_ptr<IObjectManager> manager);

 private:
  std::string fReportFormName;
  std::string fUserName;
  IServerConnection& fConnection;
  std::unique_ptr<IObjectManager> fObjectManager;
};
