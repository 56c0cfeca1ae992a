'abc
"a\"b"
'''x' ""
#13 $FF
