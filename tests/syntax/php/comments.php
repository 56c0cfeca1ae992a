/* a
b */ c
/*/ x */ /**/
# note
// note
/*

*/