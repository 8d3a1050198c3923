// The host's client object: the report form's name, its object manager and server connection.
#include "host/ClientObject.h"

#include "platform/rtl/Exceptions.h"

TClientObject::TClientObject(std::string reportFormName, std::string userName,
                             IServerConnection& connection)
    : fReportFormName(std::move(reportFormName)),
      fUserName(std::move(userName)),
      fConnection(connection) {}

TClientObject::~TClientObject() = default;

IObjectManager* TClientObject::GetObjectManager() {
  if (!fObjectManager)
    throw Exception("the client object of '" + fReportFormName + "' has no object manager");
  return fObjectManager.get();
}

void TClientObject::SetObjectManager(std::unique_ptr<IObjectManager> manager) {
  fObjectManager = std::move(manager);
}
