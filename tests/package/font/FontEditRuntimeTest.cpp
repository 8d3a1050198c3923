// The "fontedit" editor through the factory: the FONT element, the plain value, the font
// dialog, read-only state, task and profile.
#include "package/font/FontEditRuntime.h"

#include <gtest/gtest.h>

#include <functional>

#include <initializer_list>

#include "host/KsLabel.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "support/EditorHarness.h"

namespace {

// The dot in the parameter name is intended: it cannot stand in a component name, and the frame is
// expected as "TITLE_FONTFontEdit", with an underscore in its place.
const char* const kParam = R"(<param name="TITLE.FONT" caption="Шрифт заголовка">
  <editor kind="fontedit"/>
</param>)";

class FontEditTest : public ::testing::Test {
 protected:
  FontEditTest() : h(kParam) {
    h.form.Show();
    // The hook counts change notifications and then hands each message to the form's own WndProc,
    // so the form still behaves normally. It captures this, which is valid because the harness is
    // a member of the fixture.
    h.form.WindowProc = [this](TMessage& message) {
      if (message.Msg == CM_CHANGED) ++changes;
      h.form.WndProc(message);
    };
  }

  // The reference cast throws if the editor stops offering IXmlValue, so a test fails at once
  // instead of working on a null pointer.
  IXmlValue& Xml() { return dynamic_cast<IXmlValue&>(*h.editor); }
  TKsLabel* Label() { return h.Find<TKsLabel>("lblFont"); }
  TBitBtn* Button() { return h.Find<TBitBtn>("btnFontChange"); }
  // The FONT element GetValueXML writes into a fresh element.
  std::string ValueXml() {
    IXMLDOMElementPtr holder = CreateXmlDocument()->createElement("v");
    Xml().GetValueXML(holder);
    return holder->xml();
  }
  // The element given may be the FONT itself or a wrapper around it; the tests below use both
  // forms.
  void SetXml(const std::string& xml) { Xml().SetValueXML(LoadXmlElement(xml, "test")); }

  TEditorHarness h;
  // Counts the CM_CHANGED messages that reached the form since the fixture was built; nothing
  // resets it between steps of a test.
  int changes = 0;
};

TEST_F(FontEditTest, BuildsTheFrameWithAnEmptyLabel) {
  auto* frame = h.Find<TfrmFontEdit>("TITLE_FONTFontEdit");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Parent(), &h.form);
  EXPECT_EQ(frame->GrBox->Caption(), "Шрифт заголовка");
  EXPECT_EQ(Label()->Caption(), "");
  EXPECT_EQ(Button()->Caption(), "Шрифт");
  EXPECT_FALSE(Button()->Glyph().Empty());
  // The value of this editor is XML, so the plain getter raises even when the frame is fully
  // built.
  EXPECT_THROW(h.editor->GetValue(), Exception);
}

TEST_F(FontEditTest, XmlValueWithoutFontLoadsTheDefaultsIntoANewElement) {
  IXMLDOMElementPtr holder = LoadXmlElement("<field name=\"F\"/>", "test");
  Xml().SetValueXML(holder);
  // Loading changes the element passed in: a missing FONT is added to it, but empty. The defaults
  // appear in the label and in what GetValueXML writes, not here.
  EXPECT_EQ(holder->xml(), "<field name=\"F\"><FONT/></field>");
  EXPECT_EQ(Label()->Caption(), "Times New Roman/8");
  EXPECT_EQ(ValueXml(), "<v><FONT FN=\"Times New Roman\" FSIZE=\"8\" FST=\"0\" FCI=\"0\"/></v>");
  // Falling back to the defaults still counts as one change.
  EXPECT_EQ(changes, 1);
}

TEST_F(FontEditTest, XmlValueOverwritesAnExistingFontElement) {
  SetXml(R"(<x><FONT FN="Arial" FSIZE="12" FST="5" FCI="255"/></x>)");
  // The FONT lies one level down inside another element and carries an attribute the editor does
  // not know, to show that it is found at depth and updated in place.
  IXMLDOMElementPtr holder = LoadXmlElement(R"(<v><g><FONT FN="old" EXTRA="1"/></g></v>)", "t");
  Xml().GetValueXML(holder);
  // FN keeps its position, EXTRA survives, and the missing attributes are appended in the order
  // FSIZE, FST, FCI.
  EXPECT_EQ(holder->xml(),
            R"(<v><g><FONT FN="Arial" EXTRA="1" FSIZE="12" FST="5" FCI="255"/></g></v>)");
  const TFont& font = Label()->Font();
  EXPECT_EQ(font.Name(), "Arial");
  // FST is a sum of style bits: 5 is bold (1) plus underline (4).
  EXPECT_TRUE(font.Style() == TFontStyles({TFontStyle::fsBold, TFontStyle::fsUnderline}));
  EXPECT_EQ(font.Color(), 255);
}

