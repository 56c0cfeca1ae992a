1..5 0x1F 10L 3.14 1-2
a<<=b a<<b a===b a!=b a->b a=>b a>>b a|=b a||b a^=b
{\} ` €
