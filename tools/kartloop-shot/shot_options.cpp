// Parses kartloop-shot's arguments strictly: every number whole and in range.
#include "shot_options.h"

#include "platform/shown_text.h"
#include "sim/tick_inputs.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

// main prints this to stdout for --help and to stderr after a parsing error. Its limits are typed
// out by hand, so a change to a range or default has to be made here as well as in
// ParseShotOptions or ShotOptions.
const char* const ShotUsage =
    "usage: kartloop-shot [--data DIR] --out FILE.png [--ticks N] [--watch] [--autopilot]\n"
    "                     [--camera X,Y,Z,HEADING] [--pointer PX,PY] [--scale K] [--sound-buffer]\n"
    "                     [--replay DEMO] [--map] [--records DIR] [--laps N]\n"
    "  --data DIR       folder with the game's data files (default: the current folder)\n"
    "  --ticks N        simulate N ticks first (race unless --watch; --autopilot drives)\n"
    "  --camera ...     look from this camera (course units, heading 0..359)\n"
    "  --pointer PX,PY  pointer on a 1024 x 768 screen, origin bottom-left (default the centre)\n"
    "                   (not with --replay: a replay draws the cross-hair it recorded)\n"
    "  --scale K        1 to 8 (default 2)\n"
    "  --sound-buffer   show the mixed sound as the debug trace, mixing once per tick\n"
    "  --replay DEMO    the ticks are the demo's (its settings, its inputs; not with --watch or\n"
    "                   --autopilot); a demo shorter than N ticks is drawn at its end\n"
    "  --map            draw the course map\n"
    "  --records DIR    race the course's lap record kept in DIR as the game would (its line\n"
    "                   in the HUD, its ghost); nothing is written there\n"
    "  --laps N         a race of 1 to 99 laps: its start lights, places and results\n";

namespace {

// Far beyond the 8200-unit course, yet small enough that no view arithmetic can overflow.
constexpr int32_t CameraLimit = 100000;
constexpr int32_t PointerLimit = 1000000;

// from_chars takes no leading space or plus sign and reports overflow as an error; the check on
// end refuses trailing characters, so 12x fails although 12 was read. Value is written on success
// alone, which keeps the option's default after a failure.
bool ParseNumber(std::string_view Text, int32_t Low, int32_t High, int32_t& Value) {
    int32_t v = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
    if (error != std::errc() || end != Text.data() + Text.size() || v < Low || v > High) {
        return false;
    }
    Value = v;
    return true;
}

// Exactly as many comma-separated numbers as Values, each within +-Limit.
bool ParseList(std::string_view Text, int32_t Limit, std::vector<int32_t*> Values) {
    for (size_t i = 0; i < Values.size(); ++i) {
        // The last number takes the rest of the text, the others stop at the next comma. For two
        // values, 5,6,7 yields 5 and then 6,7, which ParseNumber refuses at the comma; a lone 5
        // has no comma, finds npos and fails too. Numbers read before the failure stay written.
        const size_t comma = i + 1 < Values.size() ? Text.find(',') : Text.size();
        if (comma == std::string_view::npos ||
            !ParseNumber(Text.substr(0, comma), -Limit, Limit, *Values[i])) {
            return false;
        }
        // Drops the number with its comma; the last one has no comma behind it, and removing one
        // character more than Text holds is not allowed.
        Text.remove_prefix(comma == Text.size() ? comma : comma + 1);
    }
    return true;
}

} // namespace

// Goes through the arguments once, so a repeated option takes its last value, and checks
// combinations after the loop, so their order on the command line does not matter. On failure
// Options may be partly filled.
bool ParseShotOptions(int Argc, const char* const* Argv, ShotOptions& Options, std::string& Error) {
    for (int i = 1; i < Argc; ++i) {
        const std::string_view name = Argv[i];
        // A new option with a value has to be listed here as well as in the chain below; otherwise
        // its value stays empty and the next argument is read as an option name.
        const bool takesValue = name == "--data" || name == "--out" || name == "--ticks" ||
                                name == "--camera" || name == "--pointer" || name == "--scale" ||
                                name == "--replay" || name == "--records" || name == "--laps";
        if (takesValue && i + 1 >= Argc) {
            Error = std::string(name) + " needs a value";
            return false;
        }
        const std::string_view value = takesValue ? Argv[++i] : "";
        bool ok = true;
        if (name == "--data") {
            Options.DataFolder = value;
        } else if (name == "--out") {
            Options.OutFile = value;
        } else if (name == "--replay") {
            Options.ReplayFile = value;
            ok = !value.empty();
        } else if (name == "--records") {
            Options.RecordsDir = value;
            ok = !value.empty();
        } else if (name == "--ticks") {
            ok = ParseNumber(value, 0, 1000000, Options.Ticks);
        } else if (name == "--camera") {
            ok = Options.HasCamera = ParseList(
                value, CameraLimit,
                {&Options.CameraX, &Options.CameraY, &Options.CameraZ, &Options.CameraHeading});
            // The list limit is far wider than a heading, so the heading gets its own range check:
            // 0,0,0,360 parses but is refused.
            ok = ok && Options.CameraHeading >= 0 && Options.CameraHeading <= 359;
        } else if (name == "--pointer") {
            // HasPointer remembers that the option was given, which the coordinates cannot show
            // when they equal the default 512,384; the --replay check needs it.
            ok = Options.HasPointer =
                ParseList(value, PointerLimit, {&Options.PointerX, &Options.PointerY});
        } else if (name == "--laps") {
            // Starts at 1 because 0 in Laps means that no race of laps was asked for.
            ok = ParseNumber(value, 1, MaxRaceLaps, Options.Laps);
        } else if (name == "--scale") {
            ok = ParseNumber(value, 1, 8, Options.Scale);
        } else if (name == "--watch") {
            Options.Watch = true;
        } else if (name == "--autopilot") {
            Options.Autopilot = true;
        } else if (name == "--sound-buffer") {
            Options.SoundBuffer = true;
        } else if (name == "--map") {
            Options.Map = true;
        } else {
            Error = "unknown argument " + ShownText(name);
            return false;
        }
        if (!ok) {
            Error = "bad value for " + std::string(name) + ": " + ShownText(value);
            return false;
        }
    }
    if (Options.OutFile.empty()) {
        Error = "--out FILE.png is required";
        return false;
    }
    // A replay's cross-hair is the one recorded, as the game draws it.
    if (!Options.ReplayFile.empty() &&
        (Options.Watch || Options.Autopilot || Options.HasPointer || Options.Laps > 0)) {
        Error = "--replay takes its run from the demo, not from --watch, --autopilot, --pointer "
                "or --laps";
        return false;
    }
    if (Options.Watch && Options.Laps > 0) {
        Error = "--laps is a race's, not --watch's";
        return false;
    }
    return true;
}
