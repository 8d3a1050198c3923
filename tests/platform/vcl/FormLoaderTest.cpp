// Form resources applied to frames: components, properties, references, handlers, and the
// loud failures of resources that name something unknown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormLoader.h"
#include "platform/vcl/FormParser.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Loads form resources, written as text, into frames and checks the components, properties,
// references and handlers that come out, as well as the exact messages of resources that cannot be
// applied. A frame publishes its handlers by name, the loader creates or finds the components the
// text names, and events are tied to the published handlers either during the load or when they
// are published later. Classes from outside the model join through registered factories and
// property tables, which are global, so the suites register them once before their tests. Error
// messages carry the resource name and the line, counted from 1 at the top of the text.
const char* const kMovingFrame = R"(object framMoving: TframMoving
  Left = 0
  Top = 0
  Width = 246
  Height = 155
  Color = clBtnFace
  ParentColor = False
  TabOrder = 0
  TextHeight = 13
  object lblCaption: TLabel
    Left = 0
    Top = 1
    Width = 60
    Height = 16
    AutoSize = False
    Caption = 'Список'#13#10'строк'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object chkList: TCheckListBox
    Left = 0
    Top = 18
    Width = 222
    Height = 137
    Anchors = [akLeft, akTop, akRight, akBottom]
    DragMode = dmAutomatic
    Items.Strings = (
      'Первая'
      'Вторая')
    ItemIndex = 1
    PopupMenu = popMenu
    TabOrder = 0
    OnClickCheck = chkListClickCheck
  end
  object pnlListButtons: TPanel
    Left = 223
    Top = 18
    Width = 23
    Height = 138
    Anchors = [akTop, akRight, akBottom]
    BevelOuter = bvNone
    TabOrder = 1
    object UpButton: TBitBtn
      Left = 1
      Top = 90
      Width = 21
      Height = 21
      Anchors = [akLeft, akBottom]
      Action = actUp
      Glyph.Data = {3E000000424D3E0000000000000036000000280000000200000001000000010018000000000008000000000000000000000000000000000000000000FFFF00000000}
      NumGlyphs = 2
    end
  end
  object popMenu: TPopupMenu
    object N1: TMenuItem
      Caption = 'Выбрать все'
      OnClick = N1Click
    end
  end
  object actList: TActionList
    object actUp: TAction
      Hint = 'Вверх'
      OnExecute = actUpExecute
    end
  end
end
)";

// The handlers are published before the resource is loaded, because this form of loading ties
// events to handlers at once. Each handler just counts, so a test can tell which event ran.
class TframMoving : public TFrame {
 public:
  explicit TframMoving(TComponent* owner) : TFrame(owner) {
    PublishHandler("chkListClickCheck", [this](TObject*) { ++checks; });
    PublishHandler("N1Click", [this](TObject*) { ++selectAlls; });
    PublishHandler("actUpExecute", [this](TObject*) { ++ups; });
    LoadFormResource(*this, "LoaderTestMoving");
  }
  int checks = 0;
  int selectAlls = 0;
  int ups = 0;
};

class TFormLoader : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so that constructors can load the resource by
  // name.
  static void SetUpTestSuite() { RegisterFormResource("LoaderTestMoving", kMovingFrame); }
};

