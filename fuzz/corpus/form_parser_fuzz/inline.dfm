object frameGridControl: TFrame
  Left = 0
  Top = 0
  Width = 443
  Height = 270
  object lblCaption: TLabel
    Left = 3
    Top = 1
    Width = 56
    Height = 13
    Caption = 'lblCaption'
  end
  inline fr_List: Tfr_List
    Left = 0
    Top = 18
    Width = 443
    Height = 252
    Anchors = [akLeft, akTop, akRight, akBottom]
    TabOrder = 0
  end
  object cds: TNDataSet
  end
  object cdsID: TLargeintField
  end
  object DataStore: TNDataStore
  end
end
