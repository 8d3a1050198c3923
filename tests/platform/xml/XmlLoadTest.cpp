// Loading and serialising documents: round trips, whitespace, escaping, parse errors.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/xml/XmlDom.h"

namespace {

TEST(XmlLoad, RoundTripsThroughXml) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"quotes normalised", "<a x='1' y=\"2\"/>", R"(<a x="1" y="2"/>)"},
           {"empty element", "<a></a>", "<a/>"},
           {"escaping",
            R"(<a t="&lt;&amp;&gt;&quot;&apos;">1 &lt; 2 &amp;&amp; 3 &gt; 0 "q" 'a'</a>)",
            R"(<a t="&lt;&amp;&gt;&quot;'">1 &lt; 2 &amp;&amp; 3 &gt; 0 "q" 'a'</a>)"},
           {"kept characters before escaped ones in one stretch",
            "<a v='\"q\" и ещё &lt;r&gt;'>\"q\"\t'r' и ещё &amp; &lt;s&gt;</a>",
            "<a v=\"&quot;q&quot; и ещё &lt;r&gt;\">\"q\"\t'r' и ещё &amp; &lt;s&gt;</a>"},
           {"character references", "<a v=\"&#1055;\">&#x440;&#1080;</a>", "<a v=\"П\">ри</a>"},
           {"attribute controls kept as references", "<a v=\"1&#10;2&#9;3&#13;\"/>",
            "<a v=\"1&#10;2&#9;3&#13;\"/>"},
           {"raw attribute newline normalised", "<a v=\"1\n2\tx\"/>", "<a v=\"1 2 x\"/>"},
           {"CRLF in text", "<a>1\r\n2\r3</a>", "<a>1\n2\n3</a>"},
           {"CDATA verbatim", "<a><![CDATA[<x> & ]] y]]></a>", "<a><![CDATA[<x> & ]] y]]></a>"},
           {"declaration dropped, PI and comments kept",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?pi data?>\n<!--top-->\n"
            "<a><!-- c --><?go now?></a>",
            "<?pi data?><!--top--><a><!-- c --><?go now?></a>"},
           {"Cyrillic", "<отчёт имя=\"Исполнение бюджета\">Организации</отчёт>",
            "<отчёт имя=\"Исполнение бюджета\">Организации</отчёт>"},
           {"whitespace-only text dropped", "<a>\n  <b> </b>\n  <c>x y</c>\n</a>\n",
            "<a><b/><c>x y</c></a>"},
           {"whitespace around text kept", "<a> x <b/> y </a>", "<a> x <b/> y </a>"},
           {"whitespace given as references kept", "<a><b/>&#9;<c/>&#32;&#10;</a>",
            "<a><b/>&#9;<c/>&#32;&#10;</a>"},
           {"byte order mark skipped", "\xEF\xBB\xBF<a/>", "<a/>"},
           {"byte order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>",
            "<a/>"},
           {"full declaration, single quotes, blanks",
            "<?xml version = '1.1' encoding='UTF-8' standalone='no' ?><a/>", "<a/>"},
           {"PI targets that only start with xml", "<?xml-stylesheet href=\"s\"?><a><?xmlx?></a>",
            "<?xml-stylesheet href=\"s\"?><a><?xmlx?></a>"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadXmlDocument(c.text, "test")->xml(), c.want);
  }
}

// A document whose root r holds value as its attribute v, as the text of its child t and as the
// CDATA section of its child c.
IXMLDOMDocumentPtr DocumentHolding(const std::string& value) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr root = document->createElement("r");
  document->appendChild(root);
  root->setAttribute("v", value);
  root->appendChild(document->createElement("t"))->appendChild(document->createTextNode(value));
  root->appendChild(document->createElement("c"))->appendChild(document->createCDATASection(value));
  return document;
}

// Values built through the DOM come back unchanged after xml() and loading, whatever they hold.
TEST(XmlLoad, BuiltValuesSurviveSerialisation) {
  for (const std::string value : {"plain", "a\r\nb\rc\n", "\t<&>\"' ", " ", "\t\r\n", "x]]>y",
                                  "]]>]]>", "]]", "Бюджет ]]> €"}) {
    SCOPED_TRACE(value);
    IXMLDOMDocumentPtr document = DocumentHolding(value);

    IXMLDOMElementPtr loaded = LoadXmlElement(document->xml(), "test");
    EXPECT_EQ(loaded->getAttribute("v"), Variant(value));
    EXPECT_EQ(loaded->getElementsByTagName("t")->item(0)->text(), value);
    EXPECT_EQ(loaded->getElementsByTagName("c")->item(0)->text(), value);
  }
}

