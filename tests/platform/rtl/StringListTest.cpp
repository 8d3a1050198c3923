/*
 * Checks string lists: delimited, comma and line text, name=value look-ups, sorting, owned
 * objects, change events and the hashed look-ups. Typically a test fills a list, edits it and
 * compares ToVector with the expected lines. Sorting, case sensitivity and the separators are
 * settings of the list that change what later calls do, so the order of calls within a test
 * matters. THashedStringList is run through the same steps as a plain list, whose answers serve as
 * the reference.
 */
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include "platform/rtl/Counted.h"
#include "platform/rtl/Exceptions.h"

using Lines = std::vector<std::string>;

namespace {

// Goes through Add, not a text setter, so that a line with commas, quotes or blanks arrives
// unparsed. Lines held before are dropped.
void Fill(TStrings& list, const Lines& lines) {
  list.Clear();
  for (const std::string& line : lines) list.Add(line);
}

}  // namespace

TEST(CommaText, ReadsAsThePlatformDoes) {
  struct Case {
    const char* text;
    Lines want;
  };
  // Blanks separate entries just as commas do, unless they stand inside quotes, where a doubled
  // quote gives one quote. A closing quote ends its entry even with no delimiter behind it, so
  // "x,y"z reads as x,y and z. An unclosed quote runs to the end of the text.
  for (const Case& c : std::initializer_list<Case>{
           {"a,b,c", {"a", "b", "c"}},
           {"a b", {"a", "b"}},
           {"  a ,  b ", {"a", "b"}},
           {"a\tb\r\nc", {"a", "b", "c"}},
           {"a,", {"a", ""}},
           {"a, ", {"a"}},  // only a delimiter that is the very last character adds an entry
           {",a", {"", "a"}},
           {"a,,b", {"a", "", "b"}},
           {",", {"", ""}},
           {"\"a b\",c", {"a b", "c"}},
           {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
           {"\"x,y\"z", {"x,y", "z"}},
           {"\"\"", {""}},
           {"", {}},
           {"   ", {}},
           {"\"open quote", {"open quote"}},
           {"Первый,\"Второй элемент\",Ёж", {"Первый", "Второй элемент", "Ёж"}},
       }) {
    SCOPED_TRACE(c.text);
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.ToVector(), c.want);
  }
}

TEST(CommaText, WritesAsThePlatformDoesAndReadsBack) {
  struct Case {
    Lines lines;
    const char* want;
  };
  // An entry with a space, a tab, a comma or a quote is written in quotes. Empty lines are written
  // bare, except when one is the whole list: bare, it would give an empty text, which reads back
  // as no entries at all.
  for (const Case& c : std::initializer_list<Case>{
           {{"a", "b"}, "a,b"},
           {{"a b"}, "\"a b\""},
           {{"x,y"}, "\"x,y\""},
           {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
           {{"tab\there"}, "\"tab\there\""},
           {{""}, "\"\""},
           {{"a", "", "b"}, "a,,b"},
           {{"a", ""}, "a,"},
           {{"", ""}, ","},
           {{}, ""},
           {{"Код цели", "Вид=1"}, "\"Код цели\",Вид=1"},
       }) {
    SCOPED_TRACE(c.want);
    TStringList list;
    Fill(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.want);
    // The round trip relies on the reader's rule for a final delimiter: the comma at the end of
    // "a," is what brings the empty last entry back.
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.ToVector(), c.lines);
  }
}

TEST(DelimitedText, UsesTheListsDelimiterQuoteAndStrictness) {
  TStringList list;
  list.SetDelimiter(';');
  // In strict mode only the delimiter splits, so the blanks stay part of " a b " and need no
  // quotes when written, while d;e does.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText(" a b ;c;;\"d;e\"");
  EXPECT_EQ(list.ToVector(), (Lines{" a b ", "c", "", "d;e"}));
  EXPECT_EQ(list.DelimitedText(), " a b ;c;;\"d;e\"");
  EXPECT_EQ(list.CommaText(), "\" a b \",c,,d;e");  // comma text keeps its own rules

  list.SetStrictDelimiter(false);
  list.SetQuoteChar('\'');
  // Without strictness the blank after the closing quote separates too. Writing puts the delimiter
  // in its place, so the text that comes out is not the text that went in.
  list.SetDelimitedText("'x;y' z;w");
  EXPECT_EQ(list.ToVector(), (Lines{"x;y", "z", "w"}));
  EXPECT_EQ(list.DelimitedText(), "'x;y';z;w");
}

