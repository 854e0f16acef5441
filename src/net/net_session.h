// A network race as the rest of the game sees it: the host's or a joiner's side of one session
// over ENet. The network is serviced on a thread of the session's own; every call here may come
// from any one other thread (the game-logic thread, a tool's loop) and takes the session's lock.
#pragma once

#include "net/lockstep.h"
#include "net/net_messages.h"
#include "sim/tick_clock.h"
#include "sim/tick_inputs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

// How long a player may stay silent in a race before the host drops them (and a joiner gives
// the host up), and how long the joiner waits for each step of its handshake.
constexpr int32_t SilenceLimitMs = 10000;
constexpr int32_t HandshakeMs = 5000;

// What the host decides at the start.
struct NetRacePlan {
    int32_t TickMs = TickPeriodMs;
    int32_t InputDelay = 0; // 0: from the round trips measured
    uint32_t Seed = 0;
    int32_t Laps = 0;
    int32_t Ticks = 0; // 0: until the host ends it
};

enum class NetEnding {
    Running,
    Finished,  // the race ended in order and every checksum agreed
    OutOfStep, // two peers' races parted
    HostLost,  // the host went away, or dropped this peer
    Left,      // this joiner left
};

struct NetOutcome {
    NetEnding Ending = NetEnding::Running;
    int32_t Tick = 0;
    std::string Text;
};

struct NetStats {
    int32_t Stalls = 0;             // ticks that were due before every input had come
    int64_t StalledMs = 0;          // how long they waited in all
    int32_t RoundTripMs = 0;        // ENet's last figure: to the host, or the longest to a joiner
    int32_t LongestRoundTripMs = 0; // the longest of those figures in the race
    int64_t RoundTripSumMs = 0;     // the figures of the race's service passes, added up
    int64_t RoundTripSamples = 0;
    int32_t InputDelay = 0;
    uint32_t SentBytes = 0; // UDP payload, ENet's headers included, since the session began
    uint32_t ReceivedBytes = 0;
};

enum class NetWait {
    Ready,   // the next tick is due and every input for it is here
    Waiting, // not yet: not due, an input missing, paused, or the race's end being agreed
    Over,    // the session has ended: Outcome says how
};

class NetSession {
  public:
    NetSession();
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Host: listens on UDP Port (0: a free one) for a race of Players, itself counted. False
    // with Problem when the port cannot be had.
    bool Host(uint16_t Port, int32_t Players, const HelloMessage& Me, std::string& Problem);
    // Joiner: connects to Address ("HOST" or "HOST:PORT") and shakes hands. False with Problem;
    // Refused tells a refusal (Problem is then its line) from a host that never answered.
    bool Join(const std::string& Address, const HelloMessage& Me, std::string& Problem,
              bool& Refused);
    uint16_t Port() const;
    bool Hosting() const { return IsHost; }

    // The lobby: who has joined, as shown (the host first), and how many the host waits for.
    std::vector<std::string> LobbyNames() const;
    int32_t ExpectedPlayers() const;

    // Host: starts the race for everyone in the lobby now. False with Problem when alone.
    bool StartRace(const NetRacePlan& Plan, std::string& Problem);
    // Waits up to Ms for the race's start; true once it has started.
    bool WaitForStart(int32_t Ms);
    // After the start: the race as the host sent it, Slot this peer's own.
    StartMessage Race() const;
    std::vector<std::string> ShownRaceNames() const;

    // Waits up to Ms for the next tick.
    NetWait WaitForTick(int32_t Ms);
    bool Paused() const;
    // While the next tick is held up past its time: for how long, and for whom.
    int64_t StalledMs() const;
    std::string WaitingFor() const;
    // After Ready: the next tick's inputs, with Own, this peer's controls now, kept for the
    // tick InputDelay ticks on (Own's cross-hair is drawn at once).
    void TakeTick(const DriverInputs& Own, TickInputs& Inputs);
    // After that tick's step: its RaceStateHash.
    void Stepped(uint64_t Checksum);

