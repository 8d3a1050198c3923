object SheetValuesViewer: TFrame
  Left = 0
  Top = 0
  Width = 480
  Height = 20
  Color = clBtnFace
  ParentColor = False
  TabOrder = 0
  OnResize = FrameResize
  object lblCaption: TLabel
    Left = 5
    Top = 2
    Width = 77
    Height = 13
    AutoSize = False
    Caption = 'lblCaption'
  end
  object edtValues: TEdit
    Left = 85
    Top = 2
    Width = 393
    Height = 16
    TabStop = False
    Anchors = [akLeft, akTop, akRight]
    BevelInner = bvNone
    BevelOuter = bvNone
    BorderStyle = bsNone
    Color = clBtnFace
    ReadOnly = True
    TabOrder = 0
    OnChange = edtValuesChange
  end
end
