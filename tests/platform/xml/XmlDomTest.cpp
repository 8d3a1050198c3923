// The DOM tree: attributes, tree operations, moves between documents, node lifetime, cloning.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml/XmlDom.h"

namespace {

std::vector<std::string> Names(const IXMLDOMNodeListPtr& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->length(); ++i) names.push_back(list->item(i)->nodeName());
  return names;
}

IXMLDOMElementPtr AsElement(const IXMLDOMNodePtr& node) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(node);
}

TEST(XmlAttributes, ReadAsVariantsNullWhenAbsent) {
  IXMLDOMElementPtr root = LoadXmlElement("<a x=\"1\" empty=\"\"/>", "test");
  EXPECT_EQ(root->getAttribute("x"), Variant("1"));
  EXPECT_EQ(root->getAttribute("empty"), Variant(""));
  EXPECT_TRUE(root->getAttribute("X").IsNull());
  EXPECT_TRUE(root->getAttribute("missing").IsNull());
}

// Both setters: by a name as a string and by a name checked beforehand.
TEST(XmlAttributes, SetWritesVariantsAsText) {
  struct Case {
    const char* name;
    Variant value;
    const char* want;
  };
  using TSetter = std::function<void(IXMLDOMElement&, const std::string&, const Variant&)>;
  for (const TSetter& set : std::initializer_list<TSetter>{
           [](IXMLDOMElement&e, const std::string&name, const Variant&value) {
             e.setAttribute(name, value);
           },
           [](IXMLDOMElement&e, const std::string&name, const Variant&value) {
             e.setAttribute(TXmlName(name), value);
           }}) {
    IXMLDOMElementPtr element = CreateXmlDocument()->createElement("e");
    for (const Case& c : std::initializer_list<Case>{
             {"string", Variant("Бюджет"), "Бюджет"},
             {"integer", Variant(42), "42"},
             {"15 digits", Variant(int64_t{999999999999999}), "999999999999999"},
             {"16 characters", Variant(int64_t{-999999999999999}), "-999999999999999"},
             {"negative 64-bit", Variant(int64_t{-9007199254740993}), "-9007199254740993"},
             {"64-bit extreme", Variant(std::numeric_limits<int64_t>::min()),
              "-9223372036854775808"},
             {"true", Variant(true), "True"},
             {"false", Variant(false), "False"},
             {"unassigned", Variant(), ""},
         }) {
      SCOPED_TRACE(c.name);
      set(*element, "v", c.value);
      EXPECT_EQ(element->getAttribute("v"), Variant(c.want));
    }
    EXPECT_THROW(set(*element, "v", Variant::Null()), EXmlError);
    EXPECT_THROW(set(*element, "v", Variant::Array({Variant(1)})), EXmlError);
    EXPECT_THROW(set(*element, "1v", Variant("x")), EXmlError);
    EXPECT_THROW(set(*element, "v", Variant("\x01")), EXmlError);
    EXPECT_EQ(element->getAttribute("v"), Variant(""));
  }
}

// Rows appended in place are the elements createElement and appendChild give, after any child
// the parent had, and read back by index; a checked name that is not a name is refused where it
// is used.
TEST(XmlTree, AppendsAndReadsChildrenWithoutHandles) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr rows = document->createElement("rows");
  rows->appendChild(document->createElement("head"));
  const TXmlName row("row"), id("ID"), name("NAME");
  for (int i = 1; i <= 6; ++i) {  // beyond the room given, which is only room
    IXMLDOMElement& added = rows->appendNewElement(row, 1);
    added.setAttribute(id, Variant(i));
    if (i % 2) added.setAttribute(name, Variant("№ " + std::to_string(i) + " & <"));
  }
  EXPECT_EQ(rows->xml(),
            "<rows><head/><row ID=\"1\" NAME=\"№ 1 &amp; &lt;\"/><row ID=\"2\"/>"
            "<row ID=\"3\" NAME=\"№ 3 &amp; &lt;\"/><row ID=\"4\"/>"
            "<row ID=\"5\" NAME=\"№ 5 &amp; &lt;\"/><row ID=\"6\"/></rows>");
  EXPECT_EQ(AsElement(rows->lastChild())->getAttribute("ID"), Variant("6"));
  EXPECT_EQ(rows->lastChild()->parentNode(), rows);
  EXPECT_THROW(rows->appendNewElement(TXmlName("1row"), 0), EXmlError);
  EXPECT_THROW(rows->appendNewElement(row, 0).setAttribute(TXmlName("a b"), Variant(1)), EXmlError);
  ASSERT_EQ(rows->childCount(), 8u);
  EXPECT_EQ(rows->childAt(0).nodeName(), "head");
  EXPECT_EQ(rows->childAt(7).xml(), "<row/>");
  EXPECT_THROW(rows->childAt(8), EXmlError);
}

