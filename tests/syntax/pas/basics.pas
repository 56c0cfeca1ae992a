begin { note }
End1 Begin_x BEGIN x1 _end
'It''s' #13#10 $FF 1..10 1.5E3
| € (. .) @@ := <> <= >= ..
