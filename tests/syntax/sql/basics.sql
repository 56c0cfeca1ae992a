SELECT * FROM t -- all
select Select BASE_NAME entry_point BASE1NAME
# hash
x // y
