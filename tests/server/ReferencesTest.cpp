/*
 * Checks the built-in reference tables and the requests that read them. The sample rows are first
 * tested directly for well-formed codes and existing parents; the other tests go through the
 * server and rely on those rows, so a change to the sample data can change the expected codes
 * here. Rows are compared as ordered lists, which makes their order part of what is tested.
 */
#include <map>
#include <sstream>
#include <vector>

#include "ServerFixture.h"
#include "server/SampleData.h"

namespace {

std::vector<std::string> Codes(pugi::xml_node reference) {
  std::vector<std::string> codes;
  for (pugi::xml_node row : reference.children("ROW")) codes.push_back(Attr(row, "CODE"));
  return codes;
}

// Walks the mask and takes one code character for each position except dots, which codes do not
// store. A 9 takes a digit, any other mask character a digit or a capital Latin letter. With mask
// 99.99, "0103" fits, "010" runs out at the last 9, and "01035" fails at the end because one
// character is left over.
bool FitsMask(const std::string& code, const std::string& mask) {
  std::size_t c = 0;
  for (const char m : mask) {
    if (m == '.') continue;
    if (c == code.size()) return false;
    const char ch = code[c++];
    const bool digit = ch >= '0' && ch <= '9';
    if (m == '9' ? !digit : !(digit || (ch >= 'A' && ch <= 'Z'))) return false;
  }
  return c == code.size();
}

}  // namespace

TEST(SampleData, EveryCodeFitsItsReferenceMaskAndParentsExist) {
  for (const TSampleReference& ref : SampleReferences()) {
    SCOPED_TRACE(ref.Name);
    for (const TSampleRow& row : ref.Rows) {
      // An empty mask sets no rule for the codes of that reference.
      if (*ref.Mask) {
        EXPECT_TRUE(FitsMask(row.Code, ref.Mask)) << row.Code;
      }
      // Parent 0 marks a top row. For others the whole table is searched, so a parent may stand
      // after its child.
      bool parentFound = row.ParentId == 0;
      for (const TSampleRow& other : ref.Rows)
        parentFound = parentFound || other.Id == row.ParentId;
      EXPECT_TRUE(parentFound) << row.Code;
    }
  }
}

TEST_F(ServerTest, ClassificationNamesEveryCodeKindWithReferenceCaptionAndMask) {
  pugi::xml_document holder;
  const pugi::xml_node root = AskOk(holder, "<REPFORM action='get_classification'/>");
  // The maps hold handles into holder, which must stay unchanged while they are used.
  std::map<std::string, pugi::xml_node> references;
  for (pugi::xml_node ref : root.children("REFERENCE")) references[Attr(ref, "NAME")] = ref;
  std::map<std::string, pugi::xml_node> codes;
  for (pugi::xml_node code : root.children("CODE")) codes[Attr(code, "NAME")] = code;

  for (const char* name : {"KFSR", "KCSR", "KVR", "KESR", "KADMR", "KDF", "KDE", "KDR", "KD",
                           "KESD", "KADMD", "KDD", "KDT", "KI", "KESI", "KADMI", "KDI"}) {
    SCOPED_TRACE(name);
    // Must come before the lookups: operator[] would quietly insert a null node for a missing
    // name.
    ASSERT_TRUE(codes.count(name));
    EXPECT_EQ(Attr(codes[name], "REF_NAME"), name);
    EXPECT_NE(Attr(references[name], "MASK"), "");
    EXPECT_NE(Attr(references[name], "CAPTION"), "");
  }
  // These codes draw on a reference of another name, and two of them can share one, as FSR and FSI
  // share FINSOURCE. COORD_NAME is what keeps them apart.
  struct Case {
    const char* code;
    const char* ref;
    const char* coordName;
    const char* coordCaption;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"FSR", "FINSOURCE", "FSR_ID", "КВФО"},
           {"FSI", "FINSOURCE", "FSI_ID", "КВФО"},
           {"PURPOSEFULGRANT", "VELKPURPOSEFULGRANT", "PURPOSEFULGRANT_ID", "Код цели"},
           {"PURPOSEFULGRANTD", "VELKPURPOSEFULGRANT", "PURPOSEFULGRANTD_ID", "Код цели"},
       }) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Attr(codes[c.code], "REF_NAME"), c.ref);
    EXPECT_EQ(Attr(codes[c.code], "COORD_NAME"), c.coordName);
    EXPECT_EQ(Attr(codes[c.code], "COORD_CAPTION"), c.coordCaption);
  }
  EXPECT_EQ(Attr(references["KFSR"], "MASK"), "99.99");
  EXPECT_EQ(Attr(references["KESR"], "CAPTION"), "КОСГУ");
  // An empty mask is valid here, while the codes in the first loop must have one.
  EXPECT_EQ(Attr(references["VELKPURPOSEFULGRANT"], "MASK"), "");
  for (const char* name : {"ESTIMATE", "ORG", "ESTKIND"}) EXPECT_TRUE(references.count(name));
}