TEST_F(TFormLoader, BuildsTheFrameWithItsPropertiesReferencesAndHandlers) {
  TframMoving frame(nullptr);
  EXPECT_EQ(frame.Width(), 246);
  EXPECT_EQ(frame.Color(), clBtnFace);
  auto* label = frame.FindChild<TLabel>("lblCaption");
  // The character codes between the quoted parts of the caption become real characters of the
  // string.
  EXPECT_EQ(label->Caption(), "Список\r\nстрок");
  EXPECT_EQ(label->Width(), 60);  // no automatic sizing
  EXPECT_TRUE(label->Font().Style().Contains(TFontStyle::fsBold));
  auto* list = frame.FindChild<TCheckListBox>("chkList");
  EXPECT_EQ(list->Parent(), &frame);
  EXPECT_EQ(list->Items().ToVector(), (std::vector<std::string>{"Первая", "Вторая"}));
  EXPECT_EQ(list->ItemIndex(), 1);  // applied after the lines, whatever the order
  // The menu comes later in the text than the list that refers to it, so references cannot be
  // settled while the properties are being read.
  EXPECT_EQ(list->PopupMenu(), frame.FindChild<TPopupMenu>("popMenu"));
  auto* up = frame.FindChild<TBitBtn>("UpButton");
  // Nesting in the text sets the parent, while the frame owns all the components; that is why the
  // frame finds a button that sits in a panel.
  EXPECT_EQ(up->Parent(), frame.FindChild<TPanel>("pnlListButtons"));
  // The resource gives the button no hint of its own; this one comes from the linked action.
  EXPECT_EQ(up->Hint(), "Вверх");
  EXPECT_EQ(up->Glyph().Data().substr(0, 2), "BM");  // the bitmap file, without its count
  // This is the size announced by the leading count, which is dropped from the stored data.
  EXPECT_EQ(up->Glyph().Data().size(), 62u);
  EXPECT_EQ(up->Glyph().Width(), 2);
  EXPECT_EQ(up->Glyph().Height(), 1);
  EXPECT_EQ(frame.FindChild<TAction>("actUp")->ActionList(),
            frame.FindChild<TActionList>("actList"));

  list->UserToggleCheck(0);
  list->UserMenuClick(*frame.FindChild<TMenuItem>("N1"));
  up->UserClick();
  // Exactly 1 each: the user actions ran the handlers, and loading the resource had not run them
  // before.
  EXPECT_EQ(frame.checks, 1);
  EXPECT_EQ(frame.selectAlls, 1);
  EXPECT_EQ(frame.ups, 1);

  frame.SetBounds(0, 0, 300, 200);  // the anchors were taken from the resource
  // The frame grows from 246 x 155 to 300 x 200, by 54 and 45. The list is anchored on all sides,
  // so its right edge goes from 222 to 276 and its bottom from 155 to 200.
  EXPECT_EQ(list->BoundsRect(), (TRect{0, 18, 276, 200}));
  EXPECT_EQ(up->Parent()->Left(), 277);
  // The panel grows by 45 in height, and the button, anchored at its bottom, moves from 90 to 135
  // without changing size.
  EXPECT_EQ(up->BoundsRect(), (TRect{1, 135, 22, 156}));
}

TEST_F(TFormLoader, HandlersPublishedAfterTheBaseLoadedAreBoundThen) {
  // The base constructor loads the resource before this body runs, so the handler names are
  // unknown at first. They wait in the frame until PublishHandler supplies them.
  struct TLate : TFrame {
    explicit TLate(TComponent* owner) : TFrame(owner, "LoaderTestMoving") {
      PublishHandler("chkListClickCheck", [this](TObject*) { ++checks; });
    }
    int checks = 0;
  } frame(nullptr);
  frame.FindChild<TCheckListBox>("chkList")->UserToggleCheck(0);
  EXPECT_EQ(frame.checks, 1);
  // Names still waiting are listed in the order of the resource.
  EXPECT_EQ(frame.PendingHandlers(), (std::vector<std::string>{"N1Click", "actUpExecute"}));
  try {
    // An event whose handler is still missing raises when it fires instead of doing nothing, and
    // the message points to the line that named it.
    frame.FindChild<TMenuItem>("N1")->Click();
    FAIL();
  } catch (const EFormLoadError& e) {
    EXPECT_STREQ(e.what(), "LoaderTestMoving: line 57: handler 'N1Click' was never published");
  }
}

