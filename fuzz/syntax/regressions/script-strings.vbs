"open
x = "a""b" """q"
#1/1/2000# #open
