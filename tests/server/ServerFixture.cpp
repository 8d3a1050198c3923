/*
 * Gives each test its own server on the fixture's database path and sends requests to it as XML
 * text. Ask parses the answer; AskOk and ExpectError build on it to check for success or for a
 * particular error.
 */
#include "ServerFixture.h"

void ServerTest::SetUp() {
  fServer = std::make_unique<TAppServer>(DbPath());
}

void ServerTest::TearDown() {
  fServer.reset();
}

void ServerTest::Reopen() {
  // Released first because a plain assignment would construct the new server while the old one
  // still had the database open.
  fServer.reset();
  fServer = std::make_unique<TAppServer>(DbPath());
}

pugi::xml_document ServerTest::Ask(const std::string& request, const std::string& user) {
  const std::string answer = fServer->Execute(user, request);
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(answer.c_str())) << answer;
  return document;
}

pugi::xml_node ServerTest::AskOk(pugi::xml_document& holder, const std::string& request,
                                 const std::string& user) {
  // The returned node is only a handle into this document, so the caller must keep holder alive
  // while using it.
  holder = Ask(request, user);
  const pugi::xml_node root = holder.document_element();
  EXPECT_STRNE(root.name(), "ERROR") << Attr(root, "message");
  return root;
}

void ServerTest::ExpectError(const std::string& request, TErrorCode code,
                             const std::string& messagePart, const std::string& user) {
  SCOPED_TRACE(request);
  const pugi::xml_document answer = Ask(request, user);
  const pugi::xml_node root = answer.document_element();
  ASSERT_STREQ(root.name(), "ERROR");
  EXPECT_EQ(root.attribute("code").as_int(), static_cast<int>(code));
  EXPECT_NE(Attr(root, "message").find(messagePart), std::string::npos) << Attr(root, "message");
}