TEST(FormLoaderErrors, UnknownNamesFailLoudlyWithResourceAndLine) {
  struct Case {
    const char* body;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"  object a: TFoo\n  end\n", "t: line 2: unknown class 'TFoo'"},
           {"  object a: TLabel\n    Foo = 1\n  end\n",
            "t: line 3: unknown property 'Foo' of TLabel"},
           {"  object a: TLabel\n    Align = alMiddle\n  end\n",
            "t: line 3: unknown value 'alMiddle' of Align"},
           {"  object a: TLabel\n    Anchors = [akLeft, akNorth]\n  end\n",
            "t: line 3: unknown value 'akNorth' of Anchors"},
           {"  object a: TLabel\n    Left = 'x'\n  end\n",
            "t: line 3: property 'Left' of TLabel expects an integer"},
           {"  object a: TLabel\n    OnClick = aClick\n  end\n",
            "t: line 3: unknown handler 'aClick' for OnClick of TLabel"},
           {"  object a: TLabel\n    OnClick = keyHandler\n  end\n",
            "t: line 3: handler 'keyHandler' does not fit OnClick"},
           {"  object a: TLabel\n    PopupMenu = nothing\n  end\n",
            "t: line 3: unknown component 'nothing'"},
           {"  object a: TLabel\n    FocusControl = m\n  end\n  object m: TPopupMenu\n  end\n",
            "t: line 3: 'm' (a TPopupMenu) cannot be the FocusControl"},
           {"  object a: TLabel\n  end\n  object A: TLabel\n  end\n",
            "t: line 4: a component named A already exists"},
           {"  object m: TPopupMenu\n    object l: TLabel\n    end\n  end\n",
            "t: line 3: TLabel 'l' cannot be placed in TPopupMenu"},
           {"  object l: TListBox\n    ItemIndex = 3\n  end\n",
            "t: line 3: l: list index out of bounds (3)"},
           {"  object e: TMaskEdit\n    EditMask = '0;7'\n  end\n",
            nullptr},  // the mask engine's own message, with the line
       }) {
    SCOPED_TRACE(c.body);
    TFrame frame(nullptr);
    // Published with the key press signature, for the case where a handler exists but does not fit
    // OnClick.
    frame.PublishHandler("keyHandler", [](TObject*, char32_t&) {});
    std::string text = std::string("object f: TFrame\n") + c.body + "end\n";
    try {
      LoadFormText(frame, text, "t");
      // Reached only when the load did not raise. It returns from the test, so later cases are not
      // run after such a failure.
      FAIL() << "loaded";
    } catch (const EFormLoadError& e) {
      if (c.want) {
        EXPECT_EQ(e.Message(), c.want);
      } else {
        // A search that starts at 0 and finds the text at 0 means the message begins with it; the
        // rest belongs to the mask engine.
        EXPECT_EQ(e.Message().rfind("t: line 3: EditMask: ", 0), 0u) << e.Message();
      }
    }
  }
}

TEST(FormLoaderErrors, MalformedTextAndMissingResourcesFail) {
  TFrame frame(nullptr);
  // Text that breaks off after the equals sign fails as a parse error, whereas a resource that was
  // never registered fails as a load error.
  EXPECT_THROW(LoadFormText(frame, "object f: TFrame\n  Left = \n", "t"), EFormParseError);
  EXPECT_THROW(TFrame(nullptr, "NoSuchResource"), EFormLoadError);
}

TEST(FormLoaderErrors, IgnoredPropertiesAreAccepted) {
  TFrame frame(nullptr);
  // These names pass without effect and without the unknown property error that other names get.
  LoadFormText(frame,
               "object f: TFrame\n  PixelsPerInch = 96\n  TextHeight = 13\n  Ctl3D = False\n"
               "  object p: TPanel\n    ParentCtl3D = False\n    ExplicitWidth = 3\n  end\nend\n",
               "t");
  EXPECT_NE(frame.FindComponent("p"), nullptr);
}

// --- classes registered from outside the model ---

enum class TGaugeStyle { gsBar, gsDial };
// An item of the collection starts from these defaults, so a property left out of the text keeps
// them, as the caption of the second mark does.
struct TGaugeMark {
  std::string Caption;
  int Value = 0;
};

// An outside control with properties of every kind a table offers.
class TTestGauge : public TPanel {
 public:
  using TPanel::TPanel;
  // The same string is used for the class and its property table when they are registered, and the
  // error messages show it; the three have to agree.
  std::string ClassName() const override { return "TTestGauge"; }
  void SetUnits(const std::string& value) { Units = value; }
  void SetScale(int value) { Scale = value; }
  void SetLive(bool value) { Live = value; }
  void SetStyle(TGaugeStyle value) { Style = value; }
  void SetStyles(TSet<TGaugeStyle> value) { Styles = value; }
  void SetSource(TEdit* value) { Source = value; }
  std::string Units;
  int Scale = 0;
  bool Live = false;
  TGaugeStyle Style = TGaugeStyle::gsBar;
  TSet<TGaugeStyle> Styles;
  TEdit* Source = nullptr;
  std::vector<TGaugeMark> Marks;
  // The event has a signature of its own. A handler fits only if it was published with the same
  // parameters, so a plain notify handler is refused.
  std::function<void(TTestGauge* Sender, int& Value)> OnPeak;
};

