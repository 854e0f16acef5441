// SDL key events as WM_CHAR parameters (internal).
#pragma once

#include "platform/pm.h"

#include <SDL.h>

struct KeyMessage {
    MPARAM Mp1; // flags | repeat count << 16 | scan code << 24
    MPARAM Mp2; // character | virtual key << 16
};

KeyMessage TranslateKey(const SDL_KeyboardEvent& Key);

inline USHORT KeyFlags(const KeyMessage& Key) {
    return SHORT1FROMMP(Key.Mp1);
}
inline USHORT KeyVirtual(const KeyMessage& Key) {
    return SHORT2FROMMP(Key.Mp2);
}
// The character in lower case, 0 for none.
char KeyCharacter(const KeyMessage& Key);
