# Builds the phone page's C++ source: the HTML shell with each script put in where its
# placeholder line "<!-- script NAME -->" stands, as bytes.
#   cmake -DSHELL=phone.html -DSCRIPTS=a.js;b.js -DOUTPUT=phone_page.cpp -P embed_page.cmake
file(READ "${SHELL}" page)
foreach(script IN LISTS SCRIPTS)
    get_filename_component(name "${script}" NAME)
    file(READ "${script}" code)
    string(FIND "${code}" "</script" closing)
    if(NOT closing EQUAL -1)
        message(FATAL_ERROR "${script} holds </script, which would end its element")
    endif()
    string(REPLACE "<!-- script ${name} -->" "<script>\n${code}</script>" page "${page}")
endforeach()
string(FIND "${page}" "<!-- script " left)
if(NOT left EQUAL -1)
    message(FATAL_ERROR "${SHELL} names a script that was not given")
endif()
file(WRITE "${OUTPUT}.html" "${page}")
file(READ "${OUTPUT}.html" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new" "// Made by embed_page.cmake from the phone page's files; do not edit.
#include \"show/phone_page.h\"

namespace ww::show {
namespace {
constexpr unsigned char bytes[${size}] = {
${bytes}};
}  // namespace

std::string_view phonePage() {
    return {reinterpret_cast<const char*>(bytes), sizeof bytes};
}

}  // namespace ww::show
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
