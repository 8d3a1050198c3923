object fr_List: TFrame
  Left = 0
  Top = 0
  Width = 443
  Height = 270
  object ToolBar: TPanel
    Left = 0
    Top = 0
    Width = 443
    Height = 26
    Align = alTop
    BevelOuter = bvNone
    ShowHint = True
    TabOrder = 0
    object btnNew: TSpeedButton
      Left = 2
      Top = 2
      Width = 23
      Height = 22
      Action = NewAction
      Flat = True
    end
    object btnNewCopy: TSpeedButton
      Left = 25
      Top = 2
      Width = 23
      Height = 22
      Action = NewCopyAction
      Flat = True
    end
    object btnEdit: TSpeedButton
      Left = 48
      Top = 2
      Width = 23
      Height = 22
      Action = EditAction
      Flat = True
    end
    object btnDelete: TSpeedButton
      Left = 71
      Top = 2
      Width = 23
      Height = 22
      Action = DeleteAction
      Flat = True
    end
  end
  object Grid: TNDBGrid
    Left = 0
    Top = 26
    Width = 443
    Height = 244
    Align = alClient
    TabOrder = 1
    OnDblClick = GridDblClick
  end
  object ActionList: TActionList
    Images = ResModule.TreeImages
    object NewAction: TAction
      Caption = 'Добавить'
      ImageIndex = 7
      Hint = 'Добавить запись'
      OnUpdate = ActionUpdate
    end
    object NewCopyAction: TAction
      Caption = 'Копировать'
      ImageIndex = 19
      Hint = 'Добавить копию записи'
      OnUpdate = ActionUpdate
    end
    object EditAction: TAction
      Caption = 'Изменить'
      ImageIndex = 22
      Hint = 'Изменить запись'
      OnUpdate = ActionUpdate
    end
    object DeleteAction: TAction
      Caption = 'Удалить'
      ImageIndex = 8
      Hint = 'Удалить запись'
      OnExecute = DeleteActionExecute
      OnUpdate = ActionUpdate
    end
  end
end
