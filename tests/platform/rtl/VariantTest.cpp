/*
 * Checks Variant: conversion to text, integers and booleans, arrays, equality, and copying and
 * moving. VarToStr is the lenient way to text and AsString the strict one. Failed casts are
 * compared by message through CastError, which shows that the error names both the source and the
 * target type.
 */
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {

// The message of the EVariantTypeCastError that f raises ("" when it raises none).
template <typename F>
std::string CastError(F f) {
  try {
    // An exception of another type is not caught below; it leaves the helper and fails the test.
    f();
  } catch (const EVariantTypeCastError& e) {
    return e.Message();
  }
  return "";
}

}  // namespace

TEST(Variant, StrictAndLenientTextConversion) {
  struct Case {
    Variant value;
    std::string lenient;
    std::string strict;  // "!" + the error message when the strict conversion raises
  };
  // An empty variant gives "" both ways. Null is the value on which the two differ: lenient gives
  // "", strict raises.
  for (const Case& c : std::initializer_list<Case>{
           {Variant(), "", ""},
           {Variant::Null(), "", "!Could not convert variant of type (Null) into type (String)"},
           {Variant("1,3"), "1,3", "1,3"},
           {Variant("Первая"), "Первая", "Первая"},
           {Variant(-42), "-42", "-42"},
           {Variant(int64_t{10000000000}), "10000000000", "10000000000"},
           {Variant(true), "True", "True"},
           {Variant(false), "False", "False"},
       }) {
    SCOPED_TRACE(c.value.TypeName() + (": " + c.lenient));
    EXPECT_EQ(VarToStr(c.value), c.lenient);
    if (c.strict.starts_with("!")) {
      EXPECT_EQ(CastError([&] { (void)c.value.AsString(); }), c.strict.substr(1));
    } else {
      EXPECT_EQ(c.value.AsString(), c.strict);
    }
  }
}

TEST(Variant, NumberAndBooleanConversions) {
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  EXPECT_EQ(Variant("$1F").AsInteger(), 31);
  // True becomes -1, not 1.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  // An empty variant reads as 0 and false, while Null raises for the same conversions.
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_TRUE(Variant(7).AsBoolean());
  EXPECT_FALSE(Variant().AsBoolean());

  EXPECT_EQ(CastError([] { (void)Variant("abc").AsInteger(); }),
            "Could not convert variant of type (String) into type (Integer)");
  EXPECT_EQ(CastError([] { (void)Variant::Null().AsInteger(); }),
            "Could not convert variant of type (Null) into type (Integer)");
  EXPECT_EQ(CastError([] { (void)Variant("maybe").AsBoolean(); }),
            "Could not convert variant of type (String) into type (Boolean)");
  EXPECT_EQ(CastError([] { (void)Variant::Null().AsBoolean(); }),
            "Could not convert variant of type (Null) into type (Boolean)");
}

TEST(Variant, ArraysHoldElementsAndRefuseScalarUse) {
  Variant array = Variant::Array({Variant(1), Variant("a")});
  ASSERT_TRUE(array.IsArray());
  // Elements gives access to the array itself, not to a copy, so the push makes it three elements
  // long.
  array.Elements().push_back(Variant::Null());
  EXPECT_EQ(array.Elements().size(), 3u);
  EXPECT_EQ(array, Variant::Array({Variant(1), Variant("a"), Variant::Null()}));
  EXPECT_EQ(CastError([&] { (void)array.AsString(); }),
            "Could not convert variant of type (Array) into type (String)");
  EXPECT_EQ(CastError([] { (void)Variant("x").Elements(); }),
            "Could not convert variant of type (String) into type (Array)");
}

TEST(Variant, EqualityNeedsTheSameType) {
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_EQ(Variant(), Variant());
  // Integers of different C++ types are equal when their values are, but a boolean or a text never
  // equals an integer, and Null differs from an empty variant.
  EXPECT_EQ(Variant(5), Variant(int64_t{5}));
  EXPECT_FALSE(Variant(1) == Variant("1"));
  EXPECT_FALSE(Variant(1) == Variant(true));
  EXPECT_FALSE(Variant::Null() == Variant());
  EXPECT_FALSE(Variant("") == Variant());
  EXPECT_TRUE(VarIsNullOrEmpty(Variant()));
  EXPECT_TRUE(VarIsNullOrEmpty(Variant::Null()));
  EXPECT_FALSE(VarIsNullOrEmpty(Variant("")));
}

// Strings of up to 8 bytes live inside the variant, longer ones and arrays on the heap (a string
// moved in as it came): copies and assignments of each must keep their own value.
TEST(Variant, CopiesAndMovesKeepTheirOwnValue) {
  // The strings of 8 and 9 bytes stand on either side of the limit for storage inside the variant.
  for (const Variant& original : std::initializer_list<Variant>{
           Variant(""), Variant("12345678"), Variant("123456789"), Variant("Мероприятие номер 7"),
           Variant(std::string("перенесённая строка")), Variant(int64_t{-5}),
           Variant::Array({Variant("длинный текст"), Variant("b")})}) {
    // An array is traced by its type name alone, with an empty variant in its place, since it has
    // no plain text form.
    SCOPED_TRACE(original.TypeName() +
                 (": " + VarToStr(original.IsArray() ? Variant() : original)));
    Variant copy = original;
    EXPECT_EQ(copy, original);
    // Holds an array first, so that the assignment has to replace a heap value, often with one of
    // another kind.
    Variant assigned = Variant::Array({Variant("другой длинный текст")});
    assigned = copy;
    // Overwriting copy after the assignment shows that assigned has a value of its own and does
    // not share storage with it.
    copy = Variant("замена, тоже длинная");
    EXPECT_EQ(assigned, original);
    const Variant& self = assigned;
    // Self-assignment must not release the value before reading it.
    assigned = self;
    EXPECT_EQ(assigned, original);
    Variant moved = std::move(assigned);
    EXPECT_EQ(moved, original);
    Variant target("ещё один длинный текст");
    target = std::move(moved);
    EXPECT_EQ(target, original);
    EXPECT_EQ(target.StringRef(), original.StringRef());
  }
}
