// The list editors' text helpers against the routines whose results they must reproduce: the
// pair walk against DoIterations, the key comparison and copy against std::string, the character
// count against Utf8Length, the entry list against a string list's name=value reading.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "package/common/ParamStrings.h"
#include "package/lists/EntryList.h"
#include "package/lists/ListSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

using TPairs = std::vector<std::pair<std::string, std::string>>;

TEST(ListSupport, ForEachKeyValueWalksTheTextAsDoIterations) {
  std::vector<std::string> texts = {"",
                                    "a=1,b,c=x=y",
                                    ",",
                                    "a,",
                                    "=x, b = 2 ,",
                                    "a\r\n=1,b\n=2,\rc=3\n",
                                    "a=1\n,b=2",
                                    "first\nline,second\r\nline,third"};
  // Short items, several in one word, "=" before and after a ",", long ones, line breaks.
  std::mt19937 random(11);
  for (int i = 0; i < 600; ++i) {
    const std::string letters = i % 2 ? "ab=,=,\n " : "abcdefgh=,";
    std::string text(random() % 40, ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    texts.push_back(text);
  }
  // Items across the 64-byte steps the separators are found in: an "=" and the "," after it in
  // different steps, or either at a step's edge.
  for (const size_t equals : {size_t{0}, size_t{62}, size_t{63}, size_t{64}, size_t{100}}) {
    for (const size_t comma : {size_t{63}, size_t{64}, size_t{65}, size_t{127}, size_t{128}}) {
      std::string text(2 * 64 + 3, 'k');
      text[equals] = '=';
      text[comma] = ',';
      texts.push_back(text);
    }
  }
  for (int i = 0; i < 100; ++i) {
    // Dense with separators, or items longer than a step.
    const std::string letters = i % 2 ? "ab=,=,\n " : std::string(40, 'a') + "=,\r";
    std::string text(64 + random() % 400, ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    TPairs expected;
    DoIterations(
        text, [&](const std::string& k, const std::string& v, int) { expected.emplace_back(k, v); },
        ',', '=');
    TPairs walked;
    ForEachKeyValue(text, [&](std::string_view k, std::string_view v) {
      walked.emplace_back(std::string(k), std::string(v));
    });
    EXPECT_EQ(walked, expected);
  }
}

// A value's pieces as the ordered list reads them, cut from separators found 64 bytes at a
// time: the same entries as ForEachListEntry, texts of many steps and separators at a step's
// edges included.
TEST(ListSupport, ForEachListPieceGivesTheEntriesOfForEachListEntry) {
  constexpr size_t kStep = 64;
  std::vector<std::string> texts = {"", ",", "a,", ",a", " a , =b ,c,, ", "=", "a\r\nb,\nc"};
  for (const size_t at : {kStep - 1, kStep, kStep + 1, 2 * kStep - 1}) {
    std::string text(2 * kStep + 3, 'k');
    text[at] = ',';
    texts.push_back(text);
  }
  std::mt19937 random(12);
  for (int i = 0; i < 200; ++i) {
    // Mostly separators and key bytes; some texts hold a line break, some are many steps long.
    const std::string letters = i % 10 == 0 ? "k,= \n" : "kK,= ";
    std::string text(random() % (i % 4 == 0 ? 48 * kStep : 40), ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    std::vector<std::string> expected;
    ForEachListEntry(text, ',', [&](std::string_view entry) { expected.emplace_back(entry); });
    std::vector<std::string> pieces;
    ForEachListPiece(text, [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(pieces, expected);
  }
}

TEST(ListSupport, LongerLengthCountsCharactersAsUtf8Length) {
  std::vector<std::string> texts = {
      "",         "abc",         "Строка номер 1234",  "Ёж",           "12345678Ж",
      "1234567Ж", "€uro",        "a\xF0\x9F\x98\x80z", "\xC0\x80",     "\xC1\xBF",
      "\x80",     "abc\x80",     "1234567\xD0",        "12345678\xD0", "\xD0\xD0\x96",
      "\xE2\x82", "\xD0\x96\x80"};
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = static_cast<char>(random() % 2 ? 0xD0 + random() % 2 : random());
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(LongerLength(0, text), Utf8Length(text));
    EXPECT_EQ(LongerLength(3, text), std::max(3, Utf8Length(text)));
  }
}

// Sets of a few keys (compared one by one) and of more (hashed) answer alike: a key is in the
// set exactly when "," + key + "," stands in "," + text + ",".
TEST(ListSupport, KeySetHoldsTheWholePiecesOfItsText) {
  for (const std::string text :
       {"", ",", "A", "A,,B", "A,A,A,A,B", "A,B,C,D", "A,B,C,D,E", "F,E,D,C,B,A,", "K1,K3,K5"}) {
    const TKeySet set(text);
    for (const std::string key : {"", "A", "B", "E", "F", "K3", "K", "AB"}) {
      SCOPED_TRACE(text + " / " + key);
      EXPECT_EQ(set.Contains(key), ("," + text + ",").find("," + key + ",") != std::string::npos);
    }
  }
}

// Sets of many keys, short ones (held as words) and long ones (numbered), answer as a set of the
// pieces: keys of every length from 0 to 12 that differ in one byte, hold a NUL byte or repeat.
TEST(ListSupport, KeySetOfManyKeysHoldsExactlyItsPieces) {
  std::mt19937 random(13);
  const std::string letters("ab\0=", 4);
  const auto randomKey = [&] {
    std::string key(random() % 13, ' ');
    for (char& c : key) c = letters[random() % letters.size()];
    return key;
  };
  for (const int keys : {5, 40, 3000}) {
    std::string text;
    std::set<std::string> pieces;
    for (int i = 0; i < keys; ++i) {
      const std::string key = randomKey();
      text += (i ? "," : "") + key;
      pieces.insert(key);
    }
    const TKeySet set(text);
    for (int i = 0; i < 4000; ++i) {
      const std::string key = randomKey();
      ASSERT_EQ(set.Contains(key), pieces.count(key) == 1)
          << keys << " keys, " << testing::PrintToString(key);
    }
    for (const std::string& key : pieces) ASSERT_TRUE(set.Contains(key)) << keys << " keys";
  }
}

// Every length up to past the word reads, and a byte changed at every position: the
// overlapping reads must leave no byte unread.
TEST(ListSupport, SameKeyAndCopyTextAgreeWithPlainStrings) {
  for (size_t n = 0; n <= 20; ++n) {
    const std::string key = std::string("K0123456789abcdefghij").substr(0, n);
    std::string copy(n, '\0');
    EXPECT_EQ(CopyText(copy.data(), key), copy.data() + n);
    EXPECT_EQ(copy, key);
    EXPECT_TRUE(SameKey(key, copy));
    EXPECT_FALSE(SameKey(key, key + "x"));
    for (size_t at = 0; at < n; ++at) {
      std::string other = key;
      other[at] = '#';
      EXPECT_FALSE(SameKey(key, other)) << n << " bytes, changed at " << at;
    }
  }
}

TEST(ListSupport, EntryListReadsNamesAndValuesAsAStringList) {
  const std::vector<std::string> entries = {"K1=Один", "noSeparator", "", "=lead", "a=b=c", "k="};
  TEntryList list;
  TStringList reference;
  for (const std::string& entry : entries) {
    list.Add(entry);
    reference.Add(entry);
  }
  list.Add("key", "cap=tion");
  reference.Add("key=cap=tion");
  ASSERT_EQ(list.Count(), reference.Count());
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(reference[i]);
    EXPECT_EQ(list.Entry(i), reference[i]);
    EXPECT_EQ(list.NameOf(i), reference.NameOf(i));
    EXPECT_EQ(list.ValueOf(i), reference.ValueOf(i));
  }
  EXPECT_THROW(list.NameOf(list.Count()), std::out_of_range);
}

// The text is copied and searched for line breaks a block at a time: a break in any block, the
// last one's last byte included, is found, and the copy is the text.
TEST(ListSupport, EntryListTellsLineBreaksAnywhereInItsText) {
  constexpr size_t kLong = 40000;  // a few of the blocks
  for (const size_t at : {size_t{0}, size_t{16383}, size_t{16384}, size_t{33000}, kLong - 1}) {
    for (const char brk : {'\r', '\n', ','}) {
      std::string text(kLong, 'k');
      text[at] = brk;
      TEntryList list;
      list.SetText(text);
      EXPECT_EQ(list.LineBreaks(), brk != ',') << at;
      EXPECT_EQ(list.Text(), text) << at;
    }
  }
  TEntryList list;
  list.SetText("a\nb");
  list.SetText("a,b");
  EXPECT_FALSE(list.LineBreaks());
}

// Entries added as pieces of the list's own text are spans over it: they read as copies do, the
// trimmed and line-broken ones included, and adding them never moves the text being walked.
TEST(ListSupport, EntryListPiecesOfItsTextReadAsCopies) {
  const std::string values = "K1=Один, K2 = Два ,noSeparator,a=b=c,=lead,k=,x\r\n=y,,last";
  TEntryList spans;
  TEntryList copies;
  spans.SetText(values);
  const char* const text = spans.Text().data();
  ForEachKeyValue(spans.Text(), [&](std::string_view key, std::string_view caption) {
    spans.Add(TrimmedView(key), TrimmedView(caption));
    copies.Add(std::string(TrimmedView(key)), std::string(TrimmedView(caption)));
  });
  ForEachListEntry(spans.Text().substr(0, values.size()), ',', [&](std::string_view entry) {
    spans.Add(entry);
    copies.Add(std::string(entry));
  });
  EXPECT_EQ(spans.Text().data(), text);
  EXPECT_EQ(spans.Text().substr(0, values.size()), values);
  ASSERT_EQ(spans.Count(), copies.Count());
  for (int i = 0; i < copies.Count(); ++i) {
    SCOPED_TRACE(copies.Entry(i));
    EXPECT_EQ(spans.Entry(i), copies.Entry(i));
    EXPECT_EQ(spans.NameOf(i), copies.NameOf(i));
    EXPECT_EQ(spans.ValueOf(i), copies.ValueOf(i));
    EXPECT_EQ(spans.Shown(i), copies.Shown(i));
  }
  EXPECT_EQ(copies.Shown(1), "Два");
  EXPECT_EQ(copies.Shown(11), "noSeparator");  // cut by ForEachListEntry, it has no "="
}

}  // namespace