TEST_F(ServerTest, ReferenceRowsByKeysKeepTheKeysOrder) {
  pugi::xml_document holder;
  pugi::xml_node ref = AskOk(holder,
                             "<REPFORM action='get_reference' REF_NAME='KFSR'>"
                             "<KEY VALUE='3'/><KEY VALUE='404'/><KEY VALUE='1'/><KEY VALUE='3'/>"
                             "</REPFORM>");
  // Keys 3, 404, 1, 3 give the rows of 3 and 1: an unknown key is skipped without an error, and a
  // repeated one gives its row only once, at its first place.
  EXPECT_EQ(Codes(ref), (std::vector<std::string>{"0103", "0100"}));
  EXPECT_EQ(Attr(ref, "MASK"), "99.99");
  const pugi::xml_node row = ref.first_child();
  EXPECT_EQ(Attr(row, "ID"), "3");
  EXPECT_EQ(Attr(row, "PARENT_ID"), "1");
  EXPECT_EQ(Attr(ref.last_child(), "PARENT_ID"), "");  // a section has no parent

  // KEY_FIELD makes the values match CODE; without it, as above, they match ID.
  ref = AskOk(holder,
              "<REPFORM action='get_reference' REF_NAME='KESR' KEY_FIELD='CODE'>"
              "<KEY VALUE='211'/></REPFORM>");
  EXPECT_EQ(Attr(ref.first_child(), "CAPTION"), "Заработная плата");
}

TEST_F(ServerTest, ReferenceFilterMatchesCodePrefixOrCaptionAnyCase) {
  struct Case {
    const char* ref;
    const char* filter;
    std::vector<std::string> codes;
  };
  // Dots in a filter are ignored for codes, so "01.0" finds those starting with 010. Case is
  // ignored in captions but not in codes: 012e1 finds nothing where 012E1 finds two rows.
  for (const Case& c : std::initializer_list<Case>{
           {"KFSR", "07", {"0700", "0701", "0702", "0709"}},
           {"KFSR", "01.0", {"0100", "0102", "0103", "0104", "0106"}},
           {"KFSR", "КУЛЬТУРА", {"0800", "0801", "1100", "1101"}},
           {"ORG", "березка", {"905102"}},  // "Берёзка": ё is read as е
           {"KCSR", "012e1", {}},           // codes compare exactly, letters included
           {"KCSR", "012E1", {"012E100000", "012E151690"}},
           {"KVR", "нет такого", {}},
       }) {
    SCOPED_TRACE(std::string(c.ref) + " " + c.filter);
    // Built as a document so that pugixml escapes the filter text.
    pugi::xml_document request;
    pugi::xml_node root = request.append_child("REPFORM");
    root.append_attribute("action") = "get_reference";
    root.append_attribute("REF_NAME") = c.ref;
    root.append_attribute("FILTER") = c.filter;
    std::ostringstream text;
    request.save(text);
    pugi::xml_document holder;
    EXPECT_EQ(Codes(AskOk(holder, text.str())), c.codes);
  }
}

TEST_F(ServerTest, ReferenceLimitCutsRowsAndTellsThereAreMore) {
  pugi::xml_document holder;
  pugi::xml_node ref =
      AskOk(holder, "<REPFORM action='get_reference' REF_NAME='KFSR' FILTER='01' LIMIT='2'/>");
  EXPECT_EQ(Codes(ref), (std::vector<std::string>{"0100", "0102"}));
  // COUNT is the number of rows sent, not of those matching: the filter test above finds five
  // codes that start with 010 alone.
  EXPECT_EQ(Attr(ref, "COUNT"), "2");
  EXPECT_EQ(Attr(ref, "MORE"), "1");
  // The boundary case: all 7 rows fit a limit of 7, so MORE must stay 0.
  ref = AskOk(holder, "<REPFORM action='get_reference' REF_NAME='FINSOURCE' LIMIT='7'/>");
  EXPECT_EQ(Attr(ref, "COUNT"), "7");
  EXPECT_EQ(Attr(ref, "MORE"), "0");
}

TEST_F(ServerTest, ReferenceRequestErrors) {
  struct Case {
    const char* request;
    TErrorCode code;
    const char* message;
  };
  // The quoted REF_NAME is looked up as one whole name, so it is merely unknown. LIMIT 0 lies just
  // below the allowed range, and KEY elements are counted from 1 in messages.
  for (const Case& c : std::initializer_list<Case>{
           {"<REPFORM action='get_reference'/>", TErrorCode::BadRequest,
            "attribute REF_NAME is missing"},
           {"<REPFORM action='get_reference' REF_NAME=\"KFSR' OR '1'='1\"/>",
            TErrorCode::UnknownReference, "unknown reference 'KFSR' OR '1'='1'"},
           {"<REPFORM action='get_reference' REF_NAME='KFSR' KEY_FIELD='CAPTION'/>",
            TErrorCode::BadRequest, "KEY_FIELD 'CAPTION' is not ID or CODE"},
           {"<REPFORM action='get_reference' REF_NAME='KFSR' LIMIT='0'/>", TErrorCode::BadRequest,
            "LIMIT '0' is not a number from 1 to 10000"},
           {"<REPFORM action='get_reference' REF_NAME='KFSR' LIMIT='ten'/>", TErrorCode::BadRequest,
            "LIMIT 'ten'"},
           {"<REPFORM action='get_reference' REF_NAME='KFSR' FILTER='1'><KEY VALUE='1'/></REPFORM>",
            TErrorCode::BadRequest, "cannot be combined"},
           {"<REPFORM action='get_reference' REF_NAME='KFSR'><KEY/></REPFORM>",
            TErrorCode::BadRequest, "KEY 1: attribute VALUE is missing"},
       }) {
    ExpectError(c.request, c.code, c.message);
  }
}
