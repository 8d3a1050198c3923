/*
 * Sends report form descriptions to the server and checks the preview it derives from them: a
 * kind, size, width and default for each column, plus code lists and reference settings. The
 * fixture's Fields method wraps the lines in a request, stores the answer in the fixture and
 * returns its fields by name. Rejected descriptions skip that method and go straight to
 * ExpectError, as they have no preview to read.
 */
#include <map>

#include "ServerFixture.h"

namespace {

// The outer REPFORM is the request and the inner one the form. Both arguments are inserted as raw
// XML, so special characters must come already escaped.
std::string PreviewRequest(const std::string& lines, const std::string& caption = "Мероприятия") {
  return "<REPFORM action='get_rep_form_preview'><REPFORM CAPTION='" + caption + "'><LINES>" +
         lines + "</LINES></REPFORM></REPFORM>";
}

}  // namespace

// Holds the parsed answer as a member because the returned map and fPreview are only handles into
// it. A second call of Fields in one test replaces the answer, so nodes from the first must not be
// used after it.
class RepFormPreviewTest : public ServerTest {
 protected:
  // The FIELD elements of the preview by NAME.
  std::map<std::string, pugi::xml_node> Fields(const std::string& lines) {
    const pugi::xml_node root = AskOk(fHolder, PreviewRequest(lines));
    EXPECT_STREQ(root.name(), "REPFORM_PREVIEW");
    // Kept so that a test can check attributes of the preview itself; it is null until Fields has
    // run.
    fPreview = root.child("PREVIEW");
    std::map<std::string, pugi::xml_node> fields;
    for (pugi::xml_node field : fPreview.children("FIELD")) fields[Attr(field, "NAME")] = field;
    return fields;
  }

  pugi::xml_document fHolder;
  pugi::xml_node fPreview;
};

TEST_F(RepFormPreviewTest, DescribesEveryColumnKind) {
  // SUMMA gives its length as $F, hexadecimal for 15, and READ_ONLY as True, which the answer
  // turns into 1. The PARAMS list of STATE mixes plain, quoted and CDATA entries and ends with a
  // comma, which must not add an empty entry.
  auto fields = Fields(
      "<REPFIELD FIELD_NAME='NAME' CAPTION='Наименование' FIELD_TYPE='0' MAX_LENGTH='100' "
      "CTRL_WIDTH='40' DEF_VALUE='Ремонт &amp; &lt;кровли&gt;'/>"
      "<REPFIELD FIELD_NAME='NOTE' CAPTION='Примечание' FIELD_TYPE='8'/>"
      "<REPFIELD FIELD_NAME='SUMMA' CAPTION='Сумма' FIELD_TYPE='1' MAX_LENGTH='$F' "
      "READ_ONLY='True' DEF_VALUE='1500'/>"
      "<REPFIELD FIELD_NAME='STATE' CAPTION='Состояние' FIELD_TYPE='6'>"
      "<PARAMS>Новое=0,\"В работе=1\",<![CDATA[Готово=2]]>,</PARAMS></REPFIELD>"
      "<REPFIELD FIELD_NAME='CREATED' CAPTION='Дата' FIELD_TYPE='2' DEF_VALUE='2024-01-01'/>");
  EXPECT_EQ(Attr(fPreview, "CAPTION"), "Мероприятия");
  EXPECT_EQ(Attr(fPreview, "FIELD_COUNT"), "5");
  // Checked on the preview because the map is sorted by name and would put CREATED first.
  EXPECT_EQ(Attr(fPreview.first_child(), "NAME"), "NAME");  // fields keep the lines' order

  struct Case {
    const char* name;
    const char* kind;
    const char* size;
    const char* width;
    const char* readOnly;
    const char* defValue;
  };
  // A column without its own settings gets size 0 and width 25. FIELD_TYPE 2 becomes hidden but
  // still carries its default value.
  for (const Case& c : std::initializer_list<Case>{
           {"NAME", "text", "100", "40", "0", "Ремонт & <кровли>"},
           {"NOTE", "memo", "0", "25", "0", ""},
           {"SUMMA", "number", "15", "25", "1", "1500"},
           {"STATE", "code", "0", "25", "0", ""},
           {"CREATED", "hidden", "0", "25", "0", "2024-01-01"},
       }) {
    SCOPED_TRACE(c.name);
    const pugi::xml_node field = fields[c.name];
    EXPECT_EQ(Attr(field, "KIND"), c.kind);
    EXPECT_EQ(Attr(field, "SIZE"), c.size);
    EXPECT_EQ(Attr(field, "WIDTH"), c.width);
    EXPECT_EQ(Attr(field, "READ_ONLY"), c.readOnly);
    EXPECT_EQ(Attr(field, "DEF_VALUE"), c.defValue);
  }
  std::string codes;
  // Joined in document order, so the string checks the sequence of the codes too.
  for (pugi::xml_node code : fields["STATE"].children("CODE")) {
    codes += Attr(code, "NAME") + "=" + Attr(code, "VALUE") + ";";
  }
  EXPECT_EQ(codes, "Новое=0;В работе=1;Готово=2;");
}

