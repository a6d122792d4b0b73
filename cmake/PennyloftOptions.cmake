# One place for the compile options every target shares.
add_library(pennyloft_options INTERFACE)
target_compile_features(pennyloft_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(pennyloft_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  $<$<BOOL:${PENNYLOFT_WERROR}>:-Werror>)
target_compile_definitions(pennyloft_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_STRICT_ITERATORS)
if(PENNYLOFT_SANITIZE)
  target_compile_options(pennyloft_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pennyloft_options INTERFACE -fsanitize=address,undefined)
endif()

# Intel's decimal floating-point library. libbidgcc000 matches the header's default macros
# (call by reference off, global rounding and flags off).
find_path(BID_INCLUDE_DIR bid_functions.h REQUIRED)
find_library(BID_LIBRARY NAMES libbidgcc000.a bidgcc000 REQUIRED)
add_library(pennyloft_bid INTERFACE)
target_include_directories(pennyloft_bid SYSTEM INTERFACE ${BID_INCLUDE_DIR})
target_link_libraries(pennyloft_bid INTERFACE ${BID_LIBRARY})
