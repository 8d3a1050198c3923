/*
 * Checks what a failed Assert reports (its text, unit and line), how a source path is cut down to
 * a unit name, and that Abort raises EAbort, which can also be caught as Exception.
 */
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Assert, CarriesTextUnitAndLine) {
  EXPECT_NO_THROW(Assert(true, "never"));
  // The failing Assert must stay exactly two lines below this one; a line added between them makes
  // the expected number wrong.
  const int line = __LINE__ + 2;
  try {
    Assert(false, "Invalid XML task for the CheckList control");
    FAIL() << "Assert(false) returned";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text(), "Invalid XML task for the CheckList control");
    EXPECT_EQ(e.Unit(), "tests/platform/rtl/ExceptionsTest");
    EXPECT_EQ(e.Line(), line);
    EXPECT_EQ(e.Message(), "Invalid XML task for the CheckList control (" + e.Unit() + ", line " +
                               std::to_string(line) + ")");
    EXPECT_STREQ(e.what(), e.Message().c_str());
  }
}

TEST(UnitNameOf, StripsProjectRootAndExtension) {
  const std::string root = REPFORM_SOURCE_DIR;
  struct Case {
    std::string path;
    std::string want;
  };
  // The dot in dir.v2 belongs to a directory, so it must not be taken for the start of an
  // extension.
  for (const Case& c : std::initializer_list<Case>{
           {root + "client/RuntimeDesign/CheckListRunTime.cpp",
            "client/RuntimeDesign/CheckListRunTime"},
           {root + "package/codes/KbkFilterFrame.h", "package/codes/KbkFilterFrame"},
           {"/elsewhere/Unit.cpp", "/elsewhere/Unit"},
           {root + "dir.v2/NoExtension", "dir.v2/NoExtension"},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(UnitNameOf(c.path.c_str()), c.want);
  }
}

TEST(Abort, ThrowsTheSilentException) {
  EXPECT_THROW(Abort(), EAbort);
  try {
    Abort();
  } catch (const Exception& e) {
    EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
  }
}
