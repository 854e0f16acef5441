// present-floor: the least that a game like ours must cost to show and hear, as a yardstick for
// the game's own cost (scripts/measure --floor). One thread and SDL's audio thread: every 55 ms
// it makes a 400 x 200 8-bit picture, converts it through a 256-colour palette into the window
// surface at 1:1 or 2:1, sends those rows to the X server, handles the window's events and asks
// the server once where the pointer is; a 512-sample stream plays at 11025 Hz, 8-bit mono.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int PictureWidth = 400;
constexpr int PictureHeight = 200;
constexpr int StripRows = 14; // the game's menu strip: painted once, as the game's stands still
constexpr auto TickLength = std::chrono::milliseconds(55);
constexpr int AudioRate = 11025;
constexpr Uint16 AudioSamples = 512;

struct Options {
    int Scale = 2;
    bool Audio = true;
    int Seconds = 0; // 0: until closed
};

bool ReadOptions(int argc, char** argv, Options& Chosen) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value != "1" && value != "2") {
                return false;
            }
            Chosen.Scale = value == "1" ? 1 : 2;
        } else if (arg == "--no-audio") {
            Chosen.Audio = false;
        } else if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 1 || seconds > 86400) {
                return false;
            }
            Chosen.Seconds = static_cast<int>(seconds);
        } else {
            return false;
        }
    }
    return true;
}

// A rising and falling ramp, about 86 Hz: something to hear, for next to nothing.
void FillAudio(void* Phase, Uint8* Stream, int Length) {
    auto& phase = *static_cast<uint8_t*>(Phase);
    for (int i = 0; i < Length; ++i, ++phase) {
        Stream[i] = static_cast<Uint8>(phase < 128 ? 64 + phase : 319 - phase);
    }
}

SDL_AudioDeviceID OpenAudio(uint8_t& Phase) {
    SDL_AudioSpec wanted{};
    wanted.freq = AudioRate;
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = AudioSamples;
    wanted.callback = FillAudio;
    wanted.userdata = &Phase;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device != 0) {
        SDL_PauseAudioDevice(device, 0);
    }
    return device;
}

// A picture that changes every tick: bands of colour that move down a row a tick.
void MakePicture(std::vector<uint8_t>& Picture, uint32_t Tick) {
    for (int y = 0; y < PictureHeight; ++y) {
        const auto colour = static_cast<uint8_t>((static_cast<uint32_t>(y) + Tick) / 4);
        std::memset(&Picture[static_cast<size_t>(y) * PictureWidth], colour, PictureWidth);
    }
}

// One colour lookup per source pixel, each row scaled once and copied for its repeat; the
// scale is fixed at compile time, so the repeat is unrolled.
template <int Scale>
void ConvertPicture(const std::vector<uint8_t>& Picture, const uint32_t* Colours,
                    SDL_Surface* Surface) {
    auto* pixels = static_cast<uint8_t*>(Surface->pixels);
    for (int y = 0; y < PictureHeight; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(pixels + (StripRows + y * Scale) * Surface->pitch);
        const uint8_t* in = &Picture[static_cast<size_t>(y) * PictureWidth];
        for (int x = 0; x < PictureWidth; ++x) {
            const uint32_t colour = Colours[in[x]];
            for (int k = 0; k < Scale; ++k) {
                out[x * Scale + k] = colour;
            }
        }
        for (int k = 1; k < Scale; ++k) {
            std::memcpy(reinterpret_cast<uint8_t*>(out) + k * Surface->pitch, out,
                        static_cast<size_t>(PictureWidth * Scale) * sizeof *out);
        }
    }
}

void PaintStrip(SDL_Surface* Surface) {
    const SDL_Rect strip{0, 0, Surface->w, StripRows};
    SDL_FillRect(Surface, &strip, SDL_MapRGB(Surface->format, 192, 192, 192));
}