// Its own table adds nothing but Limit; the other properties come from the table of TTestGauge and
// from the model's tables for a panel. Limit in turn is unknown to the base class.
class TTestBigGauge : public TTestGauge {
 public:
  using TTestGauge::TTestGauge;
  std::string ClassName() const override { return "TTestBigGauge"; }
  void SetLimit(int value) { Limit = value; }
  int Limit = 0;
};

// A frame placed inline on other frames; its own resource binds its own handler.
class TTestInner : public TFrame {
 public:
  // The base loads the resource first, and publishing the handler afterwards ties the waiting
  // btnClick to this frame.
  explicit TTestInner(TComponent* owner) : TFrame(owner, "LoaderTestInner") {
    PublishHandler("btnClick", [this](TObject*) { ++clicks; });
  }
  std::string ClassName() const override { return "TTestInner"; }
  int clicks = 0;
};

// The edit and the action have no handlers here, which leaves them for an outer resource to fill
// in.
const char* const kInnerFrame = R"(object Inner: TFrame
  object btn: TButton
    OnClick = btnClick
  end
  object edt: TEdit
  end
  object acts: TActionList
    object act: TAction
    end
  end
end
)";

// Stands outside any frame and is reached by its registered name, so that resources can refer to
// the image list it owns.
class TTestModule : public TComponent {
 public:
  TTestModule() : TComponent(nullptr) {
    SetName("TestModule");
    (new TImageList(this))->SetName("Images");
  }
};

class TOutsideClasses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One list of names serves both the single value and the set property, so the two accept the
    // same words.
    const TFormNames<TGaugeStyle> styles = {{"gsBar", TGaugeStyle::gsBar},
                                            {"gsDial", TGaugeStyle::gsDial}};
    // The factories let the loader create a class from its name in the text; the owner is passed
    // on to the constructor.
    RegisterComponentClass("TTestGauge", [](TComponent* o) { return new TTestGauge(o); });
    RegisterComponentClass("TTestBigGauge", [](TComponent* o) { return new TTestBigGauge(o); });
    RegisterComponentClass("TTestInner", [](TComponent* o) { return new TTestInner(o); });
    using G = TTestGauge;
    // The table connects each property name to a setter or member and fixes the kind of value it
    // takes. For a collection, each item of the text is read into a TGaugeMark through a table of
    // its own, and the function then appends the result to the gauge. Handlers are assigned
    // straight to the OnPeak member.
    RegisterComponentProperties<G>("TTestGauge")
        .Str("Units", &G::SetUnits)
        .Int("Scale", &G::SetScale)
        .Bool("Live", &G::SetLive)
        .Enum("Style", &G::SetStyle, styles)
        .Set("Styles", &G::SetStyles, styles)
        .Ref("Source", &G::SetSource)
        .Collection("Marks",
                    TPropertyTable<TGaugeMark>()
                        .Str("Caption", &TGaugeMark::Caption)
                        .Int("Value", &TGaugeMark::Value),
                    [](G& gauge, const TGaugeMark& mark) { gauge.Marks.push_back(mark); })
        .Event("OnPeak", &G::OnPeak);
    RegisterComponentProperties<TTestBigGauge>("TTestBigGauge")
        .Int("Limit", &TTestBigGauge::SetLimit);
    RegisterFormResource("LoaderTestInner", kInnerFrame);
    // Static, because the registered function hands out its address for as long as the
    // registration stands, well beyond this function.
    static TTestModule module;
    RegisterGlobalComponent("TestModule", [] { return &module; });
  }
};

