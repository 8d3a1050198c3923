// What every request handler of the application server shares: the request context, the error
// that becomes an ERROR answer, and strict readers of request attributes. Used by the handler
// units and by TAppServer, which dispatches requests to them.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

class TDatabase;

// The code attribute of an ERROR answer.
enum class TErrorCode {
  MalformedXml = 1,      // the request text is not well-formed XML
  BadRequest = 2,        // wrong root, missing or invalid attribute or element
  UnknownAction = 3,     // no handler for the action
  UnknownReference = 4,  // a reference name the server does not hold
  Database = 5,          // SQLite failed
  Internal = 6,          // anything else (out of memory, a corrupt stored value)
};

class ERequestError : public std::runtime_error {
 public:
  ERequestError(TErrorCode code, const std::string& message)
      : std::runtime_error(message), fCode(code) {}
  TErrorCode Code() const { return fCode; }

 private:
  TErrorCode fCode;
};

// One request as a handler sees it. Answer starts empty; the handler appends the root.
struct TRequestContext {
  TDatabase& Db;
  const std::string& User;
  pugi::xml_node Request;  // the REPFORM element
  pugi::xml_document& Answer;
};

// Names the request in messages: "get_user_dividers".
std::string ActionOf(const TRequestContext& ctx);

// The attribute's text; raises BadRequest when it is absent (or, if nonEmpty, empty).
std::string RequiredAttribute(const TRequestContext& ctx, const char* name, bool nonEmpty = true);
// The attribute's text, or fallback when it is absent.
std::string OptionalAttribute(pugi::xml_node node, const char* name,
                              const std::string& fallback = "");
// The user of a per-user request; raises BadRequest when it is empty.
const std::string& RequiredUser(const TRequestContext& ctx);

// Decimal integer text (optional sign, no blanks); false when text is anything else or out of
// range.
bool TryParseInt(const std::string& text, std::int64_t& value);

// An answer element with the request's action as its "action" attribute: <OK action="..."/>.
void AnswerOk(const TRequestContext& ctx);
