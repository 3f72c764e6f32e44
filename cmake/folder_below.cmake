# A folder that another builds on never includes the other's headers: the product's folders
# depend downward only. Run by ctest with -DROOT=<source root> -DFOLDER=<folder>
# -DABOVE=<folder,folder...>, the folders built on FOLDER.
string(REPLACE "," ";" above "${ABOVE}")
file(GLOB_RECURSE sources "${ROOT}/${FOLDER}/src/*.cpp" "${ROOT}/${FOLDER}/src/*.h"
     "${ROOT}/${FOLDER}/include/*.h" "${ROOT}/${FOLDER}/tests/*.cpp" "${ROOT}/${FOLDER}/tests/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH shown "${ROOT}" "${source}")
  foreach(upper IN LISTS above)
    file(STRINGS "${source}" lines REGEX "#include [<\"]${upper}/")
    foreach(line IN LISTS lines)
      list(APPEND offenders "${shown}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "${FOLDER} includes headers of a folder built on it:\n${text}")
endif()
