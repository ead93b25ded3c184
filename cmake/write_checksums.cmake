# Writes OUTPUT in sha256sum's format for each FILE, named without its folder:
#   cmake -P write_checksums.cmake OUTPUT FILE...
math(EXPR last "${CMAKE_ARGC} - 1")
set(output ${CMAKE_ARGV3})
set(text "")
foreach(index RANGE 4 ${last})
    set(file ${CMAKE_ARGV${index}})
    file(SHA256 ${file} hash)
    get_filename_component(name ${file} NAME)
    string(APPEND text "${hash}  ${name}\n")
endforeach()
file(WRITE ${output}.tmp "${text}")
file(RENAME ${output}.tmp ${output})