// One round trip to the X server, as a game whose whole screen is the steering wheel must make
// while the pointer is away from its window.
void AskPointer(Display* Connection) {
    ::Window rootAndChild[2] = {0, 0};
    int rootAndWindowPlaces[4] = {0, 0, 0, 0};
    unsigned int buttons = 0;
    XQueryPointer(Connection, DefaultRootWindow(Connection), &rootAndChild[0], &rootAndChild[1],
                  &rootAndWindowPlaces[0], &rootAndWindowPlaces[1], &rootAndWindowPlaces[2],
                  &rootAndWindowPlaces[3], &buttons);
}

SDL_Surface* WindowSurface(SDL_Window* Window, int Width, int Height) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    const bool fits = surface != nullptr && surface->format->BytesPerPixel == 4 &&
                      surface->w >= Width && surface->h >= Height;
    return fits ? surface : nullptr;
}

// False when the window is to close. An expose sends the whole window again.
bool HandleEvent(const SDL_Event& Event, bool& WholeWindow) {
    switch (Event.type) {
    case SDL_QUIT:
        return false;
    case SDL_KEYDOWN:
        return Event.key.keysym.sym != SDLK_F3 && Event.key.keysym.sym != SDLK_ESCAPE;
    case SDL_WINDOWEVENT:
        WholeWindow = WholeWindow || Event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                      Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        return true;
    default:
        return true;
    }
}

int Run(const Options& Chosen) {
    const int width = PictureWidth * Chosen.Scale;
    const int height = PictureHeight * Chosen.Scale;
    SDL_Window* window =
        SDL_CreateWindow("present-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height + StripRows, SDL_WINDOW_SHOWN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "present-floor: no X11 window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = WindowSurface(window, width, height + StripRows);
    if (surface == nullptr) {
        std::fprintf(stderr, "present-floor: no 32-bit window surface of %d x %d\n", width,
                     height + StripRows);
        return 1;
    }
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                                static_cast<Uint8>(i * 3));
    }
    uint8_t phase = 0;
    const SDL_AudioDeviceID audio = Chosen.Audio ? OpenAudio(phase) : 0;
    if (Chosen.Audio && audio == 0) {
        std::fprintf(stderr, "present-floor: no audio output: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<uint8_t> picture(static_cast<size_t>(PictureWidth) * PictureHeight);
    const SDL_Rect pictureRows{0, StripRows, width, height};
    bool wholeWindow = true;
    uint32_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    auto next = start + TickLength;
    for (bool open = true; open;) {
        const auto now = std::chrono::steady_clock::now();
        if (now < next) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) != 0) {
                open = HandleEvent(event, wholeWindow);
            }
            continue;
        }
        next += TickLength;
        // A size change makes a new surface; one that has not the window's size is not drawn.
        surface = WindowSurface(window, width, height + StripRows);
        if (surface == nullptr) {
            continue;
        }
        MakePicture(picture, frames);
        if (Chosen.Scale == 2) {
            ConvertPicture<2>(picture, colours, surface);
        } else {
            ConvertPicture<1>(picture, colours, surface);
        }
        if (wholeWindow) {
            PaintStrip(surface);
            SDL_UpdateWindowSurface(window);
            wholeWindow = false;
        } else {
            SDL_UpdateWindowSurfaceRects(window, &pictureRows, 1);
        }
        AskPointer(info.info.x11.display);
        ++frames;
        open = Chosen.Seconds == 0 || now - start < std::chrono::seconds(Chosen.Seconds);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("present-floor: %u frames in %.1f s, %.3f a second\n", frames, seconds,
                frames / seconds);
    if (audio != 0) {
        SDL_CloseAudioDevice(audio);
    }
    SDL_DestroyWindow(window);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options chosen;
    if (!ReadOptions(argc, argv, chosen)) {
        std::fputs("usage: present-floor [--scale 1|2] [--no-audio] [--seconds N]\n", stderr);
        return 2;
    }
    // As the game does: the window surface goes to the X server through shared memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | (chosen.Audio ? SDL_INIT_AUDIO : 0)) != 0) {
        std::fprintf(stderr, "present-floor: %s\n", SDL_GetError());
        return 1;
    }
    const int status = Run(chosen);
    SDL_Quit();
    return status;
}
