# Project-wide compile settings: warnings everywhere, sanitizers on request.
add_compile_options(-Wall -Wextra)
# Qt's moc output and coroutine frames trigger these without being faults.
add_compile_options(-Wno-missing-field-initializers)
# GCC names a coroutine frame's lambda fields as having no linkage once a unity batch includes the .cpp.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# lld links the many sanitizer test executables in half the time (and CPU) of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld STAGEQUIRE_HAS_LLD)
if(STAGEQUIRE_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(STAGEQUIRE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # A null dereference already stops the run with AddressSanitizer's report, and x86 reads
  # misaligned data soundly; checking every access for both nearly doubled the libraries' compile time.
  add_compile_options(-fno-sanitize=null,alignment)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets: every library carries the fuzzer's coverage hooks and both sanitizers.
if(STAGEQUIRE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STAGEQUIRE_BUILD_FUZZERS needs Clang (libFuzzer); configure with CXX=clang++")
  endif()
  # Without the function-type check: Clang 14 cannot emit it for a coroutine's split parts and
  # stops with "Cannot represent a difference across sections".
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Unity builds: each library and test target compiles its files in batches, so the large Qt,
# QCoro, JSON and GoogleTest headers are parsed and their templates instantiated once per batch
# instead of once per file. File-local names must therefore differ between the files of a target.
option(STAGEQUIRE_UNITY_BUILD "Compile the files of each target in batches" ON)
# 32 rather than 16: the five largest layer libraries and the database tests took a tenth less compiler time.
set(STAGEQUIRE_UNITY_BATCH_SIZE 32 CACHE STRING "Files per batch of a unity build")

# Makes <target> a unity build when the option is on.
function(stagequire_unity target)
  if(STAGEQUIRE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${STAGEQUIRE_UNITY_BATCH_SIZE})
  endif()
endfunction()
