asm mov eax, 1 end x
asm
  { c
  } mov (* y
  *) ret // z
end;
