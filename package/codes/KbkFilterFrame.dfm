object kbkFilterFrame: TFrame
  Left = 0
  Top = 0
  Width = 233
  Height = 27
  Color = clBtnFace
  ParentColor = False
  TabOrder = 0
  object lblCaption: TLabel
    Left = 1
    Top = 4
    Width = 78
    Height = 14
    Alignment = taRightJustify
    AutoSize = False
    Caption = 'lblCaption:'
  end
  object chk: TCheckBox
    Left = 171
    Top = 4
    Width = 62
    Height = 17
    Caption = 'кроме'
    TabOrder = 1
    OnClick = chkClick
  end
  object edtDict: TReferenceEdit
    Left = 81
    Top = 0
    Width = 88
    Height = 24
    ReadOnly = False
    TabOrder = 0
    OnChange = edtDictChange
    OnExit = edtDictExit
    OnKeyPress = edtDictKeyPress
    AutoTrim = False
    KeyFieldName = 'ID'
    RefMultiSelect = False
    RefOnly = False
    RefParams = 'MULTISELECT=1'
    RestoreFilter = False
    ResultFieldName = 'CAPTION'
    OnRefToEdit = edtDictRefToEdit
  end
end
