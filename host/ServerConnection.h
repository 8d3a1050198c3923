// Requests to the application server. The host talks to the server only through
// IServerConnection (the demo host connects it to the in-process server); ExecXML sends a
// request text over the client's connection and ParseResult turns an answer into a document.
#pragma once

#include <string>

#include "platform/xml/XmlDom.h"

class IClientObject;

class IServerConnection {
 public:
  virtual ~IServerConnection() = default;
  // Sends the XML text of one REPFORM request; returns the answer text.
  virtual std::string Execute(const std::string& requestXml) = 0;
};

// Sends the request over the client object's connection and returns the answer text.
std::string ExecXML(IClientObject& client, const std::string& requestXml);

// Parses an answer; an ERROR answer raises ENError with its message and code, an answer that is
// not XML raises ENError naming the fault.
IXMLDOMDocumentPtr ParseResult(const std::string& answer);
