object F: TFrame
  Caption = 'кроме'#13#10'строка'
  Anchors = [akLeft, akTop]
  Items.Strings = (
    'один'
    'два')
  Width = -12
  Font.Height = $0A
  Enabled = False
  OnClick = chkClick
  object chk: TCheckBox
  end
end
