/* a
b */ x
/*/ still
*/ /**/ a / b /= c
/*