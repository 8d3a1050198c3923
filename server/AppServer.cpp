// The application server stand-in: dispatches the host's requests to their handlers.
#include "server/AppServer.h"

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "platform/rtl/TextPosition.h"
#include "platform/xml/XmlChars.h"
#include "server/Database.h"
#include "server/Profiles.h"
#include "server/References.h"
#include "server/RepFormPreview.h"
#include "server/ReportRun.h"
#include "server/Schema.h"
#include "server/ServerRequest.h"
#include "server/UserDividers.h"

namespace {

// As a fragment, so that text or a second element beside the root is seen and refused rather
// than skipped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;

struct TAction {
  const char* Name;
  void (*Handler)(const TRequestContext&);
};

constexpr TAction kActions[] = {
    {"get_rep_form_preview", GetRepFormPreview},
    {"get_user_dividers", GetUserDividers},
    {"set_user_dividers", SetUserDividers},
    {"get_classification", GetClassification},
    {"get_reference", GetReference},
    {"save_profile", SaveProfile},
    {"load_profile", LoadProfile},
    {"list_profiles", ListProfiles},
    {"run_report", RunReport},
};

// Answers carry no XML declaration: a reader takes the document's first child node as the
// answer's root element.
std::string AnswerText(const pugi::xml_document& answer) {
  std::ostringstream out;
  answer.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

std::string ErrorAnswer(TErrorCode code, const std::string& message) {
  pugi::xml_document answer;
  pugi::xml_node error = answer.append_child("ERROR");
  error.append_attribute("code") = static_cast<int>(code);
  error.append_attribute("message") = message.c_str();
  return AnswerText(answer);
}

std::string Position(const std::string& text, std::size_t offset) {
  const TTextPosition at = LineColumnAt(text, offset);
  return "line " + std::to_string(at.Line) + ", column " + std::to_string(at.Column);
}

// The one REPFORM element of the request document.
pugi::xml_node RequestElement(const pugi::xml_document& request) {
  pugi::xml_node root;
  for (pugi::xml_node node : request.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      throw ERequestError(TErrorCode::MalformedXml, "the request has text outside its element");
    }
    if (node.type() != pugi::node_element) continue;
    if (root) throw ERequestError(TErrorCode::MalformedXml, "the request has more than one root");
    root = node;
  }
  if (!root) throw ERequestError(TErrorCode::MalformedXml, "the request holds no element");
  if (std::string(root.name()) != "REPFORM") {
    throw ERequestError(TErrorCode::BadRequest, "the request's root element is " +
                                                    std::string(root.name()) + ", not REPFORM");
  }
  return root;
}

// Character references (&#1;) decode to what the raw text may not hold: every decoded attribute
// value and text is checked too. Walks the tree without recursion, however deep it is.
void CheckDecodedCharacters(const pugi::xml_document& request) {
  auto check = [](const char* text, const std::string& where) {
    if (const auto bad = FindBadXmlChar(text))
      throw ERequestError(TErrorCode::MalformedXml,
                          "the request is not XML: " + where + ": " + bad->reason);
  };
  pugi::xml_node node = request.first_child();
  while (node) {
    for (pugi::xml_attribute attribute : node.attributes())
      check(attribute.value(),
            "attribute " + std::string(attribute.name()) + " of <" + node.name() + ">");
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
      check(node.value(), "the text of <" + std::string(node.parent().name()) + ">");
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

std::filesystem::path DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base-directory convention says.
  if (xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  if (home && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".local" / "share";
  }
  throw std::runtime_error("cannot find a data folder: neither XDG_DATA_HOME nor HOME is set");
}

}  // namespace

TAppServer::TAppServer(const std::string& databasePath)
    : fDb(std::make_unique<TDatabase>(databasePath)) {
  EnsureSchema(*fDb);
}

TAppServer::~TAppServer() = default;

std::string TAppServer::Execute(const std::string& user, const std::string& requestXml) {
  try {
    const std::lock_guard<std::mutex> lock(fLock);
    return Dispatch(user, requestXml);
  } catch (const ERequestError& e) {
    return ErrorAnswer(e.Code(), e.what());
  } catch (const EDatabaseError& e) {
    return ErrorAnswer(TErrorCode::Database, e.what());
  } catch (const std::exception& e) {
    return ErrorAnswer(TErrorCode::Internal, e.what());
  }
}

std::string TAppServer::Dispatch(const std::string& user, const std::string& requestXml) {
  // The parser lets invalid UTF-8 and control characters through (and would stop at a NUL);
  // refused here, nothing of them can reach the database or an answer.
  if (const auto bad = FindBadXmlChar(requestXml)) {
    throw ERequestError(TErrorCode::MalformedXml, "the request is not XML: " + bad->reason +
                                                      " at " + Position(requestXml, bad->offset));
  }
  pugi::xml_document request;
  const pugi::xml_parse_result parsed =
      request.load_buffer(requestXml.data(), requestXml.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    throw ERequestError(TErrorCode::MalformedXml,
                        std::string("the request is not XML: ") + parsed.description() + " at " +
                            Position(requestXml, static_cast<std::size_t>(parsed.offset)));
  }
  CheckDecodedCharacters(request);
  const pugi::xml_node root = RequestElement(request);
  if (!root.attribute("action")) {
    throw ERequestError(TErrorCode::BadRequest, "REPFORM: attribute action is missing");
  }
  const std::string action = root.attribute("action").value();
  for (const TAction& entry : kActions) {
    if (action != entry.Name) continue;
    pugi::xml_document answer;
    entry.Handler(TRequestContext{*fDb, user, root, answer});
    return AnswerText(answer);
  }
  throw ERequestError(TErrorCode::UnknownAction, "unknown action '" + action + "'");
}

std::string DefaultDatabasePath() {
  const std::filesystem::path folder = DataHome() / "repform";
  std::filesystem::create_directories(folder);
  return (folder / "server.db").string();
}
