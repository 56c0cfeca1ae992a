'It''s' 'ab
c """x" "a\"b" "open