TEST_F(RepFormPreviewTest, ReferenceFieldsCarryTheirSettingsAndDefaultText) {
  auto fields = Fields(
      "<REPFIELD FIELD_NAME='ORG_ID' CAPTION='Получатель' FIELD_TYPE='5' MAX_LENGTH='10' "
      "REF_NAME='ORG' REF_PARAMS='MULTISELECT=1' REF_KEYFIELDS='ID' REF_RESULTFIELD='CAPTION' "
      "DEF_VALUE='4,404, 12'/>"
      "<REPFIELD FIELD_NAME='KESR' FIELD_TYPE='5' REF_NAME='KESR' REF_KEYFIELDS='CODE' "
      "REF_RESULTFIELD='CODE' DEF_VALUE='211'/>"
      "<REPFIELD FIELD_NAME='KIND' FIELD_TYPE='5' REF_NAME='ESTKIND' DEF_VALUE='2'/>");
  const pugi::xml_node org = fields["ORG_ID"];
  EXPECT_EQ(Attr(org, "KIND"), "reference");
  // The multi-select field gets 2000 although its MAX_LENGTH is 10, leaving room for a list of
  // keys.
  EXPECT_EQ(Attr(org, "SIZE"), "2000");
  EXPECT_EQ(Attr(org, "REF_NAME"), "ORG");
  EXPECT_EQ(Attr(org, "MULTISELECT"), "1");
  // The default '4,404, 12' is split at commas and trimmed. Keys 4 and 12 become captions, while
  // 404, which has no row, stays in the text as it is.
  EXPECT_EQ(Attr(org, "DEF_TEXT"),
            "Управление образования администрации муниципального района, 404, "
            "Комитет по управлению муниципальным имуществом");
  EXPECT_EQ(Attr(fields["KESR"], "DEF_TEXT"), "211");  // key field shown as it is
  EXPECT_EQ(Attr(fields["KESR"], "MULTISELECT"), "0");
  // KIND names neither field, so it falls back to ID as key and CAPTION as result, and its default
  // 2 is looked up by ID.
  EXPECT_EQ(Attr(fields["KIND"], "REF_KEYFIELDS"), "ID");
  EXPECT_EQ(Attr(fields["KIND"], "REF_RESULTFIELD"), "CAPTION");
  EXPECT_EQ(Attr(fields["KIND"], "DEF_TEXT"),
            "План финансово-хозяйственной деятельности бюджетного учреждения");
}

TEST_F(RepFormPreviewTest, EmptyLinesGiveAnEmptyPreview) {
  // Fields must run first, since it sets fPreview. An empty LINES element is valid, whereas a
  // missing one is an error in the next test.
  EXPECT_TRUE(Fields("").empty());
  EXPECT_EQ(Attr(fPreview, "FIELD_COUNT"), "0");
}

TEST_F(RepFormPreviewTest, RejectsWhatNoFormCanBeBuiltFrom) {
  struct Case {
    // Owns its text, because PreviewRequest returns a temporary that a char pointer would outlive.
    std::string request;
    TErrorCode code;
    const char* message;
  };
  // Messages count REPFIELD elements from 1 and add the name in brackets once it is known, as in
  // "REPFIELD 2 (B)". Names are compared without regard to case, so 'a' repeats 'A'. An unknown
  // reference has its own error code, and one bad entry such as 'Нет' rejects the code list
  // although 'Да=1' before it is good.
  for (const Case& c : std::initializer_list<Case>{
           {"<REPFORM action='get_rep_form_preview'/>", TErrorCode::BadRequest,
            "the request holds no REPFORM element"},
           {"<REPFORM action='get_rep_form_preview'><REPFORM CAPTION='x'/></REPFORM>",
            TErrorCode::BadRequest, "REPFORM holds no LINES element"},
           {PreviewRequest("<REPFIELD CAPTION='a' FIELD_TYPE='0'/>"), TErrorCode::BadRequest,
            "REPFIELD 1: FIELD_NAME is missing"},
           {PreviewRequest("<REPFIELD FIELD_NAME='A' FIELD_TYPE='0'/>"
                           "<REPFIELD FIELD_NAME='B' FIELD_TYPE='abc'/>"),
            TErrorCode::BadRequest, "REPFIELD 2 (B): FIELD_TYPE 'abc' is not an integer"},
           {PreviewRequest("<REPFIELD FIELD_NAME='A' FIELD_TYPE='0' MAX_LENGTH='-1'/>"),
            TErrorCode::BadRequest, "MAX_LENGTH '-1' is below 0"},
           {PreviewRequest("<REPFIELD FIELD_NAME='A' FIELD_TYPE='0' READ_ONLY='yes'/>"),
            TErrorCode::BadRequest, "READ_ONLY 'yes' is not a Boolean"},
           {PreviewRequest("<REPFIELD FIELD_NAME='A' FIELD_TYPE='0'/>"
                           "<REPFIELD FIELD_NAME='a' FIELD_TYPE='1'/>"),
            TErrorCode::BadRequest, "REPFIELD 2 (a): FIELD_NAME repeats an earlier REPFIELD"},
           {PreviewRequest("<REPFIELD FIELD_NAME='R' FIELD_TYPE='5'/>"), TErrorCode::BadRequest,
            "REPFIELD 1 (R): REF_NAME is missing"},
           {PreviewRequest("<REPFIELD FIELD_NAME='R' FIELD_TYPE='5' REF_NAME='NOSUCH'/>"),
            TErrorCode::UnknownReference, "unknown reference 'NOSUCH'"},
           {PreviewRequest("<REPFIELD FIELD_NAME='R' FIELD_TYPE='5' REF_NAME='ORG' "
                           "REF_RESULTFIELD='INN'/>"),
            TErrorCode::BadRequest, "REF_RESULTFIELD 'INN' is not ID, CODE or CAPTION"},
           {PreviewRequest("<REPFIELD FIELD_NAME='C' FIELD_TYPE='6'><PARAMS>Да=1,Нет</PARAMS>"
                           "</REPFIELD>"),
            TErrorCode::BadRequest, "code list entry 'Нет' has no '='"},
       }) {
    ExpectError(c.request, c.code, c.message);
  }
}