TEST(Text, SplitsAtEveryLineBreakAndEndsEachLine) {
  struct Case {
    const char* text;
    Lines want;
  };
  // A line break ends a line instead of separating two, so one at the end adds no empty entry, yet
  // a lone "\r\n" gives one empty line. In "a\n\r\nb" the breaks are LF and then CR LF, which
  // leaves one empty line between a and b.
  for (const Case& c : std::initializer_list<Case>{
           {"a\r\nb\r\n", {"a", "b"}},
           {"a\nb", {"a", "b"}},
           {"a\rb\r", {"a", "b"}},
           {"a\n\nb", {"a", "", "b"}},
           {"a\n\r\nb", {"a", "", "b"}},
           {"\r\n", {""}},
           {"", {}},
           {" x ", {" x "}},
       }) {
    SCOPED_TRACE(c.text);
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.ToVector(), c.want);
  }
  TStringList list;
  Fill(list, {"a", "", "б"});
  EXPECT_EQ(list.Text(), "a\r\n\r\nб\r\n");
}

TEST(NameValue, LooksUpNamesWithTheListsCaseRule) {
  TStringList list;
  Fill(list, {"A=1", "b=2", "Код=Значение", "novalue", "=x", "c=d=e", "ЁЛКА=3"});
  EXPECT_EQ(list.Values("a"), "1");
  EXPECT_EQ(list.Values("КОД"), "Значение");
  EXPECT_EQ(list.Values("ёлка"), "3");
  // The first separator splits the line; later ones belong to the value.
  EXPECT_EQ(list.Values("c"), "d=e");
  // A line without a separator has no name. Names gives "" for it, yet a search for the empty name
  // passes over it at index 3 and finds "=x" at 4.
  EXPECT_EQ(list.IndexOfName("novalue"), -1);
  EXPECT_EQ(list.Values("novalue"), "");
  EXPECT_EQ(list.Names(3), "");
  EXPECT_EQ(list.ValueFromIndex(3), "");
  EXPECT_EQ(list.IndexOfName(""), 4);
  EXPECT_EQ(list.Names(5), "c");
  EXPECT_EQ(list.IndexOf("b=2"), 1);
  EXPECT_EQ(list.IndexOf("B=2"), 1);

  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOfName("a"), -1);
  EXPECT_EQ(list.IndexOfName("A"), 0);
  EXPECT_EQ(list.IndexOf("B=2"), -1);

  // Names are worked out with the current separator, so A=1 stops having a name once the separator
  // is ':'.
  list.SetNameValueSeparator(':');
  list.Add("k:v");
  EXPECT_EQ(list.Values("k"), "v");
  EXPECT_EQ(list.IndexOfName("A"), -1);
}

TEST(NameValue, SetValueReplacesAddsAndDeletes) {
  TStringList list;
  Fill(list, {"A=1", "b=2"});
  // Case is ignored here, so B finds b=2, and the whole line is rewritten with the new spelling of
  // the name: B=3.
  list.SetValue("B", "3");
  list.SetValue("new", "x");
  // An empty value deletes the line of that name, and adds nothing when there is no such line.
  list.SetValue("a", "");
  list.SetValue("absent", "");
  EXPECT_EQ(list.ToVector(), (Lines{"B=3", "new=x"}));

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetValue("b", "1");
  sorted.SetValue("a", "2");
  EXPECT_EQ(sorted.ToVector(), (Lines{"a=2", "b=1"}));
  // In a sorted list a new name goes to its sorted place, a=2 before b=1, but changing the line of
  // an existing name raises and must leave the lines as they were.
  EXPECT_THROW(sorted.SetValue("a", "3"), EStringListError);
  EXPECT_EQ(sorted.ToVector(), (Lines{"a=2", "b=1"}));
}

