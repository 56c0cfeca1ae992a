var x = 10;
IF (a) If
// note
true false null typeof switch case do
