'open
still' x
"a\\"b" "q\"
"x
y\" z"
