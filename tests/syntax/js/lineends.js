ab
c

