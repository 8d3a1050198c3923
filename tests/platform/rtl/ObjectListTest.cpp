/*
 * Checks that a TObjectList frees the objects it drops when it owns them, as a default one does,
 * and that bad indexes raise EListError. The counter raised by the TCounted destructor shows which
 * calls free.
 */
#include "platform/rtl/ObjectList.h"

#include <gtest/gtest.h>

#include "platform/rtl/Counted.h"
#include "platform/rtl/Exceptions.h"

TEST(ObjectList, OwningListFreesWhatItRemoves) {
  int freed = 0;
  TCounted* extracted = new TCounted(freed);
  {
    TObjectList list;
    TCounted* first = new TCounted(freed);
    list.Add(first);
    list.Add(extracted);
    list.Insert(0, new TCounted(freed));
    list.Add(new TCounted(freed));
    EXPECT_EQ(list.IndexOf(first), 1);
    EXPECT_EQ(list.Extract(extracted), extracted);
    EXPECT_EQ(list.Extract(extracted), nullptr);
    EXPECT_EQ(list.Remove(first), 1);
    EXPECT_EQ(list.Remove(first), -1);
    EXPECT_EQ(freed, 1);
    list.Delete(0);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(list.Count(), 1);
  }
  // The list's destructor frees the last entry. The extracted object is not counted here, since
  // Extract handed it back to the test.
  EXPECT_EQ(freed, 3);
  delete extracted;
}

TEST(ObjectList, NonOwningListFreesNothing) {
  int freed = 0;
  TCounted a(freed);
  TCounted b(freed);
  {
    TObjectList list(false);
    list.Add(&a);
    list.Add(&b);
    list.Delete(0);
    list.Remove(&b);
    list.Add(&a);
    list.Clear();
    list.Add(&b);
  }
  EXPECT_EQ(freed, 0);
}

TEST(ObjectList, BadIndexesRaise) {
  TObjectList list;
  EXPECT_THROW(list.Items(0), EListError);
  EXPECT_THROW(list.Delete(0), EListError);
  // Insert takes an index up to Count, so 0 is valid in an empty list and 1 is not.
  EXPECT_THROW(list.Insert(1, nullptr), EListError);
  list.Insert(0, nullptr);
  EXPECT_EQ(list.Items(0), nullptr);
}
