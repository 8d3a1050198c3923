/*
 * Checks the helpers that take apart option and parameter strings, the two byte searches beneath
 * such work, and the captions fetched from the host. The fast routines are held against plain
 * ones: StrToList against a line-by-line reading, FindNear and CountOf against the standard
 * library. Fixed tables cover the cases where the helpers differ on purpose, such as empty items,
 * line breaks, letter case and partial matches.
 */
#include "package/common/ParamStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "host/BudgetDM.h"
#include "host/HostEnvironment.h"
#include "platform/rtl/Strings.h"

namespace {

std::vector<std::string> Lines(const TStringList& list) {
  return list.ToVector();
}

TEST(StrToList, SplitsTrimsAndDropsNamelessEntries) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> want;
  };
  // In the first case the leading comma gives an empty entry that is kept, "=x" is dropped for
  // having no name, and the trailing comma adds nothing. The fourth shows that line breaks split
  // entries whatever the separator is, with CR LF counted as one break.
  for (const Case& c : std::initializer_list<Case>{
           {",  A=1 ,=x,B=2,", ',', {"", "A=1", "B=2"}},
           {"", ',', {}},
           {"a,,b", ',', {"a", "", "b"}},
           {"a\r\nb;c\n", ';', {"a", "b", "c"}},
           {"\t1=Первая ,2=Вторая=два", ',', {"1=Первая", "2=Вторая=два"}},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Lines(*StrToList(c.text, c.separator)), c.want);
  }
}

// The list read the long way: separators made CRs, the text read as lines, each line trimmed.
std::vector<std::string> ReadAsLines(std::string text, char separator) {
  // CR is used because the list's own line reading then does the splitting, which also gives the
  // rule for a final separator. With LF after the separator the two make one line break, and
  // StrToList has to agree with that as well.
  std::replace(text.begin(), text.end(), separator, '\r');
  TStringList lines;
  lines.SetText(text);
  std::vector<std::string> entries;
  for (const std::string& line : lines.ToVector()) {
    const std::string entry = Trim(line);
    if (entry.empty() || entry[0] != '=') entries.push_back(entry);
  }
  return entries;
}

TEST(StrToList, AgreesWithReadingTheTextAsLines) {
  // The fixed seed makes a failure repeatable. The short alphabet and lengths of 0 to 11 make
  // separators, blanks and line breaks meet often.
  std::mt19937 random(16);
  const std::string alphabet = "ab=,; \t\r\n";
  for (int i = 0; i < 3000; ++i) {
    std::string text(random() % 12, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    // CR, LF and '=' are tried as separators too, though they have a meaning of their own in the
    // text.
    for (char separator : {',', ';', '\r', '\n', '='}) {
      EXPECT_EQ(Lines(*StrToList(text, separator)), ReadAsLines(text, separator))
          << "separator " << int(separator) << " text " << ::testing::PrintToString(text);
    }
  }
}

TEST(StrToList, EntriesAnswerByNameAndValue) {
  auto list = StrToList("1=One,2=Two", ',');
  EXPECT_EQ(list->Values("2"), "Two");
  EXPECT_EQ(list->Names(0), "1");
}

using Call = std::tuple<std::string, std::string, int>;

// Records the calls with their index, so that a test can compare their number, order and arguments
// at once.
std::vector<Call> Iterate(const std::string& text) {
  std::vector<Call> calls;
  DoIterations(
      text, [&](const std::string& n, const std::string& v, int i) { calls.emplace_back(n, v, i); },
      ',', '=');
  return calls;
}

TEST(DoIterations, CallsOncePerItemWithNameAndValue) {
  struct Case {
    const char* text;
    std::vector<Call> want;
  };
  // Unlike StrToList, an empty text still gives one call and a trailing comma gives one more with
  // an empty name. Nothing is trimmed, and an item is cut at its first '=', so "c=x=y" has the
  // value "x=y".
  for (const Case& c : std::initializer_list<Case>{
           {"a=1,b,c=x=y", {{"a", "1", 0}, {"b", "", 1}, {"c", "x=y", 2}}},
           {"", {{"", "", 0}}},
           {"a=1,", {{"a", "1", 0}, {"", "", 1}}},
           {" a = 1 ", {{" a ", " 1 ", 0}}},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Iterate(c.text), c.want);
  }
}

TEST(DoIterations, KeepsLineBreaksOnlyInTheFirstItem) {
  // From the second item on, a lone LF or CR is read as a blank, so "3\n4" arrives as "3 4", while
  // the first item keeps its CR LF unchanged.
  EXPECT_EQ(Iterate("a=1\r\n2,b=3\n4,c=5\r6"),
            (std::vector<Call>{{"a", "1\r\n2", 0}, {"b", "3 4", 1}, {"c", "5 6", 2}}));
  EXPECT_EQ(Iterate("a=1\n2"), (std::vector<Call>{{"a", "1\n2", 0}}));
}

// The reads in place: a match at every place of the first blocks and past them, beside bytes
// one above and below the one sought and bytes with the high bit set, from every start, and
// with every end that leaves matches out.
TEST(FindNear, AgreesWithFind) {
  for (const size_t n : std::initializer_list<size_t>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                      10, 15, 16, 17, 20, 33, 63, 64, 65, 80}) {
    for (size_t match = 0; match <= n; ++match) {
      std::string text(n, ' ');
      // The filler holds 0x2D and 0x2B, the neighbours of the comma, and 0xAC, which is the comma
      // with its high bit set. A search that compares bits carelessly would stop at one of them.
      for (size_t i = 0; i < n; ++i) text[i] = "-+\xD0\xAC"[i % 4];  // ',' is 0x2C
      if (match < n) text[match] = ',';
      // A second comma two bytes further on shows whether the nearest match is returned, and gives
      // starts past the first one something to find.
      if (match + 2 < n) text[match + 2] = ',';
      // The start runs to one past the length, where the answer must be npos as with the standard
      // find.
      for (size_t pos = 0; pos <= n + 1; ++pos) {
        EXPECT_EQ(FindNear(text, ',', pos), std::string_view(text).find(',', pos))
            << testing::PrintToString(text) << " from " << pos;
        for (size_t end = pos; end <= n; ++end)
          EXPECT_EQ(FindNear(text, ',', pos, end),
                    std::string_view(text.data(), end).find(',', pos))
              << testing::PrintToString(text) << " from " << pos << " to " << end;
      }
    }
  }
}

