# Project-wide compile settings: warnings everywhere, sanitizers on request.
add_compile_options(-Wall -Wextra)
# Qt's moc output and coroutine frames trigger these without being faults.
add_compile_options(-Wno-missing-field-initializers)

if(STAGEQUIRE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds the sources of one folder to a layer library.
# Usage: stagequire_sources(<layer target> <files...>)
function(stagequire_sources target)
  target_sources(${target} PRIVATE ${ARGN})
endfunction()