// Attributes set many at once end as setAttribute of each in turn leaves them: on a fresh row,
// with a name given twice, on an element that has one already or whose attributes() was read,
// and where a name or a value is refused part way.
TEST(XmlAttributes, SetManyAtOnceIsSetAttributeOfEach) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::optional<Variant>> values;  // nullopt: none set
    std::function<void(IXMLDOMElement&)> before;
  };
  const auto none = [](IXMLDOMElement&) {};
  for (const Case& c : std::initializer_list<Case>{
           {"fresh row",
            {"ID", "NAME", "NOTE", "SUMMA"},
            {Variant(7), Variant("сумма & <итог>"), std::nullopt, Variant(true)},
            none},
           {"a name twice", {"A", "B", "A"}, {Variant(1), Variant(2), Variant(3)}, none},
           {"an attribute already there",
            {"A", "B"},
            {Variant(1), Variant(2)},
            [](IXMLDOMElement& e) { e.setAttribute("B", Variant("old")); }},
           {"attributes read before",
            {"A"},
            {Variant("long enough to be held apart")},
            [](IXMLDOMElement& e) { EXPECT_TRUE(e.attributes().empty()); }},
           {"a name refused", {"A", "a b", "C"}, {Variant(1), Variant(2), Variant(3)}, none},
           {"a value refused", {"A", "B", "C"}, {Variant(1), Variant("\x01"), Variant(3)}, none},
       }) {
    SCOPED_TRACE(c.name);
    IXMLDOMElementPtr rows = CreateXmlDocument()->createElement("rows");
    const TXmlAttributeNames names(c.names);
    const auto valueAt = [&](size_t i) { return c.values[i] ? &*c.values[i] : nullptr; };
    IXMLDOMElement& many = rows->appendNewElement(TXmlName("row"), c.names.size());
    IXMLDOMElement& each = rows->appendNewElement(TXmlName("row"), c.names.size());
    c.before(many);
    c.before(each);
    bool manyRefused = false, eachRefused = false;
    try {
      many.setAttributes(names, valueAt);
    } catch (const EXmlError&) {
      manyRefused = true;
    }
    try {
      for (size_t i = 0; i < c.names.size(); ++i)
        if (const Variant* value = valueAt(i)) each.setAttribute(c.names[i], *value);
    } catch (const EXmlError&) {
      eachRefused = true;
    }
    EXPECT_EQ(manyRefused, eachRefused);
    EXPECT_EQ(many.xml(), each.xml());
    ASSERT_EQ(many.attributes().size(), each.attributes().size());
    for (size_t i = 0; i < each.attributes().size(); ++i)
      EXPECT_EQ(many.attributes()[i].value, each.attributes()[i].value);
  }
}

// A value set as an attribute is checked and searched for escapes in one pass. It is refused as
// text is (the check of createTextNode), or written with & < > " TAB LF CR as references. Each
// character that is escaped or refused stands at the edges of the blocks of sixteen bytes the
// pass reads, among two-byte letters that cross those edges too.
TEST(XmlAttributes, ValuesCheckedInOnePassAreRefusedOrEscapedAsEachAlone) {
  // What follows the "where: " of an error.
  const auto reason = [](const EXmlError& e) { return e.Message().substr(e.Message().find(": ")); };
  const auto written = [&](const std::string& value) {
    try {
      IXMLDOMElementPtr element = CreateXmlDocument()->createElement("e");
      element->setAttribute("v", Variant(value));
      return element->xml();
    } catch (const EXmlError& e) {
      return "refused" + reason(e);
    }
  };
  const auto expected = [&](const std::string& value) {
    try {
      CreateXmlDocument()->createTextNode(value);
    } catch (const EXmlError& e) {
      return "refused" + reason(e);
    }
    std::string escaped;
    for (const char c : value) {
      const char* const references[] = {"&amp;", "&lt;",  "&gt;", "&quot;",
                                        "&#9;",  "&#10;", "&#13;"};
      const size_t special = std::string_view("&<>\"\t\n\r").find(c);
      escaped += special == std::string_view::npos ? std::string(1, c) : references[special];
    }
    return "<e v=\"" + escaped + "\"/>";
  };
  const std::vector<std::string> pieces = {
      "", "&", "<", ">", "\"", "'", "\t", "\n", "\r", "\x01", "\x7F", "\xC3", "\x80", "\xC0\x80",
      "\xC1\xBF", "\xE2\x80\x94", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xF0\x9F\x98\x80",
      // a character escaped beside one refused
      "&\x01", "\x0B<", "\"\x08\x0C\x0E", "&\xC3", ">\xEF\xBF\xBE", "\t&\r\n"};
  std::string letters;
  while (letters.size() < 64) letters += "жx";
  for (size_t length : {0, 1, 14, 15, 16, 17, 30, 31, 32, 33, 47, 48, 63}) {
    for (const std::string& piece : pieces) {
      for (size_t at : {size_t{0}, size_t{1}, size_t{14}, size_t{15}, size_t{16}, length}) {
        if (at > length) continue;
        const std::string value = letters.substr(0, at) + piece + letters.substr(0, length - at);
        SCOPED_TRACE(testing::PrintToString(value));
        EXPECT_EQ(written(value), expected(value));
      }
    }
  }
}

