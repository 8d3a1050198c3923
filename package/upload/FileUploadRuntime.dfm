object frmFileUpload: TFrame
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
  object btnOpen: TSpeedButton
    Left = 255
    Top = 17
    Width = 24
    Height = 22
    Action = actOpen
    Anchors = [akTop, akRight]
    Flat = True
    Layout = blGlyphRight
  end
  object btnClear: TSpeedButton
    Left = 279
    Top = 17
    Width = 23
    Height = 22
    Action = actClear
    Anchors = [akTop, akRight]
    Flat = True
    Layout = blGlyphRight
  end
  object edtFiles: TEdit
    Left = 0
    Top = 18
    Width = 253
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    Color = clMenu
    ReadOnly = True
    TabOrder = 0
    Text = ''
  end
  object actList: TActionList
    Images = ResModule.TreeImages
    object actOpen: TAction
      Hint = 'Открыть файл'
      ImageIndex = 20
      OnExecute = actOpenExecute
    end
    object actClear: TAction
      Hint = 'Очистить'
      ImageIndex = 18
      OnExecute = actClearExecute
    end
  end
  object dlgOpen: TOpenDialog
    Options = [ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing]
    Title = 'Выбор файлов'
  end
end
