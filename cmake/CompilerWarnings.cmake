add_library(velnor_warnings INTERFACE)
target_compile_options(velnor_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wshadow -Wnon-virtual-dtor
  -Woverloaded-virtual -Wsuggest-override>)