// Names and values of every short length keep every byte, set, read and written.
TEST(XmlAttributes, TextsOfEveryShortLengthKeepEveryByte) {
  IXMLDOMElementPtr element = CreateXmlDocument()->createElement("e");
  std::string want = "<e";
  for (size_t length = 1; length <= 40; ++length) {
    std::string name, value;
    for (size_t i = 0; i < length; ++i) {
      name += static_cast<char>('a' + i % 26);
      value += static_cast<char>('A' + (i * 7) % 26);
    }
    element->setAttribute(name, Variant(value));
    EXPECT_EQ(element->getAttribute(name), Variant(value)) << length;
    want += " " + name + "=\"" + value + "\"";
  }
  element->setAttribute("empty", Variant(""));
  EXPECT_EQ(element->xml(), want + " empty=\"\"/>");
}

// xml() sizes its text from what each element's attributes add, kept as they change: a long
// value overwritten or removed, on a built or a loaded element or on the copy of one, leaves no
// room for itself behind.
TEST(XmlAttributes, TextIsSizedByTheAttributesLeft) {
  const std::string longValue(3'000, 'v');
  // Beside the long value, short ones: a text longer than the least room a text grows by, and
  // none that the writer makes room for as for escapes.
  std::string keptAttributes;
  for (int i = 0; i < 100; ++i) keptAttributes += " k" + std::to_string(i) + "=\"1\"";
  const auto built = [&] {
    IXMLDOMElementPtr e = CreateXmlDocument()->createElement("e");
    for (int i = 0; i < 100; ++i) e->setAttribute("k" + std::to_string(i), Variant("1"));
    e->setAttribute("a", Variant(longValue));
    return e;
  };
  const auto loaded = [&] {
    return LoadXmlElement("<e" + keptAttributes + " a=\"" + longValue + "\"/>", "test");
  };
  const auto sized = [](const IXMLDOMElementPtr& element) {
    const std::string xml = element->xml();
    EXPECT_LT(xml.capacity(), 2 * xml.size());
  };
  const std::function<void(IXMLDOMElement&)> overwrite = [](IXMLDOMElement& e) {
    e.setAttribute("a", Variant("x"));
  };
  const std::function<void(IXMLDOMElement&)> remove = [](IXMLDOMElement& e) {
    e.removeAttribute("a");
  };
  for (const auto& [source, make] :
       {std::pair{"built", std::function<IXMLDOMElementPtr()>(built)}, {"loaded", loaded}}) {
    for (const auto& [change, apply] : {std::pair{"overwritten", overwrite}, {"removed", remove}}) {
      SCOPED_TRACE(std::string(source) + ", " + change);
      IXMLDOMElementPtr element = make();
      apply(*element);
      sized(element);
    }
  }
  SCOPED_TRACE("a copy of one overwritten");
  IXMLDOMElementPtr parent = CreateXmlDocument()->createElement("p");
  IXMLDOMElementPtr child = built();
  parent->appendChild(child);
  overwrite(*child);
  sized(AsElement(parent->cloneNode(true)));
}

// A tree built in code keeps its size through every change, so that xml() sizes its text without
// a walk: after each change below, the document, its rows and a node deep inside are sized as
// the same trees loaded from their text, which are counted node by node (enough rows that the
// room over the size covers what the writer asks for at the end). A size kept wrong would
// reserve too little or, taken below zero, far too much.
TEST(XmlTree, TextOfAChangedTreeIsSizedAsItsLoadedCopy) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr root = document->createElement("root");
  document->appendChild(root);
  IXMLDOMElementPtr rows = document->createElement("rows");
  root->appendChild(rows);
  IXMLDOMElementPtr deep = rows;
  IXMLDOMElementPtr copy;
  const std::string longText(40, 'x');
  const TXmlAttributeNames names({"ID", "NAME", "NOTE"});
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"rows",
       [&] {
         for (int i = 0; i < 200; ++i) {
           IXMLDOMElement& row = rows->appendNewElement(TXmlName("row"), 3);
           const Variant values[] = {Variant(i), Variant(longText), Variant("n")};
           row.setAttributes(names,
                             [&](size_t a) { return i % 3 == 1 && a == 2 ? nullptr : &values[a]; });
         }
       }},
      {"attributes overwritten and removed",
       [&] {
         AsElement(rows->firstChild())->setAttribute("NAME", Variant("short"));
         AsElement(rows->lastChild())->setAttribute("NOTE", Variant(longText + longText));
         AsElement(rows->childNodes()->item(3))->removeAttribute("NAME");
         rows->setAttribute("count", Variant(200));
       }},
      {"text, CDATA, comment and instruction",
       [&] {
         root->appendChild(document->createTextNode("some text"));
         root->insertBefore(document->createCDATASection(longText), rows);
         rows->appendChild(document->createComment("a note"));
         rows->appendChild(document->createProcessingInstruction("pi", "data"));
       }},
      {"character data changed",
       [&] {
         root->lastChild()->setText(longText);
         rows->lastChild()->setNodeValue(Variant("other data"));
       }},
      {"moved, replaced and removed",
       [&] {
         rows->insertBefore(rows->lastChild(), rows->firstChild());
         root->appendChild(rows->childNodes()->item(5));
         rows->replaceChild(document->createElement("in"), rows->childNodes()->item(2));
         rows->removeChild(rows->childNodes()->item(7));
         root->removeChild(root->lastChild());
       }},
      {"a built subtree appended, then copied",
       [&] {
         IXMLDOMElementPtr detached = document->createElement("detached");
         detached->appendChild(document->createElement("inner"))->setText(longText);
         detached->setAttribute("a", Variant(longText));
         rows->appendChild(detached);
         copy = AsElement(root->appendChild(rows->cloneNode(true)));
       }},
      {"a loaded subtree moved in, then out",
       [&] {
         IXMLDOMElementPtr loaded = LoadXmlElement("<l a='1'><m>text</m></l>", "test");
         rows->appendChild(loaded);
         AsElement(loaded->firstChild())->setAttribute("b", Variant(longText));
         IXMLDOMNodePtr moved = loaded->firstChild();
         root->appendChild(moved);
         rows->removeChild(loaded);
       }},
      {"an element's text set",
       [&] {
         AsElement(rows->childNodes()->item(1))->setText(longText);
         copy->setText("");
         deep = copy;
       }},
      {"a chain taller than the sizes are carried",
       [&] {
         for (int i = 0; i < 40; ++i)
           deep = AsElement(deep->appendChild(document->createElement("d")));
         deep->setAttribute("at", Variant("bottom"));
         deep->appendChild(document->createTextNode(longText));
       }},
  };
  const auto sizedAsLoaded = [](const IXMLDOMNodePtr& node) {
    const std::string xml = node->xml();
    const IXMLDOMNodePtr loaded = node->nodeType() == NODE_DOCUMENT
                                      ? IXMLDOMNodePtr(LoadXmlDocument(xml, "test"))
                                      : IXMLDOMNodePtr(LoadXmlElement(xml, "test"));
    EXPECT_EQ(xml.capacity(), loaded->xml().capacity());
  };
  for (const auto& [change, apply] : changes) {
    SCOPED_TRACE(change);
    apply();
    sizedAsLoaded(document);
    sizedAsLoaded(rows);
    sizedAsLoaded(deep);
  }
  SCOPED_TRACE("loaded again, and sized as its copy, whose elements are not from text");
  document->loadXML(document->xml());
  document->documentElement()->appendChild(document->createElement("after"));
  EXPECT_EQ(document->xml().capacity(), document->cloneNode(true)->xml().capacity());
}

