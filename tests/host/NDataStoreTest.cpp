// The data store: typed fields from XML rows, row ids, unique indexes and their violation
// event, update brackets, and the data set's view of the records.
#include "host/NDataStore.h"

#include <gtest/gtest.h>

#include "host/NDataSet.h"

namespace {

class NDataStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Fields().AddField("ID", TNDataType::dtLong, 0).SetUtilized(true);
    store.Fields().AddField("NAME", TNDataType::dtString, 5).SetUtilized(true);
    store.Fields().AddField("SUMMA", TNDataType::dtNumber, 4).SetUtilized(true);
    store.Fields().AddField("UNUSED", TNDataType::dtString, 0);
  }
  void Add(const std::string& rowsXml) { store.AddXMLRows(LoadXmlElement(rowsXml, "rows"), "row"); }
  std::string Xml() {
    IXMLDOMElementPtr element = CreateXmlDocument()->createElement("v");
    store.GetXMLData(element, "row");
    return element->xml();
  }
  IXMLDOMElementPtr Row(const std::string& xml) { return LoadXmlElement(xml, "row"); }

  TNDataStore store{nullptr};
};

TEST_F(NDataStoreTest, RowsConvertByFieldTypeAndBadValuesNameTheField) {
  Add(R"(<v><row ID="$10" NAME="Пятьб" SUMMA=" 12" UNUSED="x" OTHER="y"/><row NAME=""/><x NAME="no"/></v>)");
  EXPECT_EQ(Xml(), R"(<v><row ID="16" NAME="Пятьб" SUMMA="12"/><row NAME=""/></v>)");
  struct Case {
    const char* row;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {R"(<row SUMMA="1.5"/>)", "data store: row 3: field SUMMA: '1.5' is not a number"},
           {R"(<row SUMMA="12345"/>)",
            "data store: row 3: field SUMMA: '12345' has more than 4 digits"},
           {R"(<row NAME="шесть!"/>)",
            "data store: row 3: field NAME: the text is longer than 5 characters"},
           {R"(<row ID="1e3"/>)", "data store: row 3: field ID: '1e3' is not a long integer"},
       }) {
    SCOPED_TRACE(c.row);
    try {
      store.AddXMLRow(Row(c.row), true);
      FAIL() << "no error";
    } catch (const EDataStoreError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(store.RecordCount(), 2);
}

TEST_F(NDataStoreTest, RowIdsFindRecordsAndAreNeverReused) {
  Add(R"(<v><row NAME="a"/><row NAME="b"/></v>)");
  const std::int64_t second = store.RowID(1);
  int index = -1;
  ASSERT_TRUE(store.GetByRowID(second, index));
  EXPECT_EQ(index, 1);
  store.UpdateXMLRow(index, Row(R"(<row NAME="c"/>)"), true);
  EXPECT_EQ(store.RowID(1), second);
  EXPECT_EQ(Xml(), R"(<v><row NAME="a"/><row NAME="c"/></v>)");
  store.Clear();
  store.AddXMLRow(Row(R"(<row NAME="d"/>)"), true);
  EXPECT_FALSE(store.GetByRowID(second, index));
  EXPECT_GT(store.RowID(0), second);
}

TEST_F(NDataStoreTest, UniqueIndexRaisesItsEventOnAddAndUpdate) {
  store.IndexDefs().Add("NAME;SUMMA");
  int events = 0;
  TIndexViolationAction answer = TIndexViolationAction::ivaRaise;
  store.OnIndexViolation = [&](TNIndexDef* index, TIndexViolationAction& action) {
    ++events;
    EXPECT_EQ(index->Fields(), "NAME;SUMMA");
    EXPECT_EQ(action, TIndexViolationAction::ivaRaise);
    action = answer;
  };
  Add(R"(<v><row NAME="a" SUMMA="1"/><row NAME="a" SUMMA="2"/><row NAME="a"/><row NAME="a"/></v>)");
  EXPECT_EQ(events, 0);  // records without a value never collide
  EXPECT_THROW(store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="1"/>)"), true), EDataStoreError);
  EXPECT_THROW(store.UpdateXMLRow(1, Row(R"(<row NAME="a" SUMMA="1"/>)"), true), EDataStoreError);
  store.UpdateXMLRow(0, Row(R"(<row NAME="a" SUMMA="1" ID="5"/>)"), true);  // itself: no clash
  answer = TIndexViolationAction::ivaSkip;
  EXPECT_EQ(store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="2"/>)"), true), -1);
  answer = TIndexViolationAction::ivaAccept;
  EXPECT_EQ(store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="2"/>)"), true), 4);
  EXPECT_EQ(events, 4);
  // Without the check the index is not consulted; a batch with a clash adds nothing.
  store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="1"/>)"), false);
  answer = TIndexViolationAction::ivaRaise;
  EXPECT_THROW(Add(R"(<v><row NAME="z" SUMMA="9"/><row NAME="z" SUMMA="9"/></v>)"),
               EDataStoreError);
  EXPECT_EQ(store.RecordCount(), 6);
  EXPECT_THROW(store.IndexDefs().Add("NAME;NOPE"), EDataStoreError);
}

TEST_F(NDataStoreTest, UpdatesHoldBackTheDataSetAndEndAlsoOnErrors) {
  TNDataSet dataSet(nullptr);
  dataSet.SetDataStore(&store);
  int notices = 0;
  dataSet.OnDataChange = [&](TObject*) { ++notices; };
  try {
    TNDataStoreUpdate update(store);
    Add(R"(<v><row NAME="a"/><row NAME="b"/></v>)");
    store.AddXMLRow(Row(R"(<row NAME="c"/>)"), true);
    EXPECT_EQ(notices, 0);
    store.AddXMLRow(Row(R"(<row SUMMA="x"/>)"), true);
  } catch (const EDataStoreError&) {
  }
  EXPECT_EQ(store.UpdateCount(), 0);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(dataSet.RecNo(), 2);  // the record added last is current
  EXPECT_THROW(store.EndUpdate(), EDataStoreError);

  auto* name = new TWideStringField(&dataSet);
  name->SetFieldName("name");
  name->SetDataSet(&dataSet);
  auto* summa = new TBCDField(&dataSet);
  summa->SetFieldName("SUMMA");
  summa->SetDisplayFormat(",0");
  summa->SetDataSet(&dataSet);
  store.UpdateXMLRow(2, Row(R"(<row NAME="c" SUMMA="-1234"/>)"), true);
  EXPECT_EQ(name->AsString(), "c");
  EXPECT_EQ(summa->DisplayText(), "-1 234");
  EXPECT_EQ(summa->Alignment(), TAlignment::taRightJustify);
  dataSet.Delete();
  EXPECT_EQ(dataSet.RecNo(), 1);
  store.Clear();
  EXPECT_EQ(dataSet.RecNo(), -1);
  EXPECT_EQ(dataSet.GetRowID(), -1);
  EXPECT_TRUE(name->IsNull());
}

TEST(FormatThousands, GroupsDigitsByThree) {
  struct Case {
    std::int64_t value;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{{0, "0"},
                                                   {999, "999"},
                                                   {1000, "1 000"},
                                                   {-100000, "-100 000"},
                                                   {1234567, "1 234 567"}}) {
    EXPECT_EQ(FormatThousands(c.value), c.want);
  }
}

}  // namespace
