// The command line of a network race: --host [--port P] [--players N], --join HOST[:PORT],
// --name NAME and --input-delay N.
#pragma once

#include <cstdint>
#include <string>

struct NetGameOptions {
    bool Host = false;
    std::string Join;     // HOST[:PORT]
    int32_t Port = 27810; // the host's UDP port
    int32_t Players = 2;  // the host's race, itself counted
    std::string Name;     // "" for the login name
    int32_t InputDelay = 0;
    bool PortGiven = false;
    bool PlayersGiven = false;

    bool Networked() const { return Host || !Join.empty(); }
};

// Takes the network option at Args[Index] (with its value, advancing Index); false when it is
// none of them. Problem is set for one without its value or with a bad one.
bool TakeNetOption(int Count, const char* const* Args, int& Index, NetGameOptions& Options,
                   std::string& Problem);
// Text as a whole number within Low..High; false (Value unchanged) for anything else.
bool ParseWholeNumber(const char* Text, int32_t Low, int32_t High, int32_t& Value);

// The options together: "" when they make sense, else what is wrong.
std::string CheckNetOptions(const NetGameOptions& Options);

// The usage lines of the network options (the course's name may follow them, as in
// "kartloop --host docks").
constexpr const char* NetUsage =
    "  --host         host a network race: a lobby lists who joins, F10 starts the race\n"
    "  --port P       the host's UDP port (default 27810)\n"
    "  --players N    2..4 players in the hosted race, the host counted (default 2)\n"
    "  --join HOST[:PORT]  join the network race hosted there\n"
    "  --name NAME    your name in a network race (default: your login name)\n"
    "  --input-delay N  ticks between a control and its step in a hosted race, 1..60\n"
    "                 (default: from the round trips measured)\n";
