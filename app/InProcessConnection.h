// The demo host's connection to the application server: requests go straight to the server
// stand-in linked into the process, under the session's user. The client object borrows it.
#pragma once

#include <string>

#include "host/ServerConnection.h"

class TAppServer;

class TInProcessConnection : public IServerConnection {
 public:
  // server is borrowed and outlives the connection.
  TInProcessConnection(TAppServer& server, std::string user);
  std::string Execute(const std::string& requestXml) override;

 private:
  TAppServer& fServer;
  std::string fUser;
};
