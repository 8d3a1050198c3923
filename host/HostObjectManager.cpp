// The client's object manager: builds and owns form and reference objects by name.
#include "host/HostObjectManager.h"

#include "platform/rtl/Exceptions.h"

// Makes client objects through registered builders and holds them until they are released by name.
// A host registers its builders first; a create call then runs the matching builder with the
// manager as owner and passes the result to Keep, which stores it and hands back a borrowed
// pointer. That pointer dies with ReleaseObject, with a later object of the same name, or with the
// manager.
THostObjectManager::THostObjectManager() = default;
THostObjectManager::~THostObjectManager() = default;

void THostObjectManager::RegisterFormObject(const std::string& objectName,
                                            TFormObjectBuilder builder) {
  fFormBuilders[objectName] = std::move(builder);
}

void THostObjectManager::SetReferenceObjectBuilder(TReferenceObjectBuilder builder) {
  fReferenceBuilder = std::move(builder);
}

template <class T>
T* THostObjectManager::Keep(const std::string& instanceName, std::unique_ptr<T> object) {
  if (!object) throw Exception("object manager: no object was made for '" + instanceName + "'");
  T* kept = object.get();
  // The key is the name the object reports, not instanceName, so ReleaseObject needs that name. An
  // older object under it is destroyed only after the new one has been built.
  fObjects[kept->GetObjectName()] = std::move(object);
  return kept;
}

IFormObject* THostObjectManager::CreateFormObject(const std::string& objectName,
                                                  IClientObject* client,
                                                  const std::string& instanceName,
                                                  const std::string& options) {
  auto builder = fFormBuilders.find(objectName);
  if (builder == fFormBuilders.end())
    throw Exception("object manager: unknown form object '" + objectName + "'");
  return Keep(instanceName, builder->second(this, client, instanceName, options));
}

IReferenceObject* THostObjectManager::CreateReferenceObject(const std::string& refName,
                                                            IClientObject* client,
                                                            const std::string& instanceName,
                                                            const std::string& refParams) {
  if (!fReferenceBuilder)
    throw Exception("object manager: no reference objects for '" + refName + "'");
  return Keep(instanceName, fReferenceBuilder(this, client, refName, instanceName, refParams));
}

void THostObjectManager::ReleaseObject(const std::string& name, int) {
  // Erasing destroys the object; a count of 0 means the name is unknown or was released already.
  if (fObjects.erase(name) == 0)
    throw Exception("object manager: no object named '" + name + "' to release");
}
