/*
 * Exercises a process-wide table of form texts keyed by name: registering, finding, listing and
 * replacing. The tests leave their entries in it, so names carry a prefix of their own.
 */
#include "platform/vcl/FormResources.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(FormResources, RegistersFindsAndReplacesByName) {
  EXPECT_EQ(FindFormResource("FormResourcesTest_Unknown"), nullptr);

  RegisterFormResource("FormResourcesTest_A", "object A: TFrame\nend\n");
  // Registering doesn't parse: "first" is no valid form text, yet it is taken.
  RegisterFormResource("FormResourcesTest_B", "first");
  RegisterFormResource("FormResourcesTest_B", "second");
  EXPECT_STREQ(FindFormResource("FormResourcesTest_A"), "object A: TFrame\nend\n");
  EXPECT_STREQ(FindFormResource("FormResourcesTest_B"), "second");
  EXPECT_EQ(FindFormResource("formresourcestest_a"), nullptr);  // names are case-sensitive

  const std::vector<std::string> names = FormResourceNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // A count of 1 shows that the second registration replaced the entry instead of adding another.
  EXPECT_EQ(std::count(names.begin(), names.end(), "FormResourcesTest_B"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "FormResourcesTest_A"), 1);
}

TEST(FormResources, RejectsNullText) {
  EXPECT_THROW(RegisterFormResource("FormResourcesTest_Null", nullptr), Exception);
  // The refused call must not leave a name behind.
  EXPECT_EQ(FindFormResource("FormResourcesTest_Null"), nullptr);
}

}  // namespace
