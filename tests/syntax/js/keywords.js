LN3 LN10 atan2 SQRT1_2 MAX_VALUE zzzzzzzzzzzzzzzzzzzz Anchor ANCHOR getTimezoneOffset POSITIVE_INFINITY
