// Colour names as form resources write them.
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Letter case is ignored, but a prefix, a longer name, an empty name, a lookalike letter or a
// stray byte must not match.
TEST(ColorNames, AreFoundInAnyCaseAndOnlyWhole) {
  struct Case {
    std::string ident;
    bool found;
    TColor color;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"clBtnFace", true, clBtnFace},
           {"CLBTNFACE", true, clBtnFace},
           {"clwindowtext", true, clWindowText},
           {"cl3DLight", true, cl3DLight},
           {"clBtnFac", false, 0},
           {"clBtnFaceX", false, 0},
           {"", false, 0},
           {"\xd1\x81lRed", false, 0},  // a Cyrillic letter that looks like c
           {"clRed\xff", false, 0},
       }) {
    SCOPED_TRACE(c.ident);
    TColor color = -1;
    EXPECT_EQ(IdentToColor(c.ident, color), c.found);
    // A failed lookup is judged by its return value alone; what it leaves in color is not checked.
    if (c.found) {
      EXPECT_EQ(color, c.color);
    }
  }
}

}  // namespace
