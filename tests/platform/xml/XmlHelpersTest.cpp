/*
 * Checks the lookup helpers on small documents where a direct child and a deeper element share a
 * tag, so that a search at the wrong depth returns the wrong node.
 */
#include "platform/xml/XmlHelpers.h"

#include <gtest/gtest.h>

TEST(XmlHelpers, AttributeTextAndElementLookUps) {
  IXMLDOMElementPtr root = LoadXmlElement(
      "<r A=\"1\"><!-- c --><x/><y><FONT N=\"inner\"/></y><FONT N=\"second\"/></r>", "helpers");
  EXPECT_EQ(AttributeText(root, "A"), "1");
  EXPECT_EQ(AttributeText(root, "B"), "");
  EXPECT_EQ(AttributeTextView(root, "A"), "1");
  EXPECT_EQ(AttributeTextView(root, "B"), "");
  EXPECT_EQ(FirstChildElement(root)->tagName(), "x");
  // Only direct children count, so the FONT inside y is passed over.
  EXPECT_EQ(FirstChildElement(root, "FONT")->getAttribute("N"), Variant("second"));
  EXPECT_EQ(FirstChildElement(root, "none"), nullptr);
  // This search goes down in document order and meets the nested FONT first.
  EXPECT_EQ(AttributeText(FirstElementByTagName(root, "FONT"), "N"), "inner");
  EXPECT_EQ(FirstElementByTagName(root, "none"), nullptr);
  // The first child is the comment, which is not an element.
  EXPECT_EQ(AsElement(root->firstChild()), nullptr);
}

TEST(XmlHelpers, SelfOrElementByTagNameFindsOrAppends) {
  IXMLDOMElementPtr root = LoadXmlElement("<r><y><FONT N=\"inner\"/></y></r>", "helpers");
  IXMLDOMElementPtr font = FirstElementByTagName(root, "FONT");
  EXPECT_EQ(SelfOrElementByTagName(font, "FONT"), font);
  EXPECT_EQ(SelfOrElementByTagName(root, "FONT"), font);
  // No DIVIDE exists yet, so one is appended directly under root; the repeated call must find it,
  // not add a second.
  IXMLDOMElementPtr divide = SelfOrElementByTagName(root, "DIVIDE");
  EXPECT_EQ(divide->parentNode(), root);
  EXPECT_EQ(SelfOrElementByTagName(root, "DIVIDE"), divide);
}
