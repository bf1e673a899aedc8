# Fails when the engine under the store shows outside it. The shared database may live on a
# server as well as in a folder of table files, so code outside src/store includes no engine
# header and writes no SQL that only one engine understands: a row's own number (rowid), the
# count of the last change (changes()), a name qualified by its file ("TOM"."TOM"), `IS NOT`
# between values (IS [NOT] DISTINCT FROM is the shared form), the engine's catalogue or pragmas.
# Inside the store, only the engine's own files (Sqlite*.h and the .cpp files) include it: the
# headers the rest of the program includes name no engine type.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(offenders "")
foreach(f ${sources})
  if(f MATCHES "^store/")
    if(f MATCHES "\\.h$" AND NOT f MATCHES "^store/Sqlite")
      file(STRINGS "${SOURCE_DIR}/src/${f}" hits REGEX "sqlite3|#include \"store/Sqlite")
      if(hits)
        list(APPEND offenders "src/${f}: ${hits}")
      endif()
    endif()
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${f}" hits REGEX
       "#include <sqlite3\\.h>|#include \"store/Sqlite|[Rr][Oo][Ww][Ii][Dd][^A-Za-z]|[^A-Za-z]changes\\(\\)|[Ss][Qq][Ll][Ii][Tt][Ee]_[Mm][Aa][Ss][Tt][Ee][Rr]|PRAGMA |IS NOT :|COLLATE NOCASE|\\\\\"\\.\\\\\"")
  if(hits)
    list(APPEND offenders "src/${f}: ${hits}")
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " list "${offenders}")
  message(FATAL_ERROR "Engine-only SQL or engine headers outside the store:\n  ${list}")
endif()
