// The data store: typed fields from XML rows, row ids, unique indexes and their violation
// event, update brackets, and the data set's view of the records.
#include "host/NDataStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "host/NDataSet.h"

namespace {

// A store with three utilized fields and one that is not. Rows go in as XML and come out through
// Xml(), so most tests compare whole stores as one string.
class NDataStoreTest : public ::testing::Test {
 protected:
  // The third argument is the limit that the conversion cases run into: NAME holds at most 5
  // characters and SUMMA at most 4 digits. UNUSED is never marked as utilized, so its attribute is
  // neither read nor written, yet it still takes field index 3.
  void SetUp() override {
    store.Fields().AddField("ID", TNDataType::dtLong, 0).SetUtilized(true);
    store.Fields().AddField("NAME", TNDataType::dtString, 5).SetUtilized(true);
    store.Fields().AddField("SUMMA", TNDataType::dtNumber, 4).SetUtilized(true);
    store.Fields().AddField("UNUSED", TNDataType::dtString, 0);
  }
  void Add(const std::string& rowsXml) { store.AddXMLRows(LoadXmlElement(rowsXml, "rows"), "row"); }
  // Writes the records under a new element, with attributes in field order whatever their order on
  // input. A null field has no attribute, while an empty string is written as one, which keeps the
  // two apart in the comparisons.
  std::string Xml() {
    IXMLDOMElementPtr element = CreateXmlDocument()->createElement("v");
    store.GetXMLData(element, "row");
    return element->xml();
  }
  IXMLDOMElementPtr Row(const std::string& xml) { return LoadXmlElement(xml, "row"); }

