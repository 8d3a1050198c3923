// Form resources applied to frames: components, properties, references, handlers, and the
// loud failures of resources that name something unknown.
#include <gtest/gtest.h>

#include <string>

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
      Glyph.Data = {0A0B0C}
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
  static void SetUpTestSuite() { RegisterFormResource("LoaderTestMoving", kMovingFrame); }
};

TEST_F(TFormLoader, BuildsTheFrameWithItsPropertiesReferencesAndHandlers) {
  TframMoving frame(nullptr);
  EXPECT_EQ(frame.Width(), 246);
  EXPECT_EQ(frame.Color(), clBtnFace);
  auto* label = frame.FindChild<TLabel>("lblCaption");
  EXPECT_EQ(label->Caption(), "Список\r\nстрок");
  EXPECT_EQ(label->Width(), 60);  // no automatic sizing
  EXPECT_TRUE(label->Font().Style().Contains(TFontStyle::fsBold));
  auto* list = frame.FindChild<TCheckListBox>("chkList");
  EXPECT_EQ(list->Parent(), &frame);
  EXPECT_EQ(list->Items().ToVector(), (std::vector<std::string>{"Первая", "Вторая"}));
  EXPECT_EQ(list->ItemIndex(), 1);  // applied after the lines, whatever the order
  EXPECT_EQ(list->PopupMenu(), frame.FindChild<TPopupMenu>("popMenu"));
  auto* up = frame.FindChild<TBitBtn>("UpButton");
  EXPECT_EQ(up->Parent(), frame.FindChild<TPanel>("pnlListButtons"));
  EXPECT_EQ(up->Hint(), "Вверх");
  EXPECT_EQ(up->Glyph().Data(), "0A0B0C");
  EXPECT_EQ(frame.FindChild<TAction>("actUp")->ActionList(),
            frame.FindChild<TActionList>("actList"));

  list->UserToggleCheck(0);
  list->UserMenuClick(*frame.FindChild<TMenuItem>("N1"));
  up->UserClick();
  EXPECT_EQ(frame.checks, 1);
  EXPECT_EQ(frame.selectAlls, 1);
  EXPECT_EQ(frame.ups, 1);

  frame.SetBounds(0, 0, 300, 200);  // the anchors were taken from the resource
  EXPECT_EQ(list->BoundsRect(), (TRect{0, 18, 276, 200}));
  EXPECT_EQ(up->Parent()->Left(), 277);
  EXPECT_EQ(up->BoundsRect(), (TRect{1, 135, 22, 156}));
}

TEST_F(TFormLoader, HandlersPublishedAfterTheBaseLoadedAreBoundThen) {
  struct TLate : TFrame {
    explicit TLate(TComponent* owner) : TFrame(owner, "LoaderTestMoving") {
      PublishHandler("chkListClickCheck", [this](TObject*) { ++checks; });
    }
    int checks = 0;
  } frame(nullptr);
  frame.FindChild<TCheckListBox>("chkList")->UserToggleCheck(0);
  EXPECT_EQ(frame.checks, 1);
  EXPECT_EQ(frame.PendingHandlers(), (std::vector<std::string>{"N1Click", "actUpExecute"}));
  try {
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
    frame.PublishHandler("keyHandler", [](TObject*, char32_t&) {});
    std::string text = std::string("object f: TFrame\n") + c.body + "end\n";
    try {
      LoadFormText(frame, text, "t");
      FAIL() << "loaded";
    } catch (const EFormLoadError& e) {
      if (c.want) {
        EXPECT_EQ(e.Message(), c.want);
      } else {
        EXPECT_EQ(e.Message().rfind("t: line 3: EditMask: ", 0), 0u) << e.Message();
      }
    }
  }
}

TEST(FormLoaderErrors, MalformedTextAndMissingResourcesFail) {
  TFrame frame(nullptr);
  EXPECT_THROW(LoadFormText(frame, "object f: TFrame\n  Left = \n", "t"), EFormParseError);
  EXPECT_THROW(TFrame(nullptr, "NoSuchResource"), EFormLoadError);
}

TEST(FormLoaderErrors, IgnoredPropertiesAreAccepted) {
  TFrame frame(nullptr);
  LoadFormText(frame,
               "object f: TFrame\n  PixelsPerInch = 96\n  TextHeight = 13\n  Ctl3D = False\n"
               "  object p: TPanel\n    ParentCtl3D = False\n    ExplicitWidth = 3\n  end\nend\n",
               "t");
  EXPECT_NE(frame.FindComponent("p"), nullptr);
}

}  // namespace
