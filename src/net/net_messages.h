// The messages the peers of a network race send each other, and their exact bytes. Every
// message starts with its kind; every reader takes bytes from the network and refuses anything
// cut short, too long, out of range or not printable, saying why.
#pragma once

#include "sim/tick_clock.h"
#include "sim/tick_inputs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Raised whenever a message changes its bytes or its meaning.
constexpr uint16_t NetProtocolVersion = 1;
constexpr uint16_t DefaultNetPort = 27810;
constexpr size_t NetNameChars = 24;
constexpr size_t NetVersionChars = 16;
constexpr size_t NetTitleChars = 79; // a course file's title line, whole
// Ticks of one sender in one input packet, and of a leaver's inputs handed on by the host.
constexpr int32_t MaxPacketTicks = 64;
constexpr int32_t MaxLeaveTicks = 255;
// The longest race the peers agree on: about 64 days, as long as a demo.
constexpr int32_t MaxNetTick = 100000000;
constexpr int32_t MaxInputDelay = 60;

enum class NetKind : uint8_t {
    Hello = 1,    // joiner to host: who it is and what it races
    Refusal,      // host to joiner: why it may not join
    Lobby,        // host to all: who has joined so far
    Start,        // host to each: the race, and the receiver's slot
    Input,        // any: a sender's inputs not yet acknowledged (unsequenced)
    PauseRequest, // joiner to host: F5
    Resume,       // host to all: the pause is over
    Leave,        // host to all: a driver leaves at a tick, with its last inputs
    Desync,       // any: the tick where two peers' races parted
    Final,        // joiner to host: the checksum of the race's last tick
    Finished,     // host to all: the race is over, with the host's last checksum
};

// Why a joiner is turned away.
enum class RefusalReason : uint8_t {
    Protocol = 1,
    Rules,
    Started,
    Full,
    Course,
};

struct HelloMessage {
    uint16_t Protocol = NetProtocolVersion;
    std::string GameVersion;
    uint32_t Rules = 0;
    uint64_t CourseHash = 0;
    std::string CourseTitle;
    std::string Name;
};

// What the host tells a refused joiner about itself, so the joiner can say what differs.
struct RefusalMessage {
    RefusalReason Reason = RefusalReason::Full;
    uint16_t Protocol = NetProtocolVersion;
    std::string GameVersion;
    uint32_t Rules = 0;
    std::string CourseTitle;
    uint8_t Players = 0; // the race's players, the host counted
};

struct LobbyMessage {
    uint8_t Expected = 0;           // the players the host waits for (itself counted)
    std::vector<std::string> Names; // in join order, the host first
};

struct StartMessage {
    uint16_t TickMs = TickPeriodMs;
    uint8_t InputDelay = 1;
    uint32_t Seed = 0;
    uint16_t Laps = 0;              // 0: the race runs until the host ends it
    int32_t Ticks = 0;              // 0: no set length
    uint8_t Slot = 0;               // the receiver's own
    std::vector<std::string> Names; // by slot, the host's slot 0
};

// The host's word on a tick, carried in its own input for that tick, so that no peer can step
// past the tick without knowing it.
constexpr uint8_t ControlPause = 1u << 0; // every peer pauses after this tick
constexpr uint8_t ControlEnd = 1u << 1;   // the race ends after this tick
constexpr uint8_t ControlLeaveShift = 4;  // bit 4 + s: slot s leaves at this tick
constexpr uint8_t KnownControls = ControlPause | ControlEnd | 0xF0;

struct NetTickInput {
    int32_t Steer = 0;
    int32_t Throttle = 0;
    uint8_t Events = 0;  // RaceEventBackToRoad only: leaving is the host's word
    uint8_t Control = 0; // the host's only
};

struct InputPacket {
    uint8_t Slot = 0;
    int32_t Acks[MaxDrivers] = {}; // the sender has every tick up to these, by slot
    int32_t FirstTick = 1;
    std::vector<NetTickInput> Ticks; // FirstTick, FirstTick + 1, ...
    int32_t CheckedTick = 0;         // the sender's last stepped tick; 0 before the first
    uint64_t Checksum = 0;           // its RaceStateHash
};

struct LeaveMessage {
    uint8_t Slot = 0;
    int32_t Tick = 0; // the tick whose step takes the car away
    int32_t FirstTick = 1;
    std::vector<NetTickInput> Ticks; // the leaver's inputs FirstTick .. Tick - 1
};

struct TickChecksum {
    int32_t Tick = 0;
    uint64_t Checksum = 0;
};

struct DesyncMessage {
    int32_t Tick = 0;
    uint8_t Slot = 0; // the peer found out of step with the host
};

struct NetMessage {
    NetKind Kind = NetKind::Hello;
    HelloMessage Hello;
    RefusalMessage Refusal;
    LobbyMessage Lobby;
    StartMessage Start;
    InputPacket Input;
    LeaveMessage Leave;
    DesyncMessage Desync;
    TickChecksum Final; // Final and Finished
};

std::vector<uint8_t> EncodeMessage(const NetMessage& Message);
// False with Problem for bytes no peer of this protocol sends.
bool DecodeMessage(const uint8_t* Bytes, size_t Size, NetMessage& Message, std::string& Problem);

// True for 1 to MaxChars printable ASCII characters (a name, a title, a version).
bool PrintableText(const std::string& Text, size_t MaxChars);
// Text cut to MaxChars, with every character that is not printable ASCII taken out.
std::string CleanText(const std::string& Text, size_t MaxChars);