  TNDataStore store{nullptr};
};

TEST_F(NDataStoreTest, RowsConvertByFieldTypeAndBadValuesNameTheField) {
  // "$10" is hexadecimal for 16, and the blank before 12 is dropped. NAME has five Cyrillic
  // letters, which fit because the limit counts characters and not bytes. OTHER names no field and
  // the x element is not a row, so both are passed over.
  Add(R"(<v><row ID="$10" NAME="Пятьб" SUMMA=" 12" UNUSED="x" OTHER="y"/><row NAME=""/><x NAME="no"/></v>)");
  EXPECT_EQ(Xml(), R"(<v><row ID="16" NAME="Пятьб" SUMMA="12"/><row NAME=""/></v>)");
  struct Case {
    const char* row;
    const char* message;
  };
  // Two rows are stored already, so a failing one is reported as row 3. A refused row is not
  // added, which keeps that number the same for each case.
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

// Integers read the same by every path: plain digits, signs, hexadecimal, the type's limits.
TEST(NFieldConvert, IntegersReadByTheirFullRules) {
  const TNField big("N", TNDataType::dtLong, 0);
  const TNField small("I", TNDataType::dtInteger, 0);
  struct Case {
    const TNField& field;
    const char* text;
    std::optional<std::int64_t> want;  // none: refused
  };
  // Leading zeros do not mean octal: 007 is 7. A sign counts only in front, so "1-2" is refused,
  // and so is a sign alone. The limits are tried from both sides: 9223372036854775807 fits the
  // long field and one more does not; for the smaller type 2147483648 is already too much.
  for (const Case& c : std::initializer_list<Case>{
           {big, "-0", 0},
           {big, "007", 7},
           {big, "+5", 5},
           {big, "0x1F", 31},
           {big, "999999999999999999", 999999999999999999},
           {big, "-9223372036854775808", INT64_MIN},
           {big, "9223372036854775807", INT64_MAX},
           {big, "9223372036854775808", std::nullopt},
           {big, "-", std::nullopt},
           {big, "1-2", std::nullopt},
           {small, "-2147483648", INT32_MIN},
           {small, "2147483648", std::nullopt},
       }) {
    SCOPED_TRACE(c.text);
    if (c.want) {
      EXPECT_EQ(c.field.Convert(c.text), Variant(*c.want));
    } else {
      EXPECT_THROW(c.field.Convert(c.text), EDataStoreError);
    }
  }
}

// Attributes name fields in any order and letter case; a name met twice keeps its last value.
TEST_F(NDataStoreTest, AttributesFindTheirFieldsInAnyOrderAndCase) {
  store.Fields().AddField("F1", TNDataType::dtString, 0).SetUtilized(true);
  store.Fields().AddField("F2", TNDataType::dtString, 0).SetUtilized(true);
  store.Fields().AddField("LAST", TNDataType::dtString, 0).SetUtilized(true);
  // In the first row Name and NAME are the same field, so "b" replaces "a". The second row starts
  // with another field and leaves some out; its missing fields must stay null and not take over
  // values from the row before.
  Add(R"(<v><row LAST="z" ID="1" summa="2" Name="a" NAME="b"/><row F2="y" ID="3" LAST="w"/></v>)");
  EXPECT_EQ(Xml(),
            R"(<v><row ID="1" NAME="b" SUMMA="2" LAST="z"/><row ID="3" F2="y" LAST="w"/></v>)");
}

TEST_F(NDataStoreTest, RowIdsFindRecordsAndAreNeverReused) {
  Add(R"(<v><row NAME="a"/><row NAME="b"/></v>)");
  const std::int64_t second = store.RowID(1);
  int index = -1;
  ASSERT_TRUE(store.GetByRowID(second, index));
  EXPECT_EQ(index, 1);
  // An update keeps both the record's position and its id.
  store.UpdateXMLRow(index, Row(R"(<row NAME="c"/>)"), true);
  EXPECT_EQ(store.RowID(1), second);
  EXPECT_EQ(Xml(), R"(<v><row NAME="a"/><row NAME="c"/></v>)");
  // Clearing drops the records but not the id counter: the next record gets a higher id, so an old
  // id cannot find a new record.
  store.Clear();
  store.AddXMLRow(Row(R"(<row NAME="d"/>)"), true);
  EXPECT_FALSE(store.GetByRowID(second, index));
  EXPECT_GT(store.RowID(0), second);
}

TEST_F(NDataStoreTest, UniqueIndexRaisesItsEventOnAddAndUpdate) {
  store.IndexDefs().Add("NAME;SUMMA");
  int events = 0;
  TIndexViolationAction answer = TIndexViolationAction::ivaRaise;
  // The handler finds the action preset to raising and may overwrite it; what it leaves there
  // decides the fate of the row.
  store.OnIndexViolation = [&](TNIndexDef* index, TIndexViolationAction& action) {
    ++events;
    EXPECT_EQ(index->Fields(), "NAME;SUMMA");
    EXPECT_EQ(action, TIndexViolationAction::ivaRaise);
    action = answer;
  };
  // The first two rows share NAME but differ in SUMMA, and an index over both fields clashes only
  // when both are equal.
  Add(R"(<v><row NAME="a" SUMMA="1"/><row NAME="a" SUMMA="2"/><row NAME="a"/><row NAME="a"/></v>)");
  EXPECT_EQ(events, 0);  // records without a value never collide
  EXPECT_THROW(store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="1"/>)"), true), EDataStoreError);
  EXPECT_THROW(store.UpdateXMLRow(1, Row(R"(<row NAME="a" SUMMA="1"/>)"), true), EDataStoreError);
  store.UpdateXMLRow(0, Row(R"(<row NAME="a" SUMMA="1" ID="5"/>)"), true);  // itself: no clash
  answer = TIndexViolationAction::ivaSkip;
  // A skipped row is reported by -1 instead of a record index.
  EXPECT_EQ(store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="2"/>)"), true), -1);
  answer = TIndexViolationAction::ivaAccept;
  // Four records hold indexes 0 to 3, so the accepted duplicate gets index 4.
  EXPECT_EQ(store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="2"/>)"), true), 4);
  // One event each for the refused add, the refused update, the skipped row and the accepted row;
  // the update of record 0 onto its own values raised none.
  EXPECT_EQ(events, 4);
  // Without the check the index is not consulted; a batch with a clash adds nothing.
  store.AddXMLRow(Row(R"(<row NAME="a" SUMMA="1"/>)"), false);
  answer = TIndexViolationAction::ivaRaise;
  EXPECT_THROW(Add(R"(<v><row NAME="z" SUMMA="9"/><row NAME="z" SUMMA="9"/></v>)"),
               EDataStoreError);
  // Four rows from the first batch, one accepted duplicate and one unchecked row.
  EXPECT_EQ(store.RecordCount(), 6);
  EXPECT_THROW(store.IndexDefs().Add("NAME;NOPE"), EDataStoreError);
}

// Records read before a field was added read it as null until an update gives it a value.
TEST_F(NDataStoreTest, AFieldAddedLaterReadsNullUntilAnUpdateGivesIt) {
  Add(R"(<v><row NAME="a"/><row NAME="b"/><row NAME="c"/></v>)");
  store.Fields().AddField("LATE", TNDataType::dtString, 0).SetUtilized(true);
  // Index 4 because ID, NAME, SUMMA and the unutilized UNUSED come before it.
  EXPECT_TRUE(store.GetValue(0, 4).IsNull());
  store.UpdateXMLRow(0, Row(R"(<row NAME="d" LATE="z"/>)"), true);
  // Removes "b" from the middle, so "c" moves up and must still read LATE as null, not the value
  // given to another record.
  store.DeleteRecord(1);
  EXPECT_EQ(Xml(), R"(<v><row NAME="d" LATE="z"/><row NAME="c"/></v>)");
}

// A batch stops at its first faulty row, in the rows' order: a clash raises before a later row
// that cannot be read, and such a row raises only after the rows before it were checked.
TEST_F(NDataStoreTest, ABatchFailsAtItsFirstFaultyRow) {
  store.IndexDefs().Add("NAME");
  int events = 0;
  TIndexViolationAction answer = TIndexViolationAction::ivaRaise;
  store.OnIndexViolation = [&](TNIndexDef*, TIndexViolationAction& action) {
    ++events;
    action = answer;
  };
  struct Case {
    TIndexViolationAction answer;
    const char* message;
  };
  // The second row clashes with the first. With ivaRaise the batch ends there. With ivaSkip it
  // goes on to the third row, whose SUMMA cannot be read; it is called row 3 although one row
  // before it was left out. The fourth row is not reached either way, so one event is counted in
  // both cases.
  for (const Case& c : std::initializer_list<Case>{
           {TIndexViolationAction::ivaRaise,
            "data store: the values of NAME are in the list already"},
           {TIndexViolationAction::ivaSkip, "data store: row 3: field SUMMA: 'x' is not a number"},
       }) {
    SCOPED_TRACE(c.message);
    events = 0;
    answer = c.answer;
    try {
      Add(R"(<v><row NAME="a"/><row NAME="a"/><row SUMMA="x"/><row NAME="a"/></v>)");
      FAIL() << "no error";
    } catch (const EDataStoreError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(events, 1);
    // The first row was good, yet it is taken back together with the failed batch.
    EXPECT_EQ(store.RecordCount(), 0);
  }
}

// Random adds, batches, updates, deletes and clears with random answers to the violation event,
// against the plain rule: a row clashes in an index when another record holds a value equal to
// the row's in every field of it.
TEST_F(NDataStoreTest, UniqueIndexesAgreeWithAScanOfTheRecords) {
  using TModelRow = std::vector<std::optional<std::string>>;  // ID, NAME, SUMMA
  // Columns of TModelRow for the two indexes defined below, NAME;SUMMA and ID. The lists must
  // agree with those definitions, or the model checks another rule than the store.
  const std::vector<std::vector<int>> indexes = {{1, 2}, {0}};
  store.IndexDefs().Add("NAME;SUMMA");
  store.IndexDefs().Add("ID");
  // The fixed seed repeats the same steps on a rerun, so the step number in a failure message can
  // be found again.
  std::mt19937 random(16);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  TIndexViolationAction answer = TIndexViolationAction::ivaRaise;
  store.OnIndexViolation = [&](TNIndexDef*, TIndexViolationAction& action) { action = answer; };
  std::vector<TModelRow> model;
  const auto randomRow = [&] {
    TModelRow row;
    // Each value is drawn from 0 to range, and range itself stands for null. NAME and SUMMA thus
    // have three values and null, few enough that clashes come up often; ID has forty.
    for (int range : {40, 3, 3}) {
      const int value = pick(range + 1);
      row.push_back(value == range ? std::nullopt : std::optional(std::to_string(value)));
    }
    return row;
  };
  const auto xml = [](const TModelRow& row) {
    std::string text = "<row";
    const char* names[] = {"ID", "NAME", "SUMMA"};
    for (size_t f = 0; f < row.size(); ++f)
      if (row[f]) text += std::string(" ") + names[f] + "=\"" + *row[f] + "\"";
    return text + "/>";
  };
  // The literal rule: 1 taken, 0 left out, -1 refused with an error.
  const auto verdict = [&](const std::vector<TModelRow>& rows, const TModelRow& row, int skip) {
    for (const std::vector<int>& index : indexes) {
      bool clash = false;
      for (size_t r = 0; r < rows.size() && !clash; ++r) {
        // Starts as true for another record and stays so only while each field of the index has a
        // value in the row and the same one in the record. A null in the row ends it, which is why
        // rows without a value never collide.
        clash = static_cast<int>(r) != skip;
        for (int f : index) clash = clash && row[f] && rows[r][f] == row[f];
      }
      // With ivaAccept neither return is taken and the next index is still examined.
      if (clash && answer == TIndexViolationAction::ivaRaise) return -1;
      if (clash && answer == TIndexViolationAction::ivaSkip) return 0;
    }
    return 1;
  };
  for (int step = 0; step < 3000; ++step) {
    answer = static_cast<TIndexViolationAction>(pick(3));
    // Of the 20 numbers, 10 add a row, 3 add a batch, 4 update and 2 delete. The last clears only
    // one time in ten, about every 200 steps, so records can pile up. An update or delete drawn on
    // an empty model does nothing.
    const int operation = pick(20);
    if (operation < 10) {
      const TModelRow row = randomRow();
      const int want = verdict(model, row, -1);
      if (want < 0) {
        EXPECT_THROW(store.AddXMLRow(Row(xml(row)), true), EDataStoreError);
      } else {
        EXPECT_EQ(store.AddXMLRow(Row(xml(row)), true), want ? store.RecordCount() : -1);
        if (want) model.push_back(row);
      }
    } else if (operation < 13) {
      // Works on a copy that grows with the accepted rows, because a row can also clash with an
      // earlier one of its own batch. The copy becomes the model only if no row was refused.
      std::vector<TModelRow> batch = model;
      std::string rows = "<v>";
      bool refused = false;
      for (int i = 0; i < 3; ++i) {
        const TModelRow row = randomRow();
        rows += xml(row);
        const int want = verdict(batch, row, -1);
        refused = refused || want < 0;
        if (want > 0) batch.push_back(row);
      }
      if (refused) {
        EXPECT_THROW(Add(rows + "</v>"), EDataStoreError);
      } else {
        Add(rows + "</v>");
        model = batch;
      }
    } else if (operation < 17 && !model.empty()) {
      const int index = pick(static_cast<int>(model.size()));
      const TModelRow row = randomRow();
      const int want = verdict(model, row, index);
      if (want < 0) {
        EXPECT_THROW(store.UpdateXMLRow(index, Row(xml(row)), true), EDataStoreError);
      } else {
        store.UpdateXMLRow(index, Row(xml(row)), true);
        // An update replaces the whole record: a field that the new row lacks becomes null instead
        // of keeping its old value. A skipped update leaves the record as it was.
        if (want) model[static_cast<size_t>(index)] = row;
      }
    } else if (operation < 19 && !model.empty()) {
      const int index = pick(static_cast<int>(model.size()));
      store.DeleteRecord(index);
      model.erase(model.begin() + index);
    } else if (operation == 19 && pick(10) == 0) {
      store.Clear();
      model.clear();
    }
    ASSERT_EQ(store.RecordCount(), static_cast<int>(model.size())) << "step " << step;
    // Null reads as an empty string on both sides. The generated rows hold no empty strings, so
    // this hides no difference.
    for (size_t r = 0; r < model.size(); ++r)
      for (int f = 0; f < 3; ++f)
        ASSERT_EQ(VarToStr(store.GetValue(static_cast<int>(r), f)), model[r][f].value_or(""))
            << "step " << step << " record " << r;
  }
}

TEST_F(NDataStoreTest, UpdatesHoldBackTheDataSetAndEndAlsoOnErrors) {
  TNDataSet dataSet(nullptr);
  dataSet.SetDataStore(&store);
  int notices = 0;
  dataSet.OnDataChange = [&](TObject*) { ++notices; };
  try {
    // Opens an update that its destructor closes, also when the exception from the bad row below
    // leaves the block.
    TNDataStoreUpdate update(store);
    Add(R"(<v><row NAME="a"/><row NAME="b"/></v>)");
    store.AddXMLRow(Row(R"(<row NAME="c"/>)"), true);
    EXPECT_EQ(notices, 0);
    store.AddXMLRow(Row(R"(<row SUMMA="x"/>)"), true);
  } catch (const EDataStoreError&) {
  }
  EXPECT_EQ(store.UpdateCount(), 0);
  // The three good rows stay in the store and reach the data set as a single notice, sent when the
  // bracket closes.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(dataSet.RecNo(), 2);  // the record added last is current
  // No bracket is open any more, so closing another is an error.
  EXPECT_THROW(store.EndUpdate(), EDataStoreError);

  auto* name = new TWideStringField(&dataSet);
  // Binds to NAME although the letter case differs.
  name->SetFieldName("name");
  name->SetDataSet(&dataSet);
  auto* summa = new TBCDField(&dataSet);
  summa->SetFieldName("SUMMA");
  summa->SetDisplayFormat(",0");
  summa->SetDataSet(&dataSet);
  // The minus is not counted as a digit, so -1234 fits the limit of 4.
  store.UpdateXMLRow(2, Row(R"(<row NAME="c" SUMMA="-1234"/>)"), true);
  EXPECT_EQ(name->AsString(), "c");
  EXPECT_EQ(summa->DisplayText(), "-1 234");
  EXPECT_EQ(summa->Alignment(), TAlignment::taRightJustify);
  // Deletes the current record, number 2 and the last one, so the record before it becomes
  // current.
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
  // A separator appears from the fourth digit on. With -100000 the digits divide evenly into
  // threes, and none may come between the sign and the first group.
  for (const Case& c : std::initializer_list<Case>{{0, "0"},
                                                   {999, "999"},
                                                   {1000, "1 000"},
                                                   {-100000, "-100 000"},
                                                   {1234567, "1 234 567"}}) {
    EXPECT_EQ(FormatThousands(c.value), c.want);
  }
}

}  // namespace
