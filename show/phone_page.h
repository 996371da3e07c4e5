#pragma once
// The phone page, one self-contained HTML file built into the program.

#include <string_view>

namespace ww::show {

/// The page's bytes (UTF-8 HTML with its scripts inline).
std::string_view phonePage();

}  // namespace ww::show