// Counted sixteen bytes at a time, the per-byte sums added up every 255 blocks: texts of
// every density around a block's end and past the 255th block, so that a sum that wraps or a
// tail left out shows.
TEST(CountOf, AgreesWithCount) {
  // 255 blocks of sixteen bytes are 4080 bytes, so 4079, 4080 and 4081 lie around the point where
  // the per-byte sums must be added up. With a comma in each place, a byte sum has reached 255
  // there and one more block would wrap it.
  for (const size_t n :
       std::initializer_list<size_t>{0, 1, 15, 16, 17, 31, 4079, 4080, 4081, 9000}) {
    for (const size_t every : {1, 2, 3, 16}) {
      std::string text(n, '\xAC');
      for (size_t i = 0; i < n; i += every) text[i] = ',';
      EXPECT_EQ(CountOf(text, ','), static_cast<size_t>(std::count(text.begin(), text.end(), ',')))
          << n << " bytes, a comma every " << every;
    }
  }
}

TEST(IsStringTrue, OnlyOneAndUpperCaseTrue) {
  for (const auto& [text, want] :
       std::initializer_list<std::pair<const char*, bool>>{{"1", true},
                                                           {"TRUE", true},
                                                           {"true", false},
                                                           {"True", false},
                                                           {"0", false},
                                                           {"", false},
                                                           {"yes", false},
                                                           {" 1", false}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(isStringTrue(text), want);
  }
}

class CoordCaption : public ::testing::Test {
 protected:
  // The two captions go into separate tables under different codes, so asking one table for the
  // other's code must give an empty string, without a colon.
  void SetUp() override {
    dm.SetCoordCaption("KFSR", "Код");
    dm.SetReferenceCoordCaption("KESR", "КОСГУ");
    env.BudgetDM = &dm;
    previous = SetHostEnvironment(&env);
  }
  // The environment is shared by the process, so the earlier one is put back before dm and env are
  // destroyed.
  void TearDown() override { SetHostEnvironment(previous); }
  TBudgetDM dm;
  THostEnvironment env;
  THostEnvironment* previous = nullptr;
};

TEST_F(CoordCaption, AppendsColonOnlyToNonEmptyCaptions) {
  EXPECT_EQ(GetCoordCaption("KFSR"), "Код:");
  EXPECT_EQ(GetCoordCaption("KCSR"), "");
  EXPECT_EQ(GetReferenceCoordCaption("KESR"), "КОСГУ:");
  EXPECT_EQ(GetReferenceCoordCaption("KFSR"), "");
}

// The three readings ignore case but differ in what they match. "FILTER=1" is found inside
// "Display_Filter=1" by the first, while the second wants a whole entry. The third returns the
// value in upper case, so "inc_" comes back as "INC_".
TEST(OptionString, ThreeReadings) {
  const std::string options = "labels=top,Display_Filter=1,PREFIX=inc_";
  EXPECT_TRUE(OptionStringContains(options, "LABELS=TOP"));
  EXPECT_TRUE(OptionStringContains(options, "FILTER=1"));
  EXPECT_FALSE(OptionStringHasOption(options, "FILTER=1"));
  EXPECT_TRUE(OptionStringHasOption(options, "DISPLAY_FILTER=1"));
  EXPECT_EQ(OptionStringValue(options, "PREFIX"), "INC_");
  EXPECT_EQ(OptionStringValue(options, "LABELS"), "TOP");
  EXPECT_EQ(OptionStringValue(options, "MISSING"), "");
  EXPECT_EQ(OptionStringValue("", "PREFIX"), "");
}

}  // namespace