// Each character that is escaped, at every place in and around a word of eight bytes, among
// plain and Cyrillic text.
TEST(XmlSave, EscapesWhereverTheCharacterStands) {
  struct Case {
    char c;
    const char* inText;       // "" where text keeps it
    const char* inAttribute;  // "" where an attribute value keeps it
  };
  for (const Case& c : std::initializer_list<Case>{{'&', "&amp;", "&amp;"},
                                                   {'<', "&lt;", "&lt;"},
                                                   {'>', "&gt;", "&gt;"},
                                                   {'"', "", "&quot;"},
                                                   {'\r', "&#13;", "&#13;"},
                                                   {'\n', "", "&#10;"},
                                                   {'\t', "", "&#9;"}}) {
    for (const std::string filler : {"abcdefghijklmnopq", "бюджет района"}) {
      for (size_t at = 0; at <= filler.size(); ++at) {
        if (at < filler.size() && (filler[at] & 0xC0) == 0x80) continue;  // inside a letter
        const std::string before = filler.substr(0, at), after = filler.substr(at);
        SCOPED_TRACE(testing::Message() << int{c.c} << " after " << before);
        const std::string value = before + c.c + after;
        const auto escaped = [&](const char* reference) {
          return before + (*reference ? std::string(reference) : std::string(1, c.c)) + after;
        };
        IXMLDOMDocumentPtr document = DocumentHolding(value);
        const std::string xml = document->xml();
        EXPECT_EQ(xml.substr(0, xml.find("<c>")),
                  "<r v=\"" + escaped(c.inAttribute) + "\"><t>" + escaped(c.inText) + "</t>");
      }
    }
  }
}

// save() writes in chunks what xml() gives at once; values far longer than a chunk put escapes,
// section splits and whitespace across the chunks' edges.
TEST(XmlSave, WritesWhatXmlGives) {
  std::string mixed;
  while (mixed.size() < 300'000) mixed += "ab<&>\"\r\n\t]]>Бюджет ";
  const std::string spaceInside = std::string(9'000, 'x') + std::string(40'000, ' ') + "y";
  for (const std::string& value :
       {std::string("plain"), std::string(" \t\r\n"), std::string("x]]>y\r"), mixed, spaceInside,
        std::string(100'000, ' '), std::string(200'000, ']') + ">"}) {
    SCOPED_TRACE(value.substr(0, 20));
    IXMLDOMDocumentPtr document = DocumentHolding(value);
    document->insertBefore(document->createProcessingInstruction("pi", "d"),
                           document->firstChild());
    IXMLDOMElementPtr root = document->documentElement();
    root->appendChild(document->createComment("c"));
    root->appendChild(document->createElement("e"));

    std::ostringstream saved;
    document->save(saved);
    EXPECT_EQ(saved.str(), document->xml());
    std::ostringstream element;
    root->save(element);
    EXPECT_EQ(element.str(), root->xml());
  }
}

// A text of many steps of room, and one whose escapes outgrow the room made for it at first,
// keeps every byte where the steps meet: the whole is its pieces written one by one.
TEST(XmlSave, LargeTextIsItsPiecesInOrder) {
  for (const std::string& value : {std::string("Мероприятие 1"), std::string(40, '&')}) {
    SCOPED_TRACE(value);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    IXMLDOMElementPtr root = document->createElement("rows");
    std::string pieces = "<rows>";
    const TXmlName tag("row");
    for (int i = 0; i < 20'000; ++i) {
      IXMLDOMElement& row = root->appendNewElement(tag, 2);
      row.setAttribute("ID", Variant(std::int64_t{i}));
      row.setAttribute("NAME", Variant(value));
      pieces += row.xml();
    }
    EXPECT_EQ(root->xml(), pieces + "</rows>");
  }
}

TEST(XmlLoad, KeepsNodeKindsAndDropsDeclaration) {
  IXMLDOMDocumentPtr document =
      LoadXmlDocument("<?xml version=\"1.0\"?><!--c--><a>t<![CDATA[d]]><?p x?></a>", "test");
  ASSERT_EQ(document->childNodes()->length(), 2);
  EXPECT_EQ(document->firstChild()->nodeType(), NODE_COMMENT);
  IXMLDOMNodeListPtr children = document->documentElement()->childNodes();
  ASSERT_EQ(children->length(), 3);
  EXPECT_EQ(children->item(0)->nodeName(), "#text");
  EXPECT_EQ(children->item(1)->nodeName(), "#cdata-section");
  EXPECT_EQ(children->item(2)->nodeName(), "p");
  EXPECT_EQ(children->item(2)->nodeValue(), Variant("x"));
}

TEST(XmlLoad, ElementsKnowWhereTheyStood) {
  IXMLDOMDocumentPtr document = LoadXmlDocument("<r>\n  <a/><б/>\n<c\n/></r>", "test");
  std::vector<std::pair<int, int>> positions;
  IXMLDOMNodeListPtr all = document->getElementsByTagName("*");
  for (int i = 0; i < all->length(); ++i) {
    const TTextPosition at =
        std::dynamic_pointer_cast<IXMLDOMElement>(all->item(i))->sourcePosition();
    positions.emplace_back(at.Line, at.Column);
  }
  EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {2, 7}, {3, 1}}));
  // Line ends and references that loading rewrites do not move the later positions.
  document = LoadXmlDocument("<r v='1\r\n2'>\r\n<a x='&#x41F;&amp;'/><b/>\r\n</r>", "test");
  positions.clear();
  all = document->getElementsByTagName("*");
  for (int i = 0; i < all->length(); ++i) {
    const TTextPosition at =
        std::dynamic_pointer_cast<IXMLDOMElement>(all->item(i))->sourcePosition();
    positions.emplace_back(at.Line, at.Column);
  }
  EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {3, 22}}));
  const auto clone =
      std::dynamic_pointer_cast<IXMLDOMElement>(document->documentElement()->cloneNode(true));
  EXPECT_EQ(clone->sourcePosition().Line, 0);
  EXPECT_EQ(document->createElement("n")->sourcePosition().Line, 0);
}