TEST(XmlAttributes, KeepInsertionOrderWhenOverwritten) {
  IXMLDOMElementPtr element = LoadXmlElement("<e c=\"1\" a=\"2\"/>", "test");
  element->setAttribute("b", Variant("3"));
  element->setAttribute("c", Variant("4"));
  element->removeAttribute("a");
  element->removeAttribute("absent");
  EXPECT_EQ(element->xml(), "<e c=\"4\" b=\"3\"/>");
  ASSERT_EQ(element->attributes().size(), 2u);
  EXPECT_EQ(element->attributes()[1].name, "b");
}

// Long values of elements built in code are held by their document's memory: overwritten,
// removed, copied by a clone, moved with their element to another document or freed with it,
// each stays intact until it goes and is given back once (the sanitizer build checks).
TEST(XmlAttributes, LongValuesOfBuiltElementsSurviveEveryChange) {
  const std::string first(20, 'a'), second(300, 'b'), third(40, 'c');
  IXMLDOMDocumentPtr source = CreateXmlDocument();
  IXMLDOMElementPtr element = source->createElement("e");
  element->setAttribute("x", Variant(first));
  element->setAttribute("y", Variant(first));
  element->setAttribute("x", Variant(second));
  element->setAttribute("z", Variant(third));
  element->removeAttribute("y");
  const std::string want = "<e x=\"" + second + "\" z=\"" + third + "\"/>";
  EXPECT_EQ(element->xml(), want);
  IXMLDOMNodePtr clone = element->cloneNode(false);
  IXMLDOMDocumentPtr target = LoadXmlDocument("<t/>", "test");
  target->documentElement()->appendChild(element);
  source.reset();
  element->setAttribute("z", Variant(first));
  EXPECT_EQ(clone->xml(), want);
  EXPECT_EQ(target->xml(), "<t><e x=\"" + second + "\" z=\"" + first + "\"/></t>");
}