TEST_F(TOutsideClasses, SetTheirOwnPropertiesAndInheritTheirBasesTables) {
  TFrame frame(nullptr);
  int peaks = 0;
  // The parameters have to match those of OnPeak exactly for the loader to tie the two together.
  frame.PublishHandler("gaugePeak", [&peaks](TTestGauge*, int& value) { peaks += value; });
  LoadFormText(frame, R"(object f: TFrame
  object gauge: TTestBigGauge
    Left = 4
    Caption = 'Шкала'
    Units = 'мм'
    Scale = 3
    Live = True
    Style = gsDial
    Styles = [gsBar, gsDial]
    Source = edt
    Limit = 90
    Marks = <
      item
        Caption = 'low'
        Value = 10
      end
      item
        Value = 80
      end>
    OnPeak = gaugePeak
  end
  object edt: TEdit
  end
end
)",
               "t");
  auto* gauge = frame.FindChild<TTestBigGauge>("gauge");
  EXPECT_EQ(gauge->Left(), 4);  // the model's tables still apply
  EXPECT_EQ(gauge->Caption(), "Шкала");
  EXPECT_EQ(gauge->Units, "мм");
  EXPECT_EQ(gauge->Scale, 3);
  EXPECT_TRUE(gauge->Live);
  EXPECT_EQ(gauge->Style, TGaugeStyle::gsDial);
  // Both words are present, so the set is compared as a whole.
  EXPECT_EQ(gauge->Styles, (TSet<TGaugeStyle>{TGaugeStyle::gsBar, TGaugeStyle::gsDial}));
  EXPECT_EQ(gauge->Source, frame.FindChild<TEdit>("edt"));  // written before it exists
  EXPECT_EQ(gauge->Limit, 90);
  ASSERT_EQ(gauge->Marks.size(), 2u);
  EXPECT_EQ(gauge->Marks[0].Caption, "low");
  EXPECT_EQ(gauge->Marks[0].Value, 10);
  EXPECT_EQ(gauge->Marks[1].Caption, "");
  // The items arrive in the order of the text, so the second one is at index 1.
  EXPECT_EQ(gauge->Marks[1].Value, 80);
  int value = 7;
  // Called directly to prove that the published handler is really behind the event: 0 + 7 gives 7.
  gauge->OnPeak(gauge, value);
  EXPECT_EQ(peaks, 7);
}

TEST_F(TOutsideClasses, InlineFramesTakeTheirChildrensPropertiesFromTheOuterResource) {
  // The load runs in the constructor with deferred binding, because the handlers are published
  // after it. With the default binding an unknown handler name raises during the load.
  struct TOuter : TFrame {
    explicit TOuter(TComponent* owner) : TFrame(owner) {
      // The inline object creates a whole TTestInner, whose constructor has already loaded its own
      // resource. The inherited entries then find the existing edit and action and change them
      // rather than create new ones.
      LoadFormText(*this, R"(object Outer: TFrame
  inline inner: TTestInner
    Left = 5
    inherited edt: TEdit
      Text = 'from the outer'
      OnChange = innerEdtChange
    end
    inherited acts: TActionList
      inherited act: TAction
        OnExecute = innerActExecute
      end
    end
  end
  object lbl: TLabel
    FocusControl = inner.edt
  end
end
)",
                   "outer", THandlerBinding::Deferred);
      // Publishing in the outer frame also reaches events of components owned by the inner one,
      // since the outer resource is what named these handlers.
      PublishHandler("innerEdtChange", [this](TObject*) { ++changes; });
      PublishHandler("innerActExecute", [this](TObject*) { ++executes; });
    }
    int changes = 0;
    int executes = 0;
  } outer(nullptr);
  auto* inner = outer.FindChild<TTestInner>("inner");
  // The edit belongs to the inner frame, so it is looked up there; the outer resource reaches it
  // by the dotted path inner.edt.
  auto* edt = inner->FindChild<TEdit>("edt");
  EXPECT_EQ(inner->Left(), 5);
  EXPECT_EQ(edt->Text(), "from the outer");
  EXPECT_EQ(outer.changes, 0) << "no events while the outer resource is applied";
  EXPECT_EQ(outer.FindChild<TLabel>("lbl")->FocusControl(), edt);
  EXPECT_TRUE(outer.PendingHandlers().empty());

  // Now that the load is over, a change of the text does fire the event, and the count goes from 0
  // to 1.
  edt->SetText("typed");
  inner->FindChild<TAction>("act")->Execute();
  inner->FindChild<TButton>("btn")->Click();
  EXPECT_EQ(outer.changes, 1);
  EXPECT_EQ(outer.executes, 1);
  EXPECT_EQ(inner->clicks, 1) << "the inner resource's own binding stays";
}

