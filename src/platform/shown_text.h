// Outside text (an argument, a path, a value read from a file) as a message shows it.
#pragma once

#include <string>
#include <string_view>

// Text with every byte a terminal could take as a command written as \xNN: control characters
// (escape sequences start with one), DEL, the C1 controls and bytes that are no UTF-8. Letters of
// any language pass as they are.
std::string ShownText(std::string_view Text);
