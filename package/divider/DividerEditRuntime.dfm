object frmDividerEdit: TFrame
  Left = 0
  Top = 0
  Width = 305
  Height = 45
  Constraints.MaxHeight = 45
  Constraints.MinHeight = 45
  TabOrder = 0
  object lblCaption: TLabel
    Left = 0
    Top = 2
    Width = 56
    Height = 13
    Caption = 'lblCaption'
  end
  object sbEditSave: TSpeedButton
    Left = 199
    Top = 19
    Width = 24
    Height = 22
    Action = actEdit
    Anchors = [akTop, akRight]
    Flat = True
    Layout = blGlyphRight
  end
  object sbDefValue: TSpeedButton
    Left = 223
    Top = 19
    Width = 23
    Height = 22
    Action = actDefValue
    Anchors = [akTop, akRight]
    Flat = True
    Layout = blGlyphRight
  end
  object cmbDivider: TComboBox
    Left = 0
    Top = 18
    Width = 200
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    Style = csDropDownList
    TabOrder = 0
  end
  object edtScale: TSpinEdit
    Left = 257
    Top = 18
    Width = 49
    Height = 26
    Hint = 'Разрядность'
    Anchors = [akTop, akRight]
    MaxValue = 5
    MinValue = 0
    ParentShowHint = False
    ShowHint = True
    TabOrder = 1
    Value = 2
  end
  object actList: TActionList
    Images = ResModule.TreeImages
    object actEdit: TAction
      Hint = 'Редактировать наименование'
      ImageIndex = 22
      OnExecute = actEditExecute
      OnUpdate = actEditUpdate
    end
    object actDefValue: TAction
      Hint = 'Наименование по-умолчанию'
      ImageIndex = 25
      OnExecute = actDefValueExecute
      OnUpdate = actDefValueUpdate
    end
  end
end
