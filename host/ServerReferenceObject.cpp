// Reference objects over the server's look-up: one reference's records, keys and names.
#include "host/ServerReferenceObject.h"

#include "host/ClientObject.h"
#include "host/ServerConnection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/xml/XmlDom.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// Records are listed whole: the selection form shows every record the filter leaves.
constexpr const char* kRowLimit = "10000";

std::string Attr(const IXMLDOMElementPtr& element, const char* name) {
  return AttributeText(element, name);
}

}  // namespace

// Names match exactly, case included. The result refers into this record, so it must not outlive
// it.
const std::string& TRefRecord::Field(const std::string& name) const {
  if (name == "ID") return ID;
  if (name == "CODE") return CODE;
  if (name == "CAPTION") return CAPTION;
  if (name == "PARENT_ID") return PARENT_ID;
  throw Exception("reference records have no field '" + name + "'");
}

TServerReferenceObject::TServerReferenceObject(IHostObject* owner, IClientObject* client,
                                               std::string refName, std::string instanceName,
                                               std::string refParams)
    : fOwner(owner),
      fClient(client),
      fRefName(std::move(refName)),
      fInstanceName(std::move(instanceName)),
      fRefParams(std::move(refParams)) {
  // The message reads the member fRefName because the parameter has already been moved from.
  // Request dereferences fClient unchecked and relies on this test.
  if (!fClient) throw Exception("reference " + fRefName + ": no client object to ask the server");
}

void TServerReferenceObject::ReleaseObject(const std::string& name, int) {
  throw Exception("reference " + fRefName + " owns no object '" + name + "'");
}

// Works in two modes. An empty keyField lists records, narrowed by filter; otherwise one key is
// looked up and filter is ignored. Request("", "CODE", "0102") sends a REPFORM element with
// KEY_FIELD="CODE" and a child KEY whose VALUE is "0102". Server errors leave as exceptions from
// ParseResult.
std::vector<TRefRecord> TServerReferenceObject::Request(const std::string& filter,
                                                        const std::string& keyField,
                                                        const std::string& key) {
  IXMLDOMDocumentPtr request = CreateXmlDocument();
  IXMLDOMElementPtr root = request->createElement("REPFORM");
  request->appendChild(root);
  root->setAttribute("action", "get_reference");
  root->setAttribute("REF_NAME", fRefName);
  if (keyField.empty()) {
    // An empty filter is left out of the request, which then asks for all records up to the limit.
    if (!filter.empty()) root->setAttribute("FILTER", filter);
    root->setAttribute("LIMIT", kRowLimit);
  } else {
    root->setAttribute("KEY_FIELD", keyField);
    IXMLDOMElementPtr keyElement = request->createElement("KEY");
    keyElement->setAttribute("VALUE", key);
    root->appendChild(keyElement);
  }
  IXMLDOMElementPtr answer = ParseResult(ExecXML(*fClient, root->xml()))->documentElement();
  // Every answer replaces the title, key look-ups included, so GetTitle can often do without a
  // request of its own.
  fTitle = Attr(answer, "TITLE");
  std::vector<TRefRecord> rows;
  IXMLDOMNodeListPtr list = answer->getElementsByTagName("ROW");
  for (int i = 0; i < list->length(); ++i) {
    auto row = AsElement(list->item(i));
    rows.push_back(
        {Attr(row, "ID"), Attr(row, "CODE"), Attr(row, "CAPTION"), Attr(row, "PARENT_ID")});
  }
  return rows;
}

bool TServerReferenceObject::LocateKey(const std::string& keyFields, const Variant& key) {
  // Cleared before anything can raise, so a failed look-up never leaves the previous record
  // current.
  fCurrent.reset();
  std::string value = VarToStr(key);
  std::vector<TRefRecord> rows;
  if (keyFields == "ID" || keyFields == "CODE") {
    // An empty key sends no request and simply finds nothing.
    if (!value.empty()) rows = Request("", keyFields, value);
  } else if (keyFields == "CAPTION") {
    // Captions are compared here, case included, over the unfiltered list. Unlike the branch
    // above, an empty key is not skipped and matches records whose caption is empty.
    for (TRefRecord& row : GetRows(""))
      if (row.CAPTION == value) rows.push_back(std::move(row));
  } else {
    throw Exception("reference " + fRefName + ": cannot locate records by '" + keyFields + "'");
  }
  // When several records match, the first one in the answer's order becomes current.
  if (!rows.empty()) fCurrent = rows.front();
  return fCurrent.has_value();
}

// An unknown field name raises only while a record is current; without one the result is Null
// whatever the name.
Variant TServerReferenceObject::GetFieldValue(const std::string& fieldName) {
  if (!fCurrent) return Variant::Null();
  return fCurrent->Field(fieldName);
}

std::string TServerReferenceObject::GetTitle() {
  // The rows are discarded; the call is made for its side effect of filling fTitle. If the answer
  // has no title either, the reference name stands in.
  if (fTitle.empty()) GetRows("");
  return fTitle.empty() ? fRefName : fTitle;
}

std::vector<TRefRecord> TServerReferenceObject::GetRows(const std::string& filter) {
  return Request(filter, "", "");
}

TReferenceObjectBuilder ServerReferenceObjectBuilder() {
  return [](IHostObject* owner, IClientObject* client, const std::string& refName,
            const std::string& instanceName,
            const std::string& refParams) -> std::unique_ptr<IReferenceObject> {
    return std::make_unique<TServerReferenceObject>(owner, client, refName, instanceName,
                                                    refParams);
  };
}
