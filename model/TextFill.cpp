/*
 * Expands message patterns in one left-to-right pass, so a directive inside an inserted value is
 * not expanded again.
 */
#include "TextFill.h"

namespace texts {

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Any other percent sign, a final one included, is copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'u' || pattern[i + 1] == 'd')) {
            if (next != values.end())
                out.append(*next++);
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

} // namespace texts
