// The network race's options.
#include "shell/net_command_line.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

// The number is parsed wide and checked before Value is touched. strtoll's own leniency remains:
// leading blanks and a plus sign are accepted.
bool ParseWholeNumber(const char* Text, int32_t Low, int32_t High, int32_t& Value) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would reject a good
    // number.
    errno = 0;
    const long long read = std::strtoll(Text, &end, 10);
    // "abc" stops at end == Text, "12x" at the leftover character, and a number too long for long
    // long at errno.
    if (errno != 0 || end == Text || *end != '\0' || read < Low || read > High) {
        return false;
    }
    Value = static_cast<int32_t>(read);
    return true;
}

namespace {

// "--name VALUE" or "--name=VALUE": the value, or nullptr (and Problem when it is missing).
const char* ValueOf(int Count, const char* const* Args, int& Index, std::string_view Name,
                    std::string& Problem) {
    const std::string_view arg = Args[Index];
    const char* value = nullptr;
    // Index is moved onto the value so that the caller's scan passes over it: "--port 5000" at 1
    // leaves Index at 2, while "--port=5000" leaves it at 1.
    if (arg == Name && Index + 1 < Count) {
        value = Args[++Index];
    } else if (arg.size() > Name.size() && arg.starts_with(Name) && arg[Name.size()] == '=') {
        value = Args[Index] + Name.size() + 1;
    }
    // An empty value, as in "--port=", is refused like a missing one.
    if (value == nullptr || *value == '\0') {
        Problem = std::string(Name) + " needs a value";
        return nullptr;
    }
    return value;
}

// The '=' must follow the name directly, so "--ports" is not taken for "--port".
bool Named(std::string_view Arg, std::string_view Name) {
    return Arg == Name ||
           (Arg.starts_with(Name) && Arg.size() > Name.size() && Arg[Name.size()] == '=');
}

} // namespace

// True means only that the option was recognised, even if its value was bad, so the caller must
// look at Problem as well.
bool TakeNetOption(int Count, const char* const* Args, int& Index, NetGameOptions& Options,
                   std::string& Problem) {
    const std::string_view arg = Args[Index];
    if (arg == "--host") {
        Options.Host = true;
        return true;
    }
    struct Numbered {
        std::string_view Name;
        int32_t Low;
        int32_t High;
        int32_t NetGameOptions::*Field;
        bool NetGameOptions::*Given;
    };
    // InputDelay needs no Given flag: its range starts at 1, so 0 still means it was not given.
    static const Numbered numbers[] = {
        {"--port", 1, 65535, &NetGameOptions::Port, &NetGameOptions::PortGiven},
        {"--players", 2, 4, &NetGameOptions::Players, &NetGameOptions::PlayersGiven},
        {"--input-delay", 1, 60, &NetGameOptions::InputDelay, nullptr},
    };
    for (const Numbered& option : numbers) {
        if (!Named(arg, option.Name)) {
            continue;
        }
        const char* value = ValueOf(Count, Args, Index, option.Name, Problem);
        // After a null value, the Problem set by ValueOf stands.
        if (value != nullptr &&
            !ParseWholeNumber(value, option.Low, option.High, Options.*option.Field)) {
            Problem = std::string(option.Name) + " takes " + std::to_string(option.Low) + " to " +
                      std::to_string(option.High) + ", not '" + value + "'";
        }
        // The flag tells a typed default, such as "--port 27810", from no option at all, which
        // CheckNetOptions must know.
        if (option.Given != nullptr) {
            Options.*option.Given = true;
        }
        return true;
    }
    for (const auto& [name, field] :
         {std::pair{std::string_view("--join"), &NetGameOptions::Join},
          std::pair{std::string_view("--name"), &NetGameOptions::Name}}) {
        if (Named(arg, name)) {
            if (const char* value = ValueOf(Count, Args, Index, name, Problem)) {
                Options.*field = value;
            }
            return true;
        }
    }
    return false;
}

// This needs the whole command line taken first, since options may come in either order.
std::string CheckNetOptions(const NetGameOptions& Options) {
    if (Options.Host && !Options.Join.empty()) {
        return "--host and --join cannot be used together";
    }
    if (!Options.Host && (Options.PortGiven || Options.PlayersGiven || Options.InputDelay != 0)) {
        return "--port, --players and --input-delay are the host's (with --host)";
    }
    if (!Options.Networked() && !Options.Name.empty()) {
        return "--name is for a network race (--host or --join)";
    }
    return "";
}