TEST_F(FontEditTest, PlainValueIsWrittenIntoTheDescriptionsFontElement) {
  struct Case {
    const char* value;
    const char* font;
  };
  // An unquoted space ends an item, so "NAME=Courier New" gives only "Courier", while the quoted
  // item keeps the whole name. Names match in any case, only 1 switches a style on, so BOLD=true
  // leaves FST at 0, and the first of two SIZE items wins. Italic, underline and strikeout add up
  // to 2 + 4 + 8 = 14.
  for (const Case& c : std::initializer_list<Case>{
           {"NAME=Arial,SIZE=12,BOLD=1", R"(FN="Arial" FSIZE="12" FCI="0" FST="1")"},
           {"NAME=Courier New", R"(FN="Courier" FSIZE="8" FCI="0" FST="0")"},
           {R"("name=Courier New" italic=1,Underline=1,STRIKEOUT=1,COLOR=255)",
            R"(FN="Courier New" FSIZE="8" FCI="255" FST="14")"},
           {"BOLD=true,SIZE=10,SIZE=20", R"(FN="Times New Roman" FSIZE="10" FCI="0" FST="0")"},
           {"", R"(FN="Times New Roman" FSIZE="8" FCI="0" FST="0")"},
       }) {
    SCOPED_TRACE(c.value);
    h.editor->SetValue(Variant(c.value));
    // The cases run on one editor, so this also shows that the FONT element of the description is
    // reused rather than added again. The attribute order here, with FCI before FST, differs from
    // the one GetValueXML writes.
    EXPECT_EQ(h.editor->ParamElement->xml(),
              std::string("<editor kind=\"fontedit\"><FONT ") + c.font + "/></editor>");
  }
  // The last case was the empty string, which resets to the defaults instead of keeping the font
  // of the case before.
  EXPECT_EQ(Label()->Caption(), "Times New Roman/8");
}

