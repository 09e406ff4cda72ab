# ovix_java_env: the environment a JVM needs to load the binding of this
# build.  Under the sanitizers the JVM must load their runtimes first; the
# JVM's own signal use and allocations are kept out of their reports.
set(ovix_java_env "")
if(OVIX_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE ubsan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(ovix_java_env
    "LD_PRELOAD=${asan_rt}:${ubsan_rt}"
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
