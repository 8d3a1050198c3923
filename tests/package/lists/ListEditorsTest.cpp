// Behaviour the three list editors share: their failures on a malformed description, and drags
// that never cross from one kind of ordered list to the other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "package/lists/CheckListMovingRuntime.h"
#include "package/lists/ListEditorTest.h"
#include "package/lists/ListMovingRuntime.h"

namespace {

TEST(ListEditors, MissingParamsFailsAnAssertionInTheEditorsUnit) {
  struct Case {
    const char* kind;
    const char* text;
    const char* unit;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"checklist", "Invalid XML task for the CheckList control",
            "client/RuntimeDesign/CheckListRunTime"},
           {"checklistmoving", "Invalid XML task for the CheckList control",
            "client/RuntimeDesign/CheckListMoving"},
           {"listmoving", "Invalid XML task for the List control",
            "client/RuntimeDesign/ListMoving"},
       }) {
    SCOPED_TRACE(c.kind);
    try {
      TListEditor t(ParamXml(c.kind, "DEF_VALUE=\"1\"", "<other VALUES=\"1=A\"/>"));
      ADD_FAILURE() << "no assertion failure";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Text(), c.text);
      EXPECT_EQ(e.Unit(), c.unit);
    }
  }
}

TEST(ListEditors, ParamsChildThatIsNotAnElementIsRejected) {
  for (const char* kind : {"checklist", "checklistmoving", "listmoving"}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(TListEditor(ParamXml(kind, "",
                                      "<params VALUES=\"a=1,b=2\"><a CAPTION=\"1\"/>"
                                      "<!-- note --></params>")),
                 EIntfCastError);
  }
}

TEST(ListEditors, DragsDoNotCrossBetweenTheOrderedListKinds) {
  TListEditor checks(ParamXml("checklistmoving", "", "<params VALUES=\"A=A,B=B,C=C\"/>"));
  TListEditor plain(ParamXml("listmoving", "", "<params VALUES=\"A=A,B=B,C=C\"/>"));
  TCheckListBox& checkList = checks.find<TCheckListBox>("chkList");
  TListBox& listBox = plain.find<TListBox>("listBox");
  checkList.UserDrag(5, LineY(0), &listBox, 5, LineY(2));
  listBox.UserDrag(5, LineY(0), &checkList, 5, LineY(2));
  EXPECT_EQ(Lines(checkList), "A,B,C");
  EXPECT_EQ(Lines(listBox), "A,B,C");
}

TEST(ListEditors, SamplesBuildWithTheirValues) {
  const std::map<std::string, std::string> want = {
      {"ORGS", "1,3"},
      {"LEVELS", "F,R,M"},
      {"FIELDS", "KBK=1,NAME=0,SUM_PLAN=1,SUM_FACT=0"},
      {"COLUMNS", "DATE=1,NUMBER=1,RECIPIENT=0"},
      {"GROUPING", "KVSR,KFSR,KCSR,KVR"},
      {"SORT", "DATE,SUM,NAME"},
  };
  int built = 0;
  for (const char* file : {"checklist.xml", "checklistmoving.xml", "listmoving.xml"}) {
    std::ifstream in(std::string(REPFORM_SAMPLES_DIR) + file);
    std::stringstream text;
    text << in.rdbuf();
    IXMLDOMDocumentPtr report = LoadXmlDocument(text.str(), file);
    IXMLDOMNodeListPtr params = report->getElementsByTagName("param");
    for (int i = 0; i < params->length(); ++i) {
      TListEditor t(params->item(i)->xml());
      SCOPED_TRACE(t.editor().ParamName);
      EXPECT_EQ(t.value(), want.at(t.editor().ParamName));
      ++built;
    }
  }
  EXPECT_EQ(built, 6);
}

}  // namespace
