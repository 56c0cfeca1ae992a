ECHO Echo echo2 _echo __FILE__ __line__ highlight_string Highlight_File old_function