TEST(XmlLoad, ReportsErrorsWithLineAndColumn) {
  struct Case {
    std::string text;
    int line;
    int linepos;
    std::string reason;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", 1, 1, "no root element"},
           {"<!-- only -->", 1, 14, "no root element"},
           {"<a>\n  <b>\n</a>", 3, 3, "mismatch"},
           {"<a>\n  <b>", 2, 5, ""},
           {"<a><1b/></a>", 1, 5, ""},
           {"<a/><b/>", 1, 6, "only one root element"},
           {"text<a/>", 1, 1, "outside the root element"},
           {"<a/>tail", 1, 5, "outside the root element"},
           {"<a x='1' x='2'/>", 1, 2, "'a' has the attribute 'x' twice"},
           {"<a>&foo;</a>", 1, 4, "undefined entity '&foo;'"},
           {"<a>\nпривет &x;</a>", 2, 8, "undefined entity '&x;'"},
           {"<a v='a &amp b'/>", 1, 9, "'&' does not start a reference"},
           {"<a>&#0;</a>", 1, 4, "not an XML character"},
           {"<a>&#xZZ;</a>", 1, 4, "malformed character reference"},
           {"<a v='<'/>", 1, 7, "'<' is not allowed"},
           {"<a>\xFF</a>", 1, 4, "invalid UTF-8"},
           {"<a>x\x01</a>", 1, 5, "U+0001"},
           {std::string("<a>\0</a>", 8), 1, 4, "U+0000"},
           {"<a><!-- x -- y --></a>", 1, 8, "\"--\""},
           {"<a><?xml version='1.0'?></a>", 1, 9, "declaration"},
           {" <?xml version='1.0'?><a/>", 1, 4, "declaration"},
       }) {
    SCOPED_TRACE(c.text);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    EXPECT_FALSE(document->loadXML(c.text));
    const IXMLDOMParseError& error = document->parseError();
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.linepos, c.linepos);
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    EXPECT_FALSE(error.reason.empty());
    EXPECT_FALSE(document->hasChildNodes());
  }
}

