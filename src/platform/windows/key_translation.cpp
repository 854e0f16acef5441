// SDL keys to WM_CHAR: flags, virtual keys (F10 included: it is the game's, not the menu's)
// and characters.
#include "platform/windows/key_translation.h"

#include <cctype>

namespace {

// Turns an SDL key event into the two packed parameters of WM_CHAR. The key symbol is looked up
// twice, once as a virtual key and once as a character, and either may be 0; the modifiers,
// release and repeat state then become flags beside them. KeyCharacter reads the character back
// out of the packed form for matching against mnemonics.
struct VirtualKeyEntry {
    SDL_Keycode Sym;
    USHORT Key;
};

constexpr VirtualKeyEntry VirtualKeys[] = {
    {SDLK_BACKSPACE, VK_BACKSPACE},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_NEWLINE},
    {SDLK_KP_ENTER, VK_ENTER},
    {SDLK_ESCAPE, VK_ESC},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PAGEUP},
    {SDLK_PAGEDOWN, VK_PAGEDOWN},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CTRL},
    {SDLK_RCTRL, VK_CTRL},
    {SDLK_LALT, VK_ALT},
    {SDLK_RALT, VK_ALT},
};

USHORT VirtualKeyOf(SDL_Keycode sym, bool shift) {
    // The function keys are consecutive in both numberings, so the offset carries over: SDLK_F3 is
    // 2 past SDLK_F1 and becomes VK_F1 + 2.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<USHORT>(VK_F1 + (sym - SDLK_F1));
    }
    // Must come before the table, which would answer VK_TAB whatever the state of Shift.
    if (sym == SDLK_TAB && shift) {
        return VK_BACKTAB;
    }
    for (const VirtualKeyEntry& entry : VirtualKeys) {
        if (entry.Sym == sym) {
            return entry.Key;
        }
    }
    return 0;
}

USHORT CharacterOf(SDL_Keycode sym, bool shift) {
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return '\r';
    case SDLK_ESCAPE:
    case SDLK_TAB:
    case SDLK_BACKSPACE:
        // SDL gives these keys their ASCII codes, so the symbol is already the character.
        return static_cast<USHORT>(sym);
    default:
        break;
    }
    if (sym < 32 || sym > 126) {
        return 0;
    }
    const int c = static_cast<int>(sym);
    return static_cast<USHORT>(shift ? std::toupper(c) : c);
}

} // namespace

KeyMessage TranslateKey(const SDL_KeyboardEvent& Key) {
    const SDL_Keymod mod = static_cast<SDL_Keymod>(Key.keysym.mod);
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const USHORT key = VirtualKeyOf(Key.keysym.sym, shift);
    const USHORT character = CharacterOf(Key.keysym.sym, shift);
    USHORT flags = KC_SCANCODE;
    flags |= key != 0 ? KC_VIRTUALKEY : 0;
    // Ctrl or Alt only withholds the flag; the character itself still goes into Mp2. That is how
    // Alt with a letter can reach a menu mnemonic through KeyCharacter.
    flags |= character != 0 && !ctrl && !alt ? KC_CHAR : 0;
    flags |= shift ? KC_SHIFT : 0;
    flags |= ctrl ? KC_CTRL : 0;
    flags |= alt ? KC_ALT : 0;
    flags |= Key.state == SDL_RELEASED ? KC_KEYUP : 0;
    flags |= Key.repeat != 0 ? KC_PREVDOWN : 0;
    // Cut to eight bits because it fills the top byte of a 32-bit layout. For the A key, scan code
    // 4, Mp1 is 0x04010000 plus the flags.
    const MPARAM scan = static_cast<MPARAM>(Key.keysym.scancode) & 0xFF;
    return KeyMessage{static_cast<MPARAM>(flags) | (MPARAM{1} << 16) | (scan << 24),
                      MPFROM2SHORT(character, key)};
}

char KeyCharacter(const KeyMessage& Key) {
    const int c = SHORT1FROMMP(Key.Mp2);
    // Control characters such as Enter's carriage return give 0, so they match no mnemonic.
    return c >= 32 && c <= 126 ? static_cast<char>(std::tolower(c)) : 0;
}
