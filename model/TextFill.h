#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace texts {

// `pattern` with its printf directives ("%s", "%u", "%d") replaced in order by `values`; a directive
// without a value is left out. Texts are copied byte for byte, whatever they hold. Every message that
// names something is made by it: the core's, the data file's, the rule texts' and the windows'.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace texts
