object RefEditEx: TFrame
  Left = 0
  Top = 0
  Width = 421
  Height = 42
  TabOrder = 0
  object lblCaption: TLabel
    Left = 0
    Top = 1
    Width = 60
    Height = 16
    Anchors = [akLeft, akTop, akRight]
    Caption = 'lblCaption'
  end
  object edtDict: TReferenceEdit
    Left = 0
    Top = 17
    Width = 346
    Height = 24
    Anchors = [akLeft, akTop, akRight]
    ReadOnly = False
    TabOrder = 0
  end
  object fCheckWo: TCheckBox
    Left = 351
    Top = 20
    Width = 67
    Height = 17
    Anchors = [akTop, akRight]
    Caption = 'кроме'
    TabOrder = 1
    Visible = False
  end
end
