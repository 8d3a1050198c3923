// A session of the host against a real application server on a temporary database: the
// client object with its object manager (server reference objects), the budget data module
// loaded from the server and a fresh host environment, installed for the test's lifetime.
// Shared by the reference-edit and code-row tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/BudgetDM.h"
#include "host/ClientObject.h"
#include "host/HostEnvironment.h"
#include "host/HostObjectManager.h"
#include "host/ServerReferenceObject.h"
#include "server/AppServer.h"
#include "support/TempDir.h"

class TBudgetSession {
 public:
  explicit TBudgetSession(bool maskedCodes = false)
      : fServer(fDir.File("server.db")),
        fConnection(fServer),
        client("budget_execution", "ivanov", fConnection) {
    auto manager = std::make_unique<THostObjectManager>();
    manager->SetReferenceObjectBuilder(ServerReferenceObjectBuilder());
    objects = manager.get();
    client.SetObjectManager(std::move(manager));
    budget.LoadFromServer(client);
    env.BudgetDM = &budget;
    env.KbkRefMode = maskedCodes;
    fPrevious = SetHostEnvironment(&env);
  }
  ~TBudgetSession() { SetHostEnvironment(fPrevious); }

  // Requests sent so far.
  int RequestCount() const { return fConnection.count; }

 private:
  struct TConnection : IServerConnection {
    explicit TConnection(TAppServer& server) : server(server) {}
    std::string Execute(const std::string& requestXml) override {
      ++count;
      return server.Execute("ivanov", requestXml);
    }
    TAppServer& server;
    int count = 0;
  };
  TTempDir fDir{"repform-budget"};
  TAppServer fServer;
  TConnection fConnection;

 public:
  TClientObject client;
  THostObjectManager* objects = nullptr;  // owned by the client
  TBudgetDM budget;
  THostEnvironment env;

 private:
  THostEnvironment* fPrevious = nullptr;
};
