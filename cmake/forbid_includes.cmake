# Fails when one of the files listed in LIST includes a header of a library
# that only the platform (Box2D, SQLite) or the front end (SDL) may use. Run by
# the build for every other layer; touches STAMP when all is well. ENet's
# headers are the network layer's alone (NETWORK on).
file(STRINGS ${LIST} files)
foreach(file IN LISTS files)
  file(STRINGS ${file} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](box2d/|sqlite3|SDL)")
  if(hits)
    list(GET hits 0 first)
    message(FATAL_ERROR "${file}: \"${first}\": only the platform and the front end include "
                        "Box2D, SQLite or SDL headers")
  endif()
  if(NOT NETWORK)
    file(STRINGS ${file} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]enet/")
    if(hits)
      list(GET hits 0 first)
      message(FATAL_ERROR "${file}: \"${first}\": only the network layer includes ENet headers")
    endif()
  endif()
endforeach()
file(TOUCH ${STAMP})