TEST_F(TOutsideClasses, ReferencesReachGlobalComponents) {
  TFrame frame(nullptr);
  // The part before the dot is not a component of the frame, so it is taken from the registered
  // global components, and the rest is looked up inside that one.
  LoadFormText(frame,
               "object f: TFrame\n  object acts: TActionList\n    Images = TestModule.Images\n"
               "  end\nend\n",
               "t");
  TImageList* images = frame.FindChild<TActionList>("acts")->Images();
  ASSERT_NE(images, nullptr);
  // The owner's name shows that the list is the module's own and not one created by the load.
  EXPECT_EQ(images->Owner()->Name(), "TestModule");
}

TEST_F(TOutsideClasses, UnknownNamesFailLoudlyWithResourceAndLine) {
  struct Case {
    const char* body;
    const char* want;
  };
  // The cases cover each kind of property from the outside tables, both halves of a dotted
  // reference, and inherited entries that are missing or have another class. For collection items
  // the reported line is that of the property inside the item.
  for (const Case& c : std::initializer_list<Case>{
           {"  object g: TTestGauge\n    Limit = 3\n  end\n",
            "t: line 3: unknown property 'Limit' of TTestGauge"},
           {"  object g: TTestGauge\n    Scale = 'x'\n  end\n",
            "t: line 3: property 'Scale' of TTestGauge expects an integer"},
           {"  object g: TTestGauge\n    Styles = [gsBar, gsCone]\n  end\n",
            "t: line 3: unknown value 'gsCone' of Styles"},
           {"  object g: TTestGauge\n    Source = g\n  end\n",
            "t: line 3: 'g' (a TTestGauge) cannot be the Source"},
           {"  object g: TTestGauge\n    OnPeak = clickHandler\n  end\n",
            "t: line 3: handler 'clickHandler' does not fit OnPeak"},
           {"  object g: TTestGauge\n    Marks = <\n      item\n        Color = 1\n      end>\n"
            "  end\n",
            "t: line 5: unknown property 'Color' of Marks item"},
           {"  object g: TTestGauge\n    Marks = <\n      item\n        Value = 'x'\n      end>\n"
            "  end\n",
            "t: line 5: property 'Marks.Value' of TTestGauge expects an integer"},
           {"  object a: TActionList\n    Images = NoModule.Images\n  end\n",
            "t: line 3: unknown component 'NoModule.Images'"},
           {"  object a: TActionList\n    Images = TestModule.Pictures\n  end\n",
            "t: line 3: unknown component 'TestModule.Pictures'"},
           {"  inline i: TTestInner\n    inherited none: TEdit\n    end\n  end\n",
            "t: line 3: inherited component 'none' does not exist"},
           {"  inline i: TTestInner\n    inherited edt: TLabel\n    end\n  end\n",
            "t: line 3: inherited component 'edt' is a TEdit, not a TLabel"},
           {"  inline i: TTestInner\n    inherited edt: TEdit\n      Foo = 1\n    end\n  end\n",
            "t: line 4: unknown property 'Foo' of TEdit"},
           {"  inline i: TTestInner\n    inherited edt: TEdit\n      OnChange = nothing\n"
            "    end\n  end\n",
            "t: line 4: unknown handler 'nothing' for OnChange of TEdit"},
       }) {
    SCOPED_TRACE(c.body);
    TFrame frame(nullptr);
    // Known by name but with the notify signature, so assigning it to OnPeak must be refused as
    // unfit rather than as unknown.
    frame.PublishHandler("clickHandler", [](TObject*) {});
    try {
      LoadFormText(frame, std::string("object f: TFrame\n") + c.body + "end\n", "t");
      FAIL() << "loaded";
    } catch (const EFormLoadError& e) {
      EXPECT_EQ(e.Message(), c.want);
    }
  }
}