// Bytes that are not XML characters, at every place of a run of line ends, tabs, Cyrillic and
// ASCII text (the check reads eight bytes at a time where it can).
TEST(XmlLoad, FindsBadCharactersAnywhereInText) {
  struct Case {
    std::string bytes;
    const char* reason;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"\xFF", "invalid UTF-8"},
           {"\x80", "invalid UTF-8"},          // a continuation without a lead
           {"\xD0", "invalid UTF-8"},          // a lead without its continuation
           {"\xC0\x80", "invalid UTF-8"},      // overlong
           {"\xC1\xBF", "invalid UTF-8"},      // overlong
           {"\xED\xA0\x80", "invalid UTF-8"},  // a surrogate
           {"\xEF\xBF\xBE", "U+FFFE"},
           {"\x01", "U+0001"},
           {"\x1F", "U+001F"},
           {"\x0B", "U+000B"},  // between the tab and the line ends
       }) {
    for (size_t at = 0; at < 16; ++at) {
      const std::string run = "\r\n\tМероприятие номер 12 по плану";
      std::string text = run;
      // Places between the bytes of a letter split it, which is also invalid: keep to starts.
      while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
      text.insert(at, c.bytes);
      SCOPED_TRACE(testing::Message() << c.reason << " at " << at);
      IXMLDOMDocumentPtr document = CreateXmlDocument();
      EXPECT_FALSE(document->loadXML("<a v=\"" + text + "\">" + text + "</a>"));
      EXPECT_NE(document->parseError().reason.find(c.reason), std::string::npos)
          << document->parseError().reason;
      EXPECT_EQ(document->parseError().filepos, 6 + at);
    }
  }
  // The same runs without the bad bytes load, and so do the widest good characters.
  EXPECT_TRUE(
      CreateXmlDocument()->loadXML("<a v=\"Мероприятие\xC2\x80\xDF\xBF\">\xEF\xBF\xBD"
                                   "\xF0\x9F\x98\x80 номер\t12\r\n</a>"));
}

// Texts of random pieces, good and bad, loaded whole: the first bad byte is the one a reader
// taking one character at a time finds (the check reads whole blocks where it can).
TEST(XmlLoad, FindsTheFirstBadCharacterOfRandomText) {
  struct Piece {
    const char* bytes;
    bool good;
  };
  const Piece pieces[] = {
      {"a", true},
      {"  ", true},
      {"\n", true},
      {"\t", true},
      {"\r", true},
      {"\x7F", true},
      {"Д", true},
      {"\xDF\xBF", true},
      {"€", true},
      {"\xF0\x9F\x98\x80", true},
      {"\x01", false},
      {"\x0B", false},
      {"\x80", false},
      {"\xC1\xBF", false},
      {"\xEF\xBF\xBE", false},
      {"\xD0", false},
  };
  std::mt19937 random(3);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    size_t bad = std::string::npos;
    const size_t count = 1 + random() % 60;
    for (size_t i = 0; i < count; ++i) {
      // Mostly good pieces, so that a bad one stands anywhere in a long run.
      const Piece& piece = pieces[random() % 4 == 0 ? random() % std::size(pieces) : random() % 10];
      if (!piece.good && bad == std::string::npos) bad = text.size();
      text += piece.bytes;
    }
    // A lone lead followed by a continuation of the next piece is a good letter, not a fault.
    if (bad != std::string::npos && text.compare(bad, 1, "\xD0") == 0 && bad + 1 < text.size() &&
        (static_cast<unsigned char>(text[bad + 1]) & 0xC0) == 0x80)
      continue;
    SCOPED_TRACE(testing::Message() << "round " << round);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    EXPECT_EQ(document->loadXML("<a>" + text + "</a>"), bad == std::string::npos);
    if (bad != std::string::npos) {
      EXPECT_EQ(document->parseError().filepos, 3 + bad);
    }
  }
}

// References and "]]>" at every place of a value (the scans read eight bytes at a time where the
// buffer holds them), in attributes and in text.
TEST(XmlLoad, FindsReferencesAndCdataEndsAnywhereInValues) {
  const std::string run = "Мероприятие 12 по плану";
  for (size_t at = 0; at <= 16; ++at) {
    while ((static_cast<unsigned char>(run[at]) & 0xC0) == 0x80) ++at;
    SCOPED_TRACE(testing::Message() << "at " << at);
    const std::string before = run.substr(0, at), after = run.substr(at);
    IXMLDOMDocumentPtr document = LoadXmlDocument(
        "<a v=\"" + before + "&amp;" + after + "\">" + before + "&lt;" + after + "</a>", "test");
    IXMLDOMElementPtr a = document->documentElement();
    EXPECT_EQ(a->getAttribute("v").AsString(), before + "&" + after);
    EXPECT_EQ(a->text(), before + "<" + after);
    EXPECT_TRUE(CreateXmlDocument()->loadXML("<a>" + before + "]]" + after + "</a>"));

    const std::pair<std::string, size_t> refusals[] = {
        {"<a>" + before + "]]>" + after + "</a>", 3 + at},
        {"<a v=\"" + before + "&x" + after + "\"/>", 6 + at},
    };
    for (const auto& [bad, offset] : refusals) {
      IXMLDOMDocumentPtr refused = CreateXmlDocument();
      EXPECT_FALSE(refused->loadXML(bad)) << bad;
      EXPECT_EQ(refused->parseError().filepos, offset) << bad;
    }
  }
}

