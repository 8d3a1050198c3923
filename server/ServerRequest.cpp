// What every request handler shares: the context, the errors and the answer documents.
#include "server/ServerRequest.h"

#include <cerrno>
#include <cstdlib>

std::string ActionOf(const TRequestContext& ctx) {
  return ctx.Request.attribute("action").value();
}

std::string RequiredAttribute(const TRequestContext& ctx, const char* name, bool nonEmpty) {
  const pugi::xml_attribute attribute = ctx.Request.attribute(name);
  // pugixml returns a null handle for an absent attribute and an empty text for an empty one, so
  // the two cases get different messages.
  if (!attribute) {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": attribute " + name + " is missing");
  }
  if (nonEmpty && *attribute.value() == '\0') {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": attribute " + name + " is empty");
  }
  return attribute.value();
}

std::string OptionalAttribute(pugi::xml_node node, const char* name, const std::string& fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  return attribute ? std::string(attribute.value()) : fallback;
}

const std::string& RequiredUser(const TRequestContext& ctx) {
  if (ctx.User.empty()) {
    throw ERequestError(TErrorCode::BadRequest, ActionOf(ctx) + ": the user name is empty");
  }
  // The result refers to the context's own string and is valid only as long as that string.
  return ctx.User;
}

bool TryParseInt(const std::string& text, std::int64_t& value) {
  // Index of the first digit: 0 for "42", 1 for "-5". A text that ends there, "" or "-", has no
  // digits and fails.
  const std::size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (text.size() == digits) return false;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // strtoll reports overflow through errno and does not clear it, so it is zeroed first;
  // 9223372036854775808 fails here, and value keeps its old content.
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  value = parsed;
  return true;
}

void AnswerOk(const TRequestContext& ctx) {
  ctx.Answer.append_child("OK").append_attribute("action") = ActionOf(ctx).c_str();
}
