# cmake -DFILES=<globs> -DSTAMP=<file> -P ContentStamp.cmake
# Writes STAMP, a sum of the names and content of the files that FILES (a
# list of globs) match, when it is missing or holds another sum; else leaves
# it, time and all, so that only a change of content is seen as one.
file(GLOB files ${FILES})
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
  file(SHA256 ${file} sum)
  string(APPEND sums "${file} ${sum}\n")
endforeach()
string(SHA256 total "${sums}")
set(old "")
if(EXISTS ${STAMP})
  file(READ ${STAMP} old)
endif()
if(NOT old STREQUAL "${total}\n")
  file(WRITE ${STAMP} "${total}\n")
endif()
