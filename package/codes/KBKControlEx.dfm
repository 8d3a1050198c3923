object CodesTabSheet: TFrame
  Left = 0
  Top = 0
  Width = 485
  Height = 184
  TabOrder = 0
  object NotePad: TPageControl
    Left = 0
    Top = 0
    Width = 485
    Height = 169
    Align = alTop
    TabOrder = 0
    object IncSheet: TTabSheet
      Caption = 'Доходы'
      TabVisible = False
    end
    object ExpSheet: TTabSheet
      Caption = 'Расходы'
      ImageIndex = 1
      TabVisible = False
    end
    object SrcSheet: TTabSheet
      Caption = 'Источники'
      ImageIndex = 2
      TabVisible = False
    end
  end
  object FilterViewPanel: TScrollBox
    Left = 0
    Top = 169
    Width = 485
    Height = 15
    Align = alClient
    TabOrder = 1
  end
end
