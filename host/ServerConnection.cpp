// Requests to the application server through the client's connection, and their answers.
#include "host/ServerConnection.h"

#include "host/ClientObject.h"
#include "host/NError.h"
#include "platform/rtl/Strings.h"
#include "platform/xml/XmlHelpers.h"

// The answer comes back as raw text, and an ERROR answer raises nothing here. Callers pass it
// through ParseResult to have failures raised.
std::string ExecXML(IClientObject& client, const std::string& requestXml) {
  return client.GetConnection().Execute(requestXml);
}

IXMLDOMDocumentPtr ParseResult(const std::string& answer) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  if (!document->loadXML(answer)) {
    const auto& error = document->parseError();
    throw ENError("the server's answer is not XML: line " + std::to_string(error.line) +
                      ", column " + std::to_string(error.linepos) + ": " + error.reason,
                  -1);
  }
  IXMLDOMElementPtr root = document->documentElement();
  // The server reports a failure as well-formed XML, so it passes the check above and has to be
  // caught by its root tag. A code that is not an integer becomes -1, as for non-XML text.
  if (root && root->tagName() == "ERROR") {
    const Variant code = root->getAttribute("code");
    throw ENError("server: " + AttributeText(root, "message"), StrToIntDef(VarToStr(code), -1));
  }
  return document;
}
