If x <> 1 Then
Rem note
x = 1 ' set x
DIM dim Dim2 ReDim property