// Both tables declare the same name with the same setter, and that is still refused: the loader
// does not let the derived class win silently.
TEST(FormLoaderTables, ANameDeclaredForAClassAndItsBaseIsAmbiguous) {
  struct TBase : TPanel {
    using TPanel::TPanel;
    void SetDepth(int) {}
  };
  struct TDerived : TBase {
    using TBase::TBase;
    // The derived class alone overrides the name, which ties it to the second table and appears in
    // the message.
    std::string ClassName() const override { return "TAmbiguousDerived"; }
  };
  RegisterComponentProperties<TBase>("TAmbiguousBase").Int("Depth", &TBase::SetDepth);
  RegisterComponentProperties<TDerived>("TAmbiguousDerived").Int("Depth", &TBase::SetDepth);
  TFrame frame(nullptr);
  (new TDerived(&frame))->SetName("d");
  try {
    // The component was created by hand and is picked up as an inherited one, so the class needs
    // no registered factory.
    LoadFormText(frame,
                 "object f: TFrame\n  inherited d: TAmbiguousDerived\n    Depth = 1\n  end\nend\n",
                 "t");
    FAIL() << "loaded";
  } catch (const EFormLoadError& e) {
    EXPECT_EQ(e.Message(),
              "t: line 3: property 'Depth' of TAmbiguousDerived is declared by both "
              "TAmbiguousBase and TAmbiguousDerived");
  }
}

// The names' order and sameness are CompareText's, ASCII, Cyrillic, mixed and invalid bytes alike.
TEST(FormLoaderTables, NamesAreComparedAsCompareTextComparesThem) {
  // The samples mix case, letters of two alphabets, characters that sort between the two cases of
  // ASCII letters, and byte sequences that are not valid text.
  const std::vector<std::string> names = {
      "",     "a",     "A",  "ab", "AB", "aB_",   "Caption", "caption", "Captio",
      "Left", "left1", "Z[", "z`", "_x", "Имя",   "имя",     "ИмяA",    "имяb",
      "aЖ",   "Aж",    "aя", "ё",  "Ё",  "a\xff", "A\xfe",   "\xc3"};
  const TFormNameLess less;
  for (const std::string& a : names) {
    // Each pair is tried in both directions, and each name with itself, so the order is also
    // checked for equal and swapped arguments.
    for (const std::string& b : names) {
      SCOPED_TRACE(a + " / " + b);
      // Only the sign of CompareText counts: less must be true exactly when the result is below 0.
      EXPECT_EQ(less(a, b), CompareText(a, b) < 0);
      EXPECT_EQ(SameFormName(a, b), SameText(a, b));
    }
  }
}

// What a load found for a name does not outlive a change of the tables: a property added
// later to a class's table applies from the next load on, ahead of the model's own.
TEST(FormLoaderTables, APropertyAddedAfterALoadAppliesToTheNextOne) {
  struct TRuler : TPanel {
    using TPanel::TPanel;
    std::string ClassName() const override { return "TLateRuler"; }
    void SetMarks(int value) { marks = value; }
    void SetWide(int value) { wide = value; }
    int marks = 0, wide = 0;
  };
  // The returned reference is kept so that the same table can be extended after the first load.
  TPropertyTable<TRuler>& table =
      RegisterComponentProperties<TRuler>("TLateRuler").Int("Marks", &TRuler::SetMarks);
  // Both loads use this one text, so a different result can come only from the changed table.
  const std::string text =
      "object f: TFrame\n  inherited r: TLateRuler\n    Marks = 2\n"
      "    Width = 40\n  end\nend\n";
  TFrame first(nullptr);
  auto* before = new TRuler(&first);
  before->SetName("r");
  LoadFormText(first, text, "t");
  // Width is not in the class's table yet, so the value goes to the panel's own width.
  EXPECT_EQ(before->Width(), 40);
  // From here on the name Width exists both in this table and in the model's.
  table.Int("Width", &TRuler::SetWide);
  TFrame second(nullptr);
  auto* after = new TRuler(&second);
  after->SetName("r");
  LoadFormText(second, text, "t");
  EXPECT_EQ(after->marks, 2);
  // The same line of text now calls SetWide, while Marks still works as before.
  EXPECT_EQ(after->wide, 40);
}

