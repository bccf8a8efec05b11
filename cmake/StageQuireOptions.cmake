# Project-wide compile settings: warnings everywhere, sanitizers on request.
add_compile_options(-Wall -Wextra)
# Qt's moc output and coroutine frames trigger these without being faults.
add_compile_options(-Wno-missing-field-initializers)

# lld links the many sanitizer test executables in half the time (and CPU) of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld STAGEQUIRE_HAS_LLD)
if(STAGEQUIRE_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(STAGEQUIRE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets: every library carries the fuzzer's coverage hooks and both sanitizers.
if(STAGEQUIRE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STAGEQUIRE_BUILD_FUZZERS needs Clang (libFuzzer); configure with CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
