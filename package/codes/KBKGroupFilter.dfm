object KBKGroupFrame: TFrame
  Left = 0
  Top = 0
  Width = 480
  Height = 97
  TabOrder = 0
  object pnlKBK: TPanel
    Left = 0
    Top = 0
    Width = 480
    Height = 97
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
  end
end
