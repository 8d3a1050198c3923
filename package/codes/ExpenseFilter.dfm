object ExpenseFilterFrame: TFrame
  Left = 0
  Top = 0
  Width = 480
  Height = 75
  TabOrder = 0
  object pnlControls: TPanel
    Left = 0
    Top = 0
    Width = 480
    Height = 75
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
  end
end
