// The session's budget data module: captions and code masks read from the classification data.
#include "host/BudgetDM.h"

#include "host/ClientObject.h"
#include "host/CodeMasks.h"
#include "host/ServerConnection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/xml/XmlHelpers.h"

// A lookup never adds an entry. An unknown key and a key stored with an empty text both give "",
// so callers cannot tell them apart.
std::string TBudgetDM::Find(const std::map<std::string, std::string>& table,
                            const std::string& key) {
  auto it = table.find(key);
  return it == table.end() ? std::string() : it->second;
}

std::string TBudgetDM::GetCoordCaption(const std::string& codeName) const {
  return Find(fCodeCaptions, codeName);
}

std::string TBudgetDM::GetReferenceCoordCaption(const std::string& refName) const {
  return Find(fReferenceCaptions, refName);
}

std::string TBudgetDM::GetCodeMask(const std::string& refName) const {
  return Find(fCodeMasks, refName);
}

void TBudgetDM::SetCoordCaption(const std::string& codeName, const std::string& caption) {
  fCodeCaptions[codeName] = caption;
}

void TBudgetDM::SetReferenceCoordCaption(const std::string& refName, const std::string& caption) {
  fReferenceCaptions[refName] = caption;
}

// The mask is stored unchecked, unlike those read by LoadFromServer; a malformed one is only
// noticed by code that checks it later, such as GetCodeMaskValue.
void TBudgetDM::SetCodeMask(const std::string& refName, const std::string& mask) {
  fCodeMasks[refName] = mask;
}

void TBudgetDM::LoadFromServer(IClientObject& client) {
  IXMLDOMElementPtr answer =
      ParseResult(ExecXML(client, "<REPFORM action=\"get_classification\"/>"))->documentElement();
  auto text = [](const IXMLDOMElementPtr& element, const char* name) {
    return AttributeText(element, name);
  };
  // Everything is collected in local maps first. An exception at any point of the reading leaves
  // the tables of the previous load untouched.
  std::map<std::string, std::string> referenceCaptions, codeMasks, codeCaptions;
  IXMLDOMNodeListPtr references = answer->getElementsByTagName("REFERENCE");
  for (int i = 0; i < references->length(); ++i) {
    auto reference = AsElement(references->item(i));
    std::string name = text(reference, "NAME");
    if (name.empty())
      throw Exception("classification data: REFERENCE " + std::to_string(i + 1) + " has no NAME");
    try {
      // One malformed mask rejects the whole answer. The error is raised again with the
      // reference's name, because the mask check itself does not know it.
      CheckCodeMask(text(reference, "MASK"));
    } catch (const Exception& e) {
      throw Exception("classification data: REFERENCE " + name + ": " + e.Message());
    }
    // If a NAME occurs twice, the last REFERENCE wins for both caption and mask.
    referenceCaptions[name] = text(reference, "CAPTION");
    codeMasks[name] = text(reference, "MASK");
  }
  IXMLDOMNodeListPtr codes = answer->getElementsByTagName("CODE");
  for (int i = 0; i < codes->length(); ++i) {
    auto code = AsElement(codes->item(i));
    codeCaptions[text(code, "COORD_NAME")] = text(code, "COORD_CAPTION");
  }
  // The tables are replaced, not merged: entries from an earlier load or from the setters are gone
  // unless the answer holds them too. Nothing that can reject the answer may be placed after this
  // line, or the three tables could stem from different answers.
  fReferenceCaptions = std::move(referenceCaptions);
  fCodeMasks = std::move(codeMasks);
  fCodeCaptions = std::move(codeCaptions);
}
