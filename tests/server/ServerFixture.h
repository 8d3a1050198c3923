// A fresh application server over a database in a temporary folder of its own, and readers of
// its answers. Shared by the server's test files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "server/AppServer.h"
#include "server/ServerRequest.h"
#include "support/TempDir.h"

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string DbPath() const { return (fDir / "server.db").string(); }
  // Closes the server and opens the same database again.
  void Reopen();

  // Executes the request and parses the answer (which must be XML).
  pugi::xml_document Ask(const std::string& request, const std::string& user = "ivanov");
  // The answer's root element, checked not to be an ERROR.
  pugi::xml_node AskOk(pugi::xml_document& holder, const std::string& request,
                       const std::string& user = "ivanov");
  // Expects an ERROR answer with the code whose message contains the text.
  void ExpectError(const std::string& request, TErrorCode code, const std::string& messagePart,
                   const std::string& user = "ivanov");

  TTempDir fTemp{"repform-server"};
  const std::filesystem::path& fDir = fTemp.Path();
  std::unique_ptr<TAppServer> fServer;
};

// An attribute value as text ("" when absent).
inline std::string Attr(pugi::xml_node node, const char* name) {
  return node.attribute(name).value();
}