// Glyph.Data: the byte count (4 bytes, least significant first), then a BMP file: "BM", file
// size, reserved, pixel offset, then the info header.
std::string GlyphData(const std::string& infoHeader) {
  // These are the 14 bytes in front of the info header, with zeros in all the fields after the
  // letters BM.
  const std::string file = "424D000000000000000000000000" + infoHeader;
  const char* digits = "0123456789ABCDEF";
  std::string count;
  // Two digits make one byte, hence the division. A file of 14 + 16 = 30 bytes is 1E in
  // hexadecimal, so the count is written as 1E000000; each turn takes the lowest byte and shifts
  // the rest down.
  for (size_t n = file.size() / 2, i = 0; i < 4; ++i, n >>= 8) {
    count += digits[(n & 0xFF) >> 4];
    count += digits[n & 0x0F];
  }
  return "{" + count + file + "}";
}

TEST(FormLoaderGlyphs, GlyphDataKeepsTheBitmapFileAndReadsItsSize) {
  struct Case {
    std::string data;
    int width;
    int height;
    // Null means the data must load and give the width and height; otherwise this is the full
    // message expected.
    const char* error;
  };
  // A header size of 28 hexadecimal, 40 bytes, is followed by a width and height of four bytes
  // each, so 20000000 reads as 32; a size of 0C, 12 bytes, is followed by two-byte values.
  // F0FFFFFF is -16 and is reported as a height of 16. The failing cases are data too short for a
  // count, a count that differs from the bytes held, bytes that do not begin like a bitmap, and a
  // value that is not binary.
  for (const Case& c : std::initializer_list<Case>{
           {GlyphData("28000000"
                      "20000000"
                      "10000000"
                      "0100"
                      "0400"),
            32, 16, nullptr},
           {GlyphData("28000000"
                      "10000000"
                      "F0FFFFFF"
                      "0100"
                      "0400"),
            16, 16, nullptr},
           {GlyphData("0C000000"
                      "1000"
                      "0800"
                      "0100"
                      "0100"),
            16, 8, nullptr},
           {"{0A0B0C}", 0, 0, "t: line 3: property 'Glyph.Data' of TSpeedButton is not a bitmap"},
           {"{0500000041}", 0, 0,
            "t: line 3: property 'Glyph.Data' of TSpeedButton announces 5 bytes of bitmap and "
            "holds 1"},
           {"{01000000FF}", 0, 0,
            "t: line 3: property 'Glyph.Data' of TSpeedButton is not a bitmap"},
           {"'text'", 0, 0, "t: line 3: property 'Glyph.Data' of TSpeedButton expects binary data"},
       }) {
    SCOPED_TRACE(c.data);
    TFrame frame(nullptr);
    const std::string text =
        "object f: TFrame\n  object b: TSpeedButton\n    Glyph.Data = " + c.data + "\n  end\nend\n";
    try {
      LoadFormText(frame, text, "t");
      // Catches a case that should have failed but loaded; the catch block holds the opposite
      // check.
      ASSERT_EQ(c.error, nullptr) << "loaded";
      const TBitmap& bitmap = frame.FindChild<TSpeedButton>("b")->Glyph();
      EXPECT_EQ(bitmap.Data().substr(0, 2), "BM");
      EXPECT_EQ(bitmap.Width(), c.width);
      EXPECT_EQ(bitmap.Height(), c.height);  // a negative height: rows stored top-down
    } catch (const EFormLoadError& e) {
      ASSERT_NE(c.error, nullptr) << e.Message();
      EXPECT_EQ(e.Message(), c.error);
    }
  }
}

TEST(FormLoaderGlyphs, PngPicturesHaveTheirSizeToo) {
  TBitmap png;
  // The length of 24 is given because the data contains zero bytes, at which a plain C string
  // would end. It covers the signature, the first chunk's length and name, and then the width and
  // height, most significant byte first, so the size can be read without any picture data.
  png.SetData(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x10", 24));
  EXPECT_EQ(png.Width(), 32);
  EXPECT_EQ(png.Height(), 16);
}

}  // namespace
