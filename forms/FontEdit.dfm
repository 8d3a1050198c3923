object frmFontEdit: TFrame
  Left = 0
  Top = 0
  Width = 467
  Height = 53
  TabOrder = 0
  object GrBox: TGroupBox
    Left = 0
    Top = 0
    Width = 467
    Height = 53
    Align = alClient
    Caption = 'GrBox'
    TabOrder = 0
    object lblFont: TKsLabel
      Left = 7
      Top = 20
      Width = 363
      Height = 26
      Alignment = taCenter
      Anchors = [akLeft, akTop, akRight, akBottom]
      AutoSize = False
      Caption = 'lblFont'
      Layout = tlCenter
    end
    object btnFontChange: TBitBtn
      Left = 376
      Top = 17
      Width = 81
      Height = 26
      Hint = 'Настройки шрифта'
      Anchors = [akTop, akRight]
      Caption = 'Шрифт'
      NumGlyphs = 2
      ParentShowHint = False
      ShowHint = True
      TabOrder = 0
      OnClick = btnFontChangeClick
    end
  end
  object FontDialog: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    Options = [fdAnsiOnly, fdEffects, fdForceFontExist, fdShowHelp]
  end
end
