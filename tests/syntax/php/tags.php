<?php echo $name; ?>
@fopen($f);
$ x
