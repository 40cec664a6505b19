# cmake -DPROGRAM=<file> -DFOLDER=<folder> -P LinkProgram.cmake: puts the
# program into an installation folder under its own name, as a hard link
# (the program is its folder's start folder, and a link does not resolve to
# the build folder as a symbolic one would), or as a copy where the two
# folders cannot share a file.
get_filename_component(name "${PROGRAM}" NAME)
file(REMOVE "${FOLDER}/${name}")
file(CREATE_LINK "${PROGRAM}" "${FOLDER}/${name}" COPY_ON_ERROR)