TEST_F(FontEditTest, BadFontAttributesRaiseAndSendNothing) {
  struct Case {
    const char* xml;
    const char* message;
  };
  // Text that is no integer and integers outside the accepted range are both covered; only a part
  // of each message is compared, so the wording around it may vary. The size must lie between 1
  // and 1638 points.
  for (const Case& c : std::initializer_list<Case>{
           {R"(<FONT FN="Arial" FSIZE="abc"/>)", "FSIZE: 'abc' is not a valid integer value"},
           {R"(<FONT FN="Arial" FST="1.5"/>)", "FST: '1.5' is not a valid integer value"},
           {R"(<FONT FN="Arial" FCI=""/>)", "FCI: '' is not a valid integer value"},
           {R"(<FONT FN="Arial" FSIZE="2000000000"/>)", "2000000000 is not a font size"},
           {R"(<FONT FN="Arial" FSIZE="0"/>)", "0 is not a font size"},
           {R"(<FONT FN="Arial" FSIZE="5000"/>)", "5000 is not a font size (1 to 1638 points)"},
           {R"(<FONT FN="Arial" FCI="536870912"/>)", "FCI: 536870912 is not a colour"},
           {R"(<FONT FN="Arial" FCI="-16777191"/>)", "FCI: -16777191 is not a colour"},
       }) {
    SCOPED_TRACE(c.xml);
    try {
      SetXml(c.xml);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
  // No attribute may be applied before all are checked: FN is valid in each case, yet the label
  // stays empty.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Label()->Caption(), "");
  EXPECT_THROW(h.editor->SetValue(Variant("SIZE=big")), EConvertError);
  // A null value is no empty string: it raises a cast error, while "" loads the defaults.
  EXPECT_THROW(h.editor->SetValue(Variant::Null()), EVariantTypeCastError);
}

TEST_F(FontEditTest, ConfirmedDialogShowsTheFontShrunkToTheLabel) {
  TScriptedDialogs dialogs;
  // The answer stands in for the user: it edits the dialog's font, and returning from it confirms
  // the dialog.
  dialogs.AnswerFontDialog([](TFont& font) {
    font.SetName("Arial");
    font.SetSize(72);
    font.SetStyle({TFontStyle::fsItalic, TFontStyle::fsStrikeOut});
    font.SetColor(clRed);
  });
  Button()->UserClick();
  EXPECT_EQ(Label()->Caption(), "Arial/72");
  EXPECT_EQ(Label()->Font().Name(), "Arial");
  // The label font is shrunk to the label's height so that 72 points fit, while the caption and
  // the stored value keep the real size.
  EXPECT_EQ(Label()->Font().Height(), Label()->Height());
  EXPECT_EQ(changes, 1);
  // FST 10 is italic (2) plus strikeout (8).
  EXPECT_EQ(ValueXml(), R"(<v><FONT FN="Arial" FSIZE="72" FST="10" FCI="255"/></v>)");

  // A null answer plays the user cancelling the dialog, which must neither change the font nor
  // notify.
  dialogs.AnswerFontDialog(nullptr);
  Button()->UserClick();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Label()->Caption(), "Arial/72");
  // Both scripted answers were used, so the second click really did open the dialog.
  EXPECT_EQ(dialogs.Pending(), 0);
}

// A provider that answers what no font dialog can give is refused whatever it is; the font and
// the value stay as they were and no change is sent.
TEST_F(FontEditTest, DialogAnswersTheDialogCannotGiveChangeNothing) {
  // This negative colour is accepted on loading, unlike -16777191 in
  // BadFontAttributesRaiseAndSendNothing, so the range check admits some system colours and
  // refuses others.
  SetXml(R"(<FONT FN="Arial" FSIZE="9" FCI="-16777208"/>)");
  const std::string before = ValueXml();
  // The load above may have notified already, so the count is compared with this starting point
  // instead of zero.
  const int changesBefore = changes;
  struct Case {
    std::function<void(TFont&)> answer;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {[](TFont& f) { f.SetSize(0); }, "the size 0 is not a font size (1 to 1638 points)"},
           {[](TFont& f) { f.SetSize(-3); }, "the size -3 is not a font size"},
           {[](TFont& f) { f.SetSize(5000); }, "the size 5000 is not a font size"},
           {[](TFont& f) { f.SetColor(clDefault); }, "the colour 536870912 is not a colour"},
           {[](TFont& f) { f.SetColor(clSystemColor | 25); }, "is not a colour"},
           {[](TFont& f) { f.SetName(""); }, "the font has no name"},
       }) {
    SCOPED_TRACE(c.message);
    TScriptedDialogs dialogs;
    // The name is changed to a valid one first, so each case but the last mixes a good change with
    // a bad one. A partial update would show Verdana in the value or the label.
    dialogs.AnswerFontDialog([&](TFont& font) {
      font.SetName("Verdana");
      c.answer(font);
    });
    try {
      Button()->UserClick();
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    EXPECT_EQ(ValueXml(), before);
    EXPECT_EQ(Label()->Caption(), "Arial/9");
  }
  EXPECT_EQ(changes, changesBefore);
}

TEST_F(FontEditTest, ReadOnlyKeepsTheFontButDisablesTheButton) {
  SetXml(R"(<FONT FN="Arial" FSIZE="9"/>)");
  h.editor->SetReadOnly(true);
  EXPECT_TRUE(h.editor->GetReadOnly());
  EXPECT_FALSE(Button()->Enabled());
  // The simulated click on a disabled button raises instead of doing nothing, so no dialog answer
  // has to be scripted.
  EXPECT_THROW(Button()->UserClick(), EInvalidOperation);
  EXPECT_EQ(Label()->Caption(), "Arial/9");
  h.editor->SetReadOnly(false);
  EXPECT_TRUE(Button()->Enabled());
}

TEST(FontEditHost, DefaultXmlReachesTaskAndProfileAndComesBack) {
  TEditorHarness h(R"(<param name="FNT" caption="Шрифт">
    <editor kind="fontedit"/>
    <default-xml><FONT FN="Verdana" FSIZE="11" FST="2" FCI="128"/></default-xml>
  </param>)");
  EXPECT_EQ(h.Task()->xml(),
            R"(<task><FNT><FONT FN="Verdana" FSIZE="11" FST="2" FCI="128"/></FNT></task>)");
  IXMLDOMElementPtr profile = h.Profile();
  EXPECT_EQ(
      profile->xml(),
      R"(<profile><field name="FNT"><FONT FN="Verdana" FSIZE="11" FST="2" FCI="128"/></field></profile>)");

  // The second description has no default-xml, so the font it shows can only have come from the
  // profile.
  TEditorHarness other("<param name=\"FNT\" caption=\"Шрифт\"><editor kind=\"fontedit\"/></param>");
  other.LoadProfile(profile);
  EXPECT_EQ(other.Find<TKsLabel>("lblFont")->Caption(), "Verdana/11");
  // Comparing the two tasks closes the round trip: default, profile and back give the same report
  // input.
  EXPECT_EQ(other.Task()->xml(), h.Task()->xml());
}

}  // namespace