// The views read what getAttribute reads, of loaded text (references decoded) and of text set
// in code (short and long), read again after each change.
TEST(XmlAttributes, ViewsReadTheCurrentAttributes) {
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  IXMLDOMElementPtr element =
      LoadXmlElement("<e name=\"Бюджет района\" empty=\"\" q=\"a &amp; b\" code=\"1\"/>", "test");
  struct Case {
    const char* name;
    std::function<void()> change;
    TPairs want;          // in document order
    const char* removed;  // an attribute the element no longer has
  };
  for (const Case& c : std::initializer_list<Case>{
           {"as loaded",
            [] {},
            {{"name", "Бюджет района"}, {"empty", ""}, {"q", "a & b"}, {"code", "1"}},
            "NAME"},
           {"overwritten in place",
            [&] { element->setAttribute("code", Variant("код подразделения 0001")); },
            {{"name", "Бюджет района"},
             {"empty", ""},
             {"q", "a & b"},
             {"code", "код подразделения 0001"}},
            "Code"},
           {"added",
            [&] { element->setAttribute("n", Variant(7)); },
            {{"name", "Бюджет района"},
             {"empty", ""},
             {"q", "a & b"},
             {"code", "код подразделения 0001"},
             {"n", "7"}},
            "absent"},
           {"removed",
            [&] { element->removeAttribute("name"); },
            {{"empty", ""}, {"q", "a & b"}, {"code", "код подразделения 0001"}, {"n", "7"}},
            "name"},
       }) {
    SCOPED_TRACE(c.name);
    c.change();
    TPairs walked;
    for (size_t i = 0; i < element->attributeCount(); ++i) {
      const TXmlAttributeView attribute = element->attributeAt(i);
      walked.emplace_back(attribute.name, attribute.value);
    }
    EXPECT_EQ(walked, c.want);
    for (const auto& [name, value] : c.want) {
      const std::optional<std::string_view> view = element->attributeView(name);
      ASSERT_TRUE(view.has_value()) << name;
      EXPECT_EQ(*view, value);
      EXPECT_EQ(element->getAttribute(name), Variant(value));
    }
    EXPECT_FALSE(element->attributeView(c.removed).has_value());
  }
  EXPECT_THROW(element->attributeAt(element->attributeCount()), EXmlError);
}

TEST(XmlTree, InsertReplaceRemoveKeepSiblingsInOrder) {
  IXMLDOMDocumentPtr document = LoadXmlDocument("<r><a/><b/><c/></r>", "test");
  IXMLDOMElementPtr root = document->documentElement();
  IXMLDOMNodePtr a = root->firstChild(), b = a->nextSibling(), c = root->lastChild();

  root->insertBefore(c, a);
  EXPECT_EQ(root->xml(), "<r><c/><a/><b/></r>");
  root->insertBefore(c, b);  // a move to a later place within the same parent
  EXPECT_EQ(root->xml(), "<r><a/><c/><b/></r>");
  EXPECT_EQ(root->replaceChild(document->createElement("x"), a), a);
  EXPECT_EQ(a->parentNode(), nullptr);
  EXPECT_EQ(root->xml(), "<r><x/><c/><b/></r>");
  root->replaceChild(b, c);  // replaced by a later sibling
  EXPECT_EQ(root->xml(), "<r><x/><b/></r>");
  EXPECT_EQ(root->removeChild(root->firstChild())->nodeName(), "x");
  root->appendChild(a);
  root->insertBefore(c, nullptr);
  EXPECT_EQ(root->xml(), "<r><b/><a/><c/></r>");
  EXPECT_EQ(c->previousSibling(), a);
  EXPECT_EQ(a->previousSibling(), b);
  EXPECT_EQ(b->previousSibling(), nullptr);
  EXPECT_EQ(c->nextSibling(), nullptr);
  EXPECT_EQ(c->parentNode(), root);
  EXPECT_EQ(root->parentNode(), document);
}

