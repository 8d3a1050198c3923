// The demo host's server connection: hands each request to the in-process server.
#include "app/InProcessConnection.h"

#include "server/AppServer.h"

TInProcessConnection::TInProcessConnection(TAppServer& server, std::string user)
    : fServer(server), fUser(std::move(user)) {}

std::string TInProcessConnection::Execute(const std::string& requestXml) {
  return fServer.Execute(fUser, requestXml);
}
