(*) x *) (**)
{ open
still } x
(* a

b *)
// c {