TEST(XmlTree, RefusesImpossibleOperations) {
  IXMLDOMDocumentPtr document = LoadXmlDocument("<r><a><b/></a></r>", "test");
  IXMLDOMElementPtr root = document->documentElement();
  IXMLDOMNodePtr a = root->firstChild(), b = a->firstChild();
  IXMLDOMNodePtr text = document->createTextNode("t");
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"into own descendant", [&] { b->appendChild(a); }, "its own descendant"},
           {"into itself", [&] { a->appendChild(a); }, "its own descendant"},
           {"a document as a child", [&] { a->appendChild(CreateXmlDocument()); },
            "a document cannot be a child"},
           {"null child", [&] { a->appendChild(nullptr); }, "null"},
           {"second root", [&] { document->appendChild(document->createElement("s")); },
            "already has the root element <r>"},
           {"text in the document", [&] { document->appendChild(text); }, "outside the root"},
           {"child of a text node", [&] { text->appendChild(document->createElement("x")); },
            "cannot have children"},
           {"remove a non-child", [&] { root->removeChild(b); }, "<b> is not a child of <r>"},
           {"insert before a non-child", [&] { root->insertBefore(text, b); }, "not a child"},
           {"replace a non-child", [&] { a->replaceChild(text, root); }, "not a child"},
           {"element name empty", [&] { document->createElement(""); }, "not a valid XML name"},
           {"element name digit", [&] { document->createElement("1a"); }, "'1a'"},
           {"element name blank", [&] { document->createElement("a b"); }, "'a b'"},
           {"comment with --", [&] { document->createComment("a--b"); }, "\"--\""},
           {"comment ending in -", [&] { document->createComment("a-"); }, "end with '-'"},
           {"PI target xml", [&] { document->createProcessingInstruction("XML", ""); }, "xml"},
           {"PI data with ?>", [&] { document->createProcessingInstruction("p", "?>"); }, "?>"},
           {"invalid UTF-8 text", [&] { document->createTextNode("\xC3"); }, "UTF-8"},
           {"text of a document", [&] { document->setText("x"); }, "document"},
           {"node value of an element", [&] { root->setNodeValue(Variant("x")); }, "no node value"},
       }) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const EXmlError& error) {
      EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
    }
  }
  EXPECT_EQ(document->xml(), "<r><a><b/></a></r>");
}

TEST(XmlTree, ReplacesTheRootElementOfADocument) {
  IXMLDOMDocumentPtr document = LoadXmlDocument("<!--c--><old/>", "test");
  IXMLDOMElementPtr fresh = document->createElement("new");
  document->replaceChild(fresh, document->documentElement());
  document->insertBefore(fresh, document->firstChild());
  EXPECT_EQ(document->xml(), "<new/><!--c-->");
  EXPECT_EQ(document->documentElement(), fresh);
}

TEST(XmlTree, ElementsByTagNameAreDescendantsInDocumentOrder) {
  IXMLDOMDocumentPtr document = LoadXmlDocument(
      "<a i=\"0\"><a i=\"1\"><a i=\"2\"/></a><b><a i=\"3\"/></b><a i=\"4\"/></a>", "test");
  IXMLDOMElementPtr root = document->documentElement();
  IXMLDOMNodeListPtr found = root->getElementsByTagName("a");
  std::vector<std::string> ids;
  for (int i = 0; i < found->length(); ++i)
    ids.push_back(VarToStr(AsElement(found->item(i))->getAttribute("i")));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(document->getElementsByTagName("a")->length(), 5);
  EXPECT_EQ(Names(root->getElementsByTagName("*")),
            (std::vector<std::string>{"a", "a", "b", "a", "a"}));
  EXPECT_EQ(root->getElementsByTagName("A")->length(), 0);
  EXPECT_EQ(found->item(4), nullptr);
  EXPECT_EQ(found->item(-1), nullptr);

  // The search is a snapshot; child lists are live.
  IXMLDOMNodeListPtr children = root->childNodes();
  root->appendChild(document->createElement("a"));
  EXPECT_EQ(found->length(), 4);
  EXPECT_EQ(children->length(), 4);
  EXPECT_EQ(children->item(3)->nodeName(), "a");
}

TEST(XmlTree, TextConcatenatesTextAndCDataAndSetTextReplacesChildren) {
  IXMLDOMElementPtr root =
      LoadXmlElement("<r>a<!--no--><b>b<![CDATA[&c]]></b><?p no?>d</r>", "test");
  EXPECT_EQ(root->text(), "ab&cd");
  EXPECT_TRUE(root->nodeValue().IsNull());
  IXMLDOMNodePtr b = root->getElementsByTagName("b")->item(0);
  root->setText("x < y");
  EXPECT_EQ(root->xml(), "<r>x &lt; y</r>");
  EXPECT_EQ(b->parentNode(), nullptr);
  root->setText("");
  EXPECT_FALSE(root->hasChildNodes());

  IXMLDOMNodePtr comment = root->ownerDocument()->createComment("c");
  comment->setNodeValue(Variant(7));
  EXPECT_EQ(comment->xml(), "<!--7-->");
}

