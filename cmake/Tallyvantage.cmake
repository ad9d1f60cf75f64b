# Shared helpers for our targets.

# Applies the project's warning set to a target of our own.
function(tallyvantage_target_warnings target)
  target_compile_options(${target} PRIVATE ${TALLYVANTAGE_WARNINGS})
endfunction()
