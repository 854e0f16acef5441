// Escaping outside text for messages on a terminal or in a window title.
#include "platform/shown_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence of a printable character starting at Text[At], 0 when the
// bytes there are no such character.
size_t PrintableSequence(std::string_view Text, size_t At) {
    const auto byte = [&](size_t I) { return static_cast<uint8_t>(Text[At + I]); };
    const uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (At + length > Text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates, beyond Unicode and the C1 controls are no printable text.
    const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        (code >= 0x80 && code <= 0x9F)) {
        return 0;
    }
    return length;
}

} // namespace

std::string ShownText(std::string_view Text) {
    std::string shown;
    for (size_t at = 0; at < Text.size();) {
        const size_t length = PrintableSequence(Text, at);
        if (length > 0) {
            shown.append(Text.substr(at, length));
            at += length;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<uint8_t>(Text[at]));
        shown += escaped;
        ++at;
    }
    return shown;
}
