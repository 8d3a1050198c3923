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
    DataSet = cds
    OnChange = fr_ListChange
    inherited Grid: TNDBGrid
      ShowHint = True
    end
    inherited ActionList: TActionList
      inherited NewAction: TAction
        OnExecute = fr_ListNewActionExecute
      end
      inherited NewCopyAction: TAction
        OnExecute = fr_ListNewCopyActionExecute
      end
      inherited EditAction: TAction
        OnExecute = fr_ListEditActionExecute
      end
    end
  end
  object cds: TNDataSet
    DataStore = DataStore
    IndexFields = 'ID'
    ReadOnly = False
    ValidatesRequired = True
  end
  object cdsID: TLargeintField
    DataSet = cds
    DisplayLabel = 'Номер'
    FieldName = 'ID'
    Visible = False
  end
  object DataStore: TNDataStore
    Fields = <
      item
        Name = 'ID'
        DataType = dtLong
        FetchRequired = True
        Utilized = True
      end>
    HeaderFields = <
      item
        Name = 'RECORD_COUNT'
        DataType = dtLong
      end>
    IndexDefs = <
      item
        Fields = 'ID'
      end>
    IndexFields = 'ID'
    KeyFields = 'ID'
    PacketSize = 100
    UseHeaders = False
    OnIndexViolation = DataStoreIndexViolation
  end
end