// One document per rule that the parser alone would let through.
TEST(XmlLoad, RefusesNotWellFormedDocuments) {
  struct Case {
    const char* text;
    int linepos;
    const char* reason;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"<a>x]]>y</a>", 5, "\"]]>\" is not allowed in text"},
           {"<?xml VERSION=\"1.0\"?><a/>", 7, "'VERSION' is not part of an XML declaration"},
           {"<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>", 7, "must start with the version"},
           {"<?xml version=\"1.0\" version=\"1.0\"?><a/>", 21, "'version' comes twice"},
           {"<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><a/>", 37,
            "'encoding' comes twice or out of order"},
           {"<?xml version=\"1.0\" lang=\"ru\"?><a/>", 21, "'lang' is not part"},
           {"<?xml version=\"1.0\" standalone=\"YES\"?><a/>", 33, "standalone must be"},
           {"<?xml version=\" 1.0\"?><a/>", 16, "version ' 1.0' is not a version number"},
           {"<?xml version=\"1.0\" encoding=\"UTF-8 \"?><a/>", 31, "is not an encoding name"},
           {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", 20, "wants a blank"},
           {"<?xml?><a/>", 6, "has no version"},
           {"<?xml standalone=\"yes\"?><a/>", 7, "must start with the version"},
           {"<?xml version=\"1.0\"", 20, "not closed"},
           {"<?XML version=\"1.0\"?><a/>", 3, "'XML' is reserved"},
           {"<?xmL version=\"1.0\"?><a/>", 3, "'xmL' is reserved"},
           {"<a/><?xmL version=\"1.0\"?>", 7, "'xmL' is a reserved target"},
       }) {
    SCOPED_TRACE(c.text);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    EXPECT_FALSE(document->loadXML(c.text));
    EXPECT_EQ(document->parseError().line, 1);
    EXPECT_EQ(document->parseError().linepos, c.linepos);
    EXPECT_NE(document->parseError().reason.find(c.reason), std::string::npos)
        << document->parseError().reason;
  }
}

TEST(XmlLoad, FailedLoadEmptiesDocumentAndSuccessClearsError) {
  IXMLDOMDocumentPtr document = LoadXmlDocument("<old><kept/></old>", "test");
  IXMLDOMNodePtr kept = document->documentElement()->firstChild();
  EXPECT_FALSE(document->loadXML("<new>"));
  EXPECT_EQ(document->documentElement(), nullptr);
  EXPECT_EQ(kept->ownerDocument(), document);
  EXPECT_EQ(kept->parentNode(), nullptr);  // <old> went with the content, nothing held it

  EXPECT_TRUE(document->loadXML("<new/>"));
  EXPECT_EQ(document->xml(), "<new/>");
  EXPECT_TRUE(document->parseError().reason.empty());
  EXPECT_EQ(document->parseError().line, 0);
}

TEST(XmlLoad, LoadXmlDocumentRaisesWithSourceAndPosition) {
  try {
    LoadXmlDocument("<a>\n<b></a>", "report description");
    FAIL() << "no exception";
  } catch (const EXmlError& error) {
    EXPECT_EQ(error.Message().rfind("report description: line 2, column ", 0), 0u)
        << error.Message();
  }
  EXPECT_THROW(LoadXmlElement("", "answer"), EXmlError);
}

// A DOCTYPE is refused as a whole, so no entity of it, internal or external, is ever expanded.
TEST(XmlLoad, RefusesDoctypeWithoutExpandingEntities) {
  for (const char* text : {
           "<!DOCTYPE a [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><a>&xxe;</a>",
           "<!DOCTYPE a SYSTEM \"http://127.0.0.1/a.dtd\"><a/>",
           "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
       }) {
    SCOPED_TRACE(text);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    EXPECT_FALSE(document->loadXML(text));
    EXPECT_NE(document->parseError().reason.find("DOCTYPE is not allowed"), std::string::npos);
    EXPECT_EQ(document->documentElement(), nullptr);
  }
}

// Nesting depth is bounded by memory, not by the stack: loading, walking, serialising,
// cloning and freeing all work without recursion.
TEST(XmlLoad, HandlesDeepNesting) {
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</d>";
  IXMLDOMDocumentPtr document = LoadXmlDocument(text, "deep");
  EXPECT_EQ(document->text(), "x");
  EXPECT_EQ(document->getElementsByTagName("d")->length(), depth);
  EXPECT_EQ(document->cloneNode(true)->xml(), text);
}

}  // namespace