TEST(XmlClone, ShallowCopiesAttributesDeepCopiesSubtree) {
  IXMLDOMDocumentPtr document =
      LoadXmlDocument("<r><e k=\"1\" m=\"2\">t<c><![CDATA[d]]></c><!--n--></e></r>", "test");
  IXMLDOMNodePtr original = document->documentElement()->firstChild();

  IXMLDOMNodePtr shallow = original->cloneNode(false);
  EXPECT_EQ(shallow->xml(), "<e k=\"1\" m=\"2\"/>");
  IXMLDOMNodePtr deep = original->cloneNode(true);
  EXPECT_EQ(deep->xml(), original->xml());
  EXPECT_EQ(deep->parentNode(), nullptr);
  EXPECT_EQ(deep->ownerDocument(), document);

  AsElement(deep)->setAttribute("k", Variant("9"));
  deep->firstChild()->setText("changed");
  EXPECT_EQ(original->xml(), "<e k=\"1\" m=\"2\">t<c><![CDATA[d]]></c><!--n--></e>");

  IXMLDOMNodePtr copy = document->cloneNode(true);
  EXPECT_NE(copy, document);
  EXPECT_EQ(copy->xml(), document->xml());
  EXPECT_EQ(copy->firstChild()->ownerDocument(), copy);
  EXPECT_FALSE(document->cloneNode(false)->hasChildNodes());
}

// Moving a subtree to another document re-homes every node of it, also those held elsewhere.
TEST(XmlLifetime, MoveBetweenDocumentsUpdatesOwnerOfTheSubtree) {
  IXMLDOMDocumentPtr source = LoadXmlDocument("<r><m><n><leaf/></n></m></r>", "test");
  IXMLDOMNodePtr moved = source->documentElement()->firstChild();
  IXMLDOMNodePtr leaf = source->getElementsByTagName("leaf")->item(0);
  IXMLDOMDocumentPtr target = CreateXmlDocument();
  target->appendChild(target->createElement("t"))->appendChild(moved);

  EXPECT_EQ(moved->ownerDocument(), target);
  EXPECT_EQ(leaf->ownerDocument(), target);
  EXPECT_EQ(source->xml(), "<r/>");
  EXPECT_EQ(target->xml(), "<t><m><n><leaf/></n></m></t>");

  // Back again, by a node created in the target.
  IXMLDOMElementPtr created = target->createElement("c");
  source->documentElement()->appendChild(created);
  EXPECT_EQ(created->ownerDocument(), source);
  EXPECT_EQ(target->createElement("x")->ownerDocument(), target);
}

TEST(XmlLifetime, AnyNodeHandleKeepsItsDocumentAliveAndNothingLeaks) {
  std::weak_ptr<IXMLDOMDocument> watched;
  IXMLDOMNodePtr leaf;
  {
    IXMLDOMDocumentPtr document = LoadXmlDocument("<r><a><leaf/></a></r>", "test");
    watched = document;
    leaf = document->getElementsByTagName("leaf")->item(0);
  }
  ASSERT_FALSE(watched.expired());
  EXPECT_EQ(leaf->ownerDocument()->documentElement()->nodeName(), "r");
  EXPECT_EQ(leaf->parentNode()->parentNode()->nodeName(), "r");
  leaf.reset();
  EXPECT_TRUE(watched.expired());

  // A detached node keeps its document; the element from LoadXmlElement keeps its own.
  std::weak_ptr<IXMLDOMDocument> second;
  IXMLDOMElementPtr detached;
  {
    IXMLDOMElementPtr root = LoadXmlElement("<r/>", "test");
    second = root->ownerDocument();
    detached = root->ownerDocument()->createElement("d");
  }
  ASSERT_FALSE(second.expired());
  EXPECT_EQ(detached->ownerDocument()->documentElement()->nodeName(), "r");
  detached.reset();
  EXPECT_TRUE(second.expired());
}

TEST(XmlLifetime, MovedNodesHoldTheirNewDocumentOnly) {
  std::weak_ptr<IXMLDOMDocument> source, target;
  IXMLDOMNodePtr leaf;
  {
    IXMLDOMDocumentPtr a = LoadXmlDocument("<r><m><leaf/></m></r>", "a");
    IXMLDOMDocumentPtr b = LoadXmlDocument("<t/>", "b");
    source = a, target = b;
    leaf = a->getElementsByTagName("leaf")->item(0);
    b->documentElement()->appendChild(a->documentElement()->firstChild());
  }
  EXPECT_TRUE(source.expired());
  ASSERT_FALSE(target.expired());
  EXPECT_EQ(leaf->ownerDocument()->xml(), "<t><m><leaf/></m></t>");
  leaf.reset();
  EXPECT_TRUE(target.expired());
}

