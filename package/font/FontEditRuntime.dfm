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
      Caption = ''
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
      Glyph.Data = {
        76010000424D7601000000000000760000002800000020000000100000000100
        0400000000000001000000000000000000001000000000000000000000000000
        8000008000000080800080000000800080008080000080808000C0C0C0000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00888888888888
        8888888888888888888888888888888888888888888888888888888888888888
        8888888888888888888880000888880000888777788888777788804408888804
        4088878878888878878888040888880408888878788888787888880408888804
        0888887878888878788888804000004088888887877777878888888044444440
        8888888788888887888888880408040888888888787878788888888804080408
        8888888878787878888888888040408888888888878787888888888880444088
        8888888887888788888888888804088888888888887878888888888888000888
        8888888888777888888888888888888888888888888888888888}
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
