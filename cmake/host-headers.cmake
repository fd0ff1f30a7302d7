# The header-only libraries of the build machine (CLI11, nlohmann/json) for a cross build:
# their own header folders, linked into one folder of the build, not the machine's whole
# /usr/include, whose C library headers would stand before MinGW's.
set(tlv_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${tlv_host_headers})

function(tlv_host_header_library target folder)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "${target}: /usr/include/${folder} is missing")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${tlv_host_headers}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${tlv_host_headers})
endfunction()

tlv_host_header_library(CLI11::CLI11 CLI)
tlv_host_header_library(nlohmann_json::nlohmann_json nlohmann)