TEST(XmlLifetime, RemovedSubtreeOutlivesItsParentAndDocument) {
  IXMLDOMNodePtr inner;
  {
    IXMLDOMDocumentPtr document = LoadXmlDocument("<r><a><b>x</b></a></r>", "test");
    IXMLDOMNodePtr a =
        document->documentElement()->removeChild(document->documentElement()->firstChild());
    inner = a->firstChild();
  }
  // <a> was freed with nothing holding it; <b> stays, detached, with its text and document.
  EXPECT_EQ(inner->parentNode(), nullptr);
  EXPECT_EQ(inner->xml(), "<b>x</b>");
  EXPECT_EQ(inner->ownerDocument()->xml(), "<r/>");
}

// The detached subtree alone keeps its loaded document (and that load's text); once moved, it
// holds the target only, and handles made again later still name the same nodes.
TEST(XmlLifetime, DetachedLoadedSubtreeMovesAfterItsDocumentIsDropped) {
  std::weak_ptr<IXMLDOMDocument> source;
  IXMLDOMNodePtr detached;
  {
    IXMLDOMDocumentPtr document = LoadXmlDocument("<r><a x='1'><b>t &amp; u</b></a></r>", "test");
    source = document;
    detached = document->documentElement()->removeChild(document->documentElement()->firstChild());
  }
  ASSERT_FALSE(source.expired());
  IXMLDOMDocumentPtr target = LoadXmlDocument("<t/>", "test");
  target->documentElement()->appendChild(detached);
  EXPECT_TRUE(source.expired());
  const IXMLDOMNodePtr inner = detached->firstChild();
  detached.reset();
  EXPECT_EQ(inner->parentNode(), target->documentElement()->firstChild());
  EXPECT_EQ(target->xml(), "<t><a x=\"1\"><b>t &amp; u</b></a></t>");
}

// Loaded nodes view the text of their load; they keep it through later loads of the document.
TEST(XmlLifetime, NodesOfAnEarlierLoadKeepTheirText) {
  IXMLDOMDocumentPtr document = LoadXmlDocument("<r><a x='1'>text &amp; more<!--c--></a></r>", "t");
  IXMLDOMElementPtr a = AsElement(document->documentElement()->firstChild());
  IXMLDOMNodePtr clone = a->cloneNode(true);
  ASSERT_TRUE(document->loadXML("<s/>"));
  ASSERT_TRUE(document->loadXML("<t/>"));
  const std::string want = "<a x=\"1\">text &amp; more<!--c--></a>";
  EXPECT_EQ(a->xml(), want);
  EXPECT_EQ(clone->xml(), want);
  a->setAttribute("y", Variant("2"));
  document->documentElement()->appendChild(a);
  EXPECT_EQ(document->xml(), "<t><a x=\"1\" y=\"2\">text &amp; more<!--c--></a></t>");
}

// A loaded tree changed in code holds memory of its own (texts, nodes built in code) even when
// no handle is left on it: reloading or dropping the document frees exactly that (the sanitizer
// build checks for leaks and uses after free), and a new load starts untouched again.
TEST(XmlLifetime, LoadedTreeChangedInCodeIsFreedWithWhatItHolds) {
  const std::string wide(40, 'w');
  const std::vector<std::pair<std::string, std::function<void(IXMLDOMDocument&)>>> changes = {
      {"<r a=\"1\" v=\"" + wide + "\"><e>t</e></r>",
       [&](IXMLDOMDocument& d) { d.documentElement()->setAttribute("v", Variant(wide)); }},
      {"<r a=\"1\"><e>t</e><" + wide + "/></r>",
       [&](IXMLDOMDocument& d) { d.documentElement()->appendChild(d.createElement(wide)); }},
      {"<r a=\"1\"><e>t</e><n k=\"" + wide + "\"/></r>",
       [&](IXMLDOMDocument& d) {
         d.documentElement()->appendNewElement(TXmlName("n"), 1).setAttribute("k", Variant(wide));
       }},
      {"<r a=\"1\"><e>" + wide + "</e></r>",
       [&](IXMLDOMDocument& d) { d.documentElement()->firstChild()->firstChild()->setText(wide); }},
      {"<r a=\"1\"><e>t</e></r>",
       [](IXMLDOMDocument& d) { EXPECT_EQ(d.documentElement()->attributes().size(), 1U); }},
      {"<r a=\"1\"/>",
       [](IXMLDOMDocument& d) {
         IXMLDOMElementPtr root = d.documentElement();
         root->removeChild(root->firstChild());
       }},
  };
  for (const auto& [want, change] : changes) {
    IXMLDOMDocumentPtr document = LoadXmlDocument("<r a='1'><e>t</e></r>", "test");
    change(*document);
    EXPECT_EQ(document->xml(), want);
    ASSERT_TRUE(document->loadXML("<s a='2'><e>u</e></s>"));
    EXPECT_EQ(document->xml(), "<s a=\"2\"><e>u</e></s>");
    change(*document);  // on the new load, which the document then drops
  }
}

}  // namespace