TEST(SortedList, AppliesDuplicatesOnAdd) {
  struct Case {
    TDuplicates duplicates;
    Lines want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {TDuplicates::dupIgnore, {"a", "b", "c"}},
           {TDuplicates::dupAccept, {"a", "a", "B", "b", "c"}},
       }) {
    SCOPED_TRACE(static_cast<int>(c.duplicates));
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    // Case is ignored, so B counts as a duplicate of b. With dupIgnore it is dropped; with
    // dupAccept it lands in front of the b already there.
    for (const char* text : {"b", "a", "B", "c", "a"}) list.Add(text);
    EXPECT_EQ(list.ToVector(), c.want);
    EXPECT_EQ(list.IndexOf("C"), static_cast<int>(c.want.size()) - 1);
  }

  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupError);
  list.Add("b");
  EXPECT_THROW(list.Add("B"), EStringListError);
  EXPECT_EQ(list.ToVector(), (Lines{"b"}));
}

TEST(SortedList, FindsPlacesAndRefusesPositionalEdits) {
  TStringList list;
  Fill(list, {"в", "Б", "а", "г"});
  // Turning sorting on orders the lines already in the list, not just those added later.
  list.SetSorted(true);
  EXPECT_EQ(list.ToVector(), (Lines{"а", "Б", "в", "г"}));
  int index = -1;
  EXPECT_TRUE(list.Find("б", index));
  EXPECT_EQ(index, 1);
  // When nothing matches, Find still sets the index, to the place where the text would go: бб
  // belongs after Б at 1, so it gets 2.
  EXPECT_FALSE(list.Find("бб", index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOf("бб"), -1);

  // Each of these sets an entry at a position chosen by the caller, which could break the order,
  // so a sorted list refuses them and stays unchanged.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.Put(0, "x"), EStringListError);
  EXPECT_THROW(list.Exchange(0, 1), EStringListError);
  EXPECT_THROW(list.Move(0, 1), EStringListError);
  EXPECT_EQ(list.ToVector(), (Lines{"а", "Б", "в", "г"}));

  list.SetCaseSensitive(true);  // re-sorts by code points: upper case first
  EXPECT_EQ(list.ToVector(), (Lines{"Б", "а", "в", "г"}));
}

TEST(StringList, ExchangeAndMoveCarryObjects) {
  // Must be declared before the list: the list's destructor frees the objects, and their
  // destructors write to this counter.
  int freed = 0;
  TStringList list(true);
  Lines texts = {"a", "b", "c", "d"};
  for (const std::string& text : texts) list.AddObject(text, new TCounted(freed));
  TObject* a = list.GetObject(0);
  // The second index is where the entry ends up after the move: a goes from 0 to 2, while b and c
  // each shift one place forward.
  list.Move(0, 2);
  EXPECT_EQ(list.ToVector(), (Lines{"b", "c", "a", "d"}));
  EXPECT_EQ(list.GetObject(2), a);
  list.Move(3, 0);
  EXPECT_EQ(list.ToVector(), (Lines{"d", "b", "c", "a"}));
  list.Exchange(0, 3);
  EXPECT_EQ(list.ToVector(), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(list.GetObject(0), a);
  EXPECT_EQ(freed, 0);
  // Index 4 equals Count. Insert would accept it, but Move needs the place of an existing entry.
  EXPECT_THROW(list.Move(0, 4), EStringListError);
  EXPECT_THROW(list.Exchange(-1, 0), EStringListError);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirEntries) {
  int freed = 0;
  {
    TStringList list(true);
    list.AddObject("a", new TCounted(freed));
    list.AddObject("b", new TCounted(freed));
    list.AddObject("c", new TCounted(freed));
    list.AddObject("d", new TCounted(freed));
    list.Delete(0);
    EXPECT_EQ(freed, 1);

    TObject* taken = list.GetObject(0);
    list.PutObject(0, nullptr);  // takes the object back: the list no longer frees it
    delete taken;
    EXPECT_EQ(freed, 2);

    // The first entry now has a null object, so Clear frees two objects for three entries and the
    // counter goes from 2 to 4.
    list.Clear();
    EXPECT_EQ(freed, 4);
    list.AddObject("e", new TCounted(freed));
    list.SetSorted(true);
    list.AddObject("E", new TCounted(freed));  // ignored duplicate: its object is freed
    EXPECT_EQ(freed, 5);
    EXPECT_EQ(list.Count(), 1);
  }
  EXPECT_EQ(freed, 6);

  // A default list does not own its objects: Clear drops the entry and leaves kept alive, so the
  // counter stays at 6.
  TStringList borrowed;
  TCounted kept(freed);
  borrowed.AddObject("x", &kept);
  borrowed.Clear();
  EXPECT_EQ(freed, 6);
}

TEST(StringList, AssignAndAddStringsCopyEntriesAndSettings) {
  TStringList source;
  Fill(source, {"b", "a"});
  source.SetCaseSensitive(true);
  source.SetSorted(true);
  source.SetDelimiter(';');

  TStringList copy;
  Fill(copy, {"old"});
  copy.Assign(source);
  EXPECT_EQ(copy.ToVector(), (Lines{"a", "b"}));
  EXPECT_TRUE(copy.Sorted());
  EXPECT_TRUE(copy.CaseSensitive());
  EXPECT_EQ(copy.Delimiter(), ';');

  // The source is also the target here, so its lines must not be cleared before they have been
  // read.
  copy.Assign(copy);
  EXPECT_EQ(copy.ToVector(), (Lines{"a", "b"}));

  TStringList plain;
  Fill(plain, {"x"});
  // Adding a list to itself must stop at the entries it had at the start: one x becomes two, and
  // the loop does not chase its own additions.
  plain.AddStrings(plain);
  plain.AddStrings(source);
  EXPECT_EQ(plain.ToVector(), (Lines{"x", "x", "a", "b"}));
}

TEST(StringList, TwoOwningListsNeverShareAnObject) {
  int freed = 0;
  TStringList owner(true);
  owner.AddObject("a", new TCounted(freed));
  TStringList other(true);
  other.Add("keep");
  // Two owning lists with the same object would both delete it. The calls must refuse before they
  // change anything, so other still holds its line.
  EXPECT_THROW(other.Assign(owner), EStringListError);
  EXPECT_THROW(other.AddStrings(owner), EStringListError);
  EXPECT_THROW(owner.AddStrings(owner), EStringListError);
  EXPECT_EQ(other.ToVector(), (Lines{"keep"}));
  EXPECT_EQ(owner.Count(), 1);

  TStringList view;  // a list that does not own may point at the same objects
  // The pointers in the view are good only as long as owner keeps its objects.
  view.Assign(owner);
  EXPECT_EQ(view.GetObject(0), owner.GetObject(0));
}

TEST(StringList, BadIndexesRaise) {
  TStringList list;
  Fill(list, {"a"});
  EXPECT_THROW(list.Get(1), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  list.Insert(1, "b");
  EXPECT_EQ(list.ToVector(), (Lines{"a", "b"}));
  try {
    list.Get(5);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
}

TEST(StringList, UpdatesHoldChangeEventsBackToTheLastEndUpdate) {
  TStringList list;
  int changing = 0;
  int changed = 0;
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changing;
  };
  list.OnChange = [&](TObject*) { ++changed; };
  list.Add("a");
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);

  // Only the outermost BeginUpdate fires OnChanging and only the EndUpdate that matches it fires
  // OnChange. The two edits inside therefore raise each counter once, from 1 to 2.
  list.BeginUpdate();
  list.BeginUpdate();
  EXPECT_EQ(changing, 2);
  list.Add("b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);

  // Three new lines count as one change, as the setter reports once for the whole text.
  list.SetCommaText("x,y,z");
  EXPECT_EQ(changed, 3);
  EXPECT_THROW(list.EndUpdate(), EStringListError);
}

TEST(StringList, AnUpdateEndsWhenAHandlerThrows) {
  TStringList list;
  list.OnChange = [&](TObject*) {
    if (list.Count() == 2) throw Exception("refused");
  };
  EXPECT_THROW(list.SetCommaText("a,b"), Exception);
  // OnChange runs as the update ends. If its exception left the count above zero, later change
  // events would be held back for good.
  EXPECT_EQ(list.UpdateCount(), 0);
}

// The hashed look-ups must answer exactly as the plain list's linear search does after every
// kind of change.
TEST(HashedStringList, StaysInStepWithThePlainList) {
  THashedStringList hashed;
  TStringList plain;
  // Each step works on the lines the step before it left, so the order matters. After Put, for
  // example, the first line named A is no longer at 0 but at 2, and an index kept from the step
  // before would give the wrong answer.
  const std::vector<std::function<void(TStringList&)>> steps = {
      [](TStringList& l) { l.SetCommaText("A=1,b=2,A=3,Ёж=4,plain"); },
      [](TStringList& l) { l.Put(0, "z=9"); },
      [](TStringList& l) { l.Exchange(0, 2); },
      [](TStringList& l) { l.Move(4, 0); },
      [](TStringList& l) { l.Delete(1); },
      [](TStringList& l) { l.Insert(1, "ёж=5"); },
      [](TStringList& l) { l.SetValue("b", "7"); },
      [](TStringList& l) { l.SetCaseSensitive(true); },
      [](TStringList& l) { l.SetNameValueSeparator(':'); },
      [](TStringList& l) { l.Add("k:v"); },
      [](TStringList& l) { l.SetNameValueSeparator('='); },
      [](TStringList& l) { l.SetCaseSensitive(false); },
      [](TStringList& l) { l.Sort(); },
      [](TStringList& l) { l.SetSorted(true); },
      [](TStringList& l) { l.Add("a=0"); },
      [](TStringList& l) { l.Clear(); },
  };
  // Whole lines and bare names are mixed, in both letter cases, so that each probe tests both
  // look-ups under either case rule.
  const Lines probes = {"A=1", "a=1", "z=9", "ЁЖ=4", "ёж=5", "plain", "k:v",   "a=0", "missing",
                        "A",   "a",   "z",   "ЁЖ",   "b",    "k",     "plain", ""};
  for (size_t step = 0; step < steps.size(); ++step) {
    steps[step](hashed);
    steps[step](plain);
    // Stops the test at once, since comparing indexes means nothing when the lines differ.
    ASSERT_EQ(hashed.ToVector(), plain.ToVector());
    for (const std::string& probe : probes) {
      SCOPED_TRACE("step " + std::to_string(step) + ", probe " + probe);
      EXPECT_EQ(hashed.IndexOf(probe), plain.IndexOf(probe));
      EXPECT_EQ(hashed.IndexOfName(probe), plain.IndexOfName(probe));
    }
  }
}

TEST(HashedStringList, LookUpsMadeWhileAnObjectIsFreedSeeTheCurrentEntries) {
  // An owned object whose destructor looks its former entry up in the list.
  class TLooker : public TObject {
   public:
    TLooker(const THashedStringList& list, int& found) : fList(list), fFound(found) {}
    ~TLooker() override { fFound = fList.IndexOf("a"); }

   private:
    const THashedStringList& fList;
    int& fFound;
  };
  // Starts at 0, so that -1 at the end proves both that the destructor ran and that it found
  // nothing.
  int found = 0;
  THashedStringList list(true);
  list.AddObject("a", new TLooker(list, found));
  // This look-up comes before the Delete so that the hashed list has already answered 0 once and
  // could repeat it from stale data.
  EXPECT_EQ(list.IndexOf("a"), 0);
  // The entry has to be out of the list, and out of the hashed look-up, before its object is
  // freed.
  list.Delete(0);
  EXPECT_EQ(found, -1);
}
