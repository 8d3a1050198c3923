// A parsed form tree written as bytes and read back is the same tree; bytes cut short or
// with more after the tree are refused with a message.
#include "platform/vcl/FormTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kEveryKind = R"(object f: TFrame
  Left = -12
  Tag = $7FFFFFFFFFFFFFFF
  Scale = 2.5e-3
  Caption = 'Код'#13#10'цели'
  Color = clBtnFace
  Anchors = [akLeft, akTop]
  Lines.Strings = (
    'a'
    'b')
  Fields = <
    item
      Name = 'ID'
      Kinds = (1 (2 3))
    end>
  Glyph.Data = {0A0B}
  inherited btn: TButton
  end
  inline fr: TFrame
    object : TLabel
    end
  end
end
)";

// Comparing the bytes of a second write covers the whole tree, but would miss anything the writer
// itself drops. The checks on single fields are there for that.
TEST(FormTree, ReadsBackWhatItWrote) {
  const auto parsed = ParseFormText(kEveryKind, "t");
  const std::string bytes = WriteFormTree(*parsed);
  const auto read = ReadFormTree(bytes, "t");
  EXPECT_EQ(WriteFormTree(*read), bytes);
  ASSERT_EQ(read->properties.size(), 9u);
  EXPECT_EQ(read->properties[0].value.integer, -12);
  EXPECT_EQ(read->properties[1].value.integer, INT64_MAX);
  EXPECT_EQ(read->properties[2].value.real, 2.5e-3);
  EXPECT_EQ(read->properties[3].value.text, "Код\r\nцели");
  EXPECT_EQ(read->properties[3].line, 5);
  // Walks to Fields, its first item, the property Kinds = (1 (2 3)), the inner list and its second
  // number, 3.
  EXPECT_EQ(read->properties[7].value.items[0][1].value.list[1].list[1].integer, 3);
  ASSERT_EQ(read->children.size(), 2u);
  EXPECT_TRUE(read->children[0]->inherited);
  EXPECT_TRUE(read->children[1]->isInline);
  EXPECT_EQ(read->children[1]->children[0]->className, "TLabel");
}

TEST(FormTree, RefusesBytesItDidNotWrite) {
  const std::string bytes = WriteFormTree(*ParseFormText(kEveryKind, "t"));
  // Tries each shorter prefix, starting with no bytes at all, so a cut inside any field must
  // throw.
  for (size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_THROW(ReadFormTree(bytes.substr(0, size), "t"), EFormParseError);
  }
  try {
    ReadFormTree(bytes + "x", "t");
    // Reached only if the extra byte was accepted.
    FAIL() << "read";
  } catch (const EFormParseError& e) {
    EXPECT_EQ(e.Message(), "t: compiled form has bytes after its tree");
  }
}

}  // namespace
