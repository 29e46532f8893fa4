# QPDF's JSON.hh defines JSON::JSON_array's destructor inside class JSON, where JSON is still
# incomplete; clang (14 and 16 alike) instantiates C++20's constexpr std::vector<JSON>
# destructor there and stops. A copy of the installed header, with that destructor defined
# after the class instead (still inline, so the class's vtable stays in libqpdf), is put first
# on the include path of clang builds. g++ builds use the header as installed.
find_file(VELLORA_QPDF_JSON_HEADER qpdf/JSON.hh REQUIRED)
file(READ ${VELLORA_QPDF_JSON_HEADER} header)
set(declared "virtual ~JSON_array() = default;")
string(FIND "${header}" "${declared}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${VELLORA_QPDF_JSON_HEADER} has changed: see cmake/qpdf_json_for_clang.cmake")
endif()
string(REPLACE "${declared}" "inline virtual ~JSON_array();" header "${header}")
string(FIND "${header}" "#endif" last REVERSE)
string(SUBSTRING "${header}" 0 ${last} beginning)
string(SUBSTRING "${header}" ${last} -1 ending)
set(compat_dir ${CMAKE_BINARY_DIR}/qpdf-for-clang)
file(WRITE ${compat_dir}/qpdf/JSON.hh
     "${beginning}inline JSON::JSON_array::~JSON_array() = default;\n\n${ending}")
include_directories(BEFORE SYSTEM ${compat_dir})