    // F5: every peer pauses at an agreed tick, or all resume.
    void RequestPause();
    // Host: the race ends for everyone a few ticks on; joiner: this peer leaves.
    void EndRace();
    // What the title should tell since the last call ("NAME left the race").
    std::vector<std::string> TakeNotices();
    NetOutcome Outcome() const;
    NetStats Stats() const;
    // Sends what is left, says goodbye (waiting a moment for it to go) and stops the thread.
    void Close();

  private:
    struct Peer {
        _ENetPeer* Link = nullptr;
        std::string Name;
        int32_t Slot = -1; // in the race; -1 in the lobby
        bool Welcomed = false;
        bool Racing = false;
        int64_t LastHeard = 0;
        bool HasFinal = false;
        TickChecksum Final;
    };
    static constexpr int32_t MaxLinks = MaxDrivers - 1 + 4; // room to refuse a few more

    void StartService();
    void ServiceLoop();
    void ServiceLocked();
    void Handle(const _ENetEvent& Event);
    void Receive(_ENetPeer* From, const uint8_t* Bytes, size_t Size);
    void Periodic();
    void NoteRoundTrips();

    // The host's side (net_session_host.cpp).
    void HostReceive(Peer& From, const NetMessage& Message, const uint8_t* Bytes, size_t Size);
    void HostHello(Peer& From, const HelloMessage& Hello);
    void HostInput(Peer& From, const NetMessage& Message, const uint8_t* Bytes, size_t Size);
    void HostLostPeer(Peer& Gone);
    void DropFromRace(Peer& Gone);
    void BroadcastLobby();
    void CheckFinals();
    // The host's F5, or a joiner's asked for: the pause at the next input made, or the resume.
    void TogglePause();
    void SendStarts(const NetRacePlan& Plan);
    int32_t MeasuredInputDelay(int32_t TickMs) const;
    Peer* PeerOf(_ENetPeer* Link);
    Peer* PeerInSlot(int32_t Slot);

    // The joiner's side (net_session_join.cpp).
    bool Connect(const std::string& Address, std::string& Problem);
    bool AwaitWelcome(const std::string& Address, std::string& Problem, bool& Refused);
    void JoinerReceive(const NetMessage& Message);
    void JoinerStart(const StartMessage& Start);

    // Both.
    void Send(_ENetPeer* To, const NetMessage& Message, bool Reliable);
    void SendToRacers(const NetMessage& Message, bool Reliable, const Peer* Except);
    void SendInputs();
    void FoundOutOfStep(const OutOfStep& Found);
    void TakeOutOfStep(int32_t Tick, int32_t Slot);
    void End(NetEnding Ending, int32_t Tick, const std::string& Text);
    void BeginRace();
    void Refuse(_ENetPeer* From, const std::string& Problem) const;
    std::string NameOf(int32_t Slot) const;
    void Notice(const std::string& Text);
    int64_t Now() const;

    mutable std::mutex Lock;
    std::condition_variable Changed;
    std::thread Service;
    std::atomic<bool> Stopping{false};

    _ENetHost* Link = nullptr;
    bool IsHost = false;
    HelloMessage Me;
    int32_t Expected = 2;
    std::vector<std::string> Lobby; // raw names, the host first
    Peer Peers[MaxLinks];           // the host's links
    _ENetPeer* HostLink = nullptr;  // the joiner's link
    std::string HostLabel;          // the host as the joiner named it
    int64_t HostLastHeard = 0;

    bool Started = false;
    StartMessage Start;
    Lockstep Step;
    int64_t Epoch = 0;
    int64_t NextDue = 0;
    int64_t StallBegan = -1;
    int64_t LastSent = 0;
    bool FinalSent = false;
    NetStats Figures;
    NetOutcome Ended;
    std::vector<std::string> Notices;
};
