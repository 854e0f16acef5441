// The session's thread, its clock, what both sides send, and the calls of the stepping thread.
#include "net/net_session.h"

#include "net/handshake.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Runs a lockstep race over ENet with two threads sharing one mutex. The service thread reads
// packets, repeats inputs and checks for silence; the stepping thread waits for a due tick, takes
// its inputs and reports a checksum after the step. Packets pass from ServiceLocked through Handle
// and Receive to HostReceive or JoinerReceive, and Changed wakes whoever waits. For each tick the
// calls go WaitForTick until Ready, TakeTick, then Stepped. The first ending recorded in Ended
// stands.
constexpr uint8_t ReliableChannel = 0;
constexpr uint8_t InputChannel = 1;
constexpr uint32_t ServiceWaitMs = 4; // the network is serviced at least every 5 ms
constexpr int32_t MaxCatchUpTicks = 5;
constexpr int32_t MaxNotices = 16;
constexpr int32_t GoodbyeMs = 1000;

// A function-local static is initialised once even if two threads get here together, so ENet
// starts a single time per process. A failure is printed and not tried again.
void InitialiseEnetOnce() {
    static const bool initialised = [] {
        if (enet_initialize() != 0) {
            std::fprintf(stderr, "kartloop: the network library cannot start\n");
            return false;
        }
        return true;
    }();
    (void)initialised;
}

} // namespace

NetSession::NetSession() {
    InitialiseEnetOnce();
    // Times are counted from here on the steady clock, so setting the computer's clock can neither
    // jerk the tick schedule nor trip the silence limit.
    Epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
}

NetSession::~NetSession() {
    // Destroying a thread that is still joinable would terminate the program; Close joins it, and
    // does little if it has run before.
    Close();
}

int64_t NetSession::Now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() -
           Epoch;
}

uint16_t NetSession::Port() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Link != nullptr ? Link->address.port : 0;
}

// Link has to be set before this, since the loop reads its socket straight away.
void NetSession::StartService() {
    Service = std::thread([this] { ServiceLoop(); });
}

void NetSession::ServiceLoop() {
    // The socket never changes while the thread runs, so the wait needs no lock.
    const ENetSocket socket = Link->socket;
    // Relaxed order is enough: the flag carries no other data, and the join in Close does the
    // synchronising.
    while (!Stopping.load(std::memory_order_relaxed)) {
        // A datagram ends the wait early; otherwise it times out, so that repeats and silence
        // checks also run on a quiet network. Waiting outside the lock leaves the stepping thread
        // free to take it.
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(socket, &condition, ServiceWaitMs);
        {
            const std::lock_guard<std::mutex> hold(Lock);
            ServiceLocked();
            Periodic();
            // Periodic may have queued packets after the last service call; this sends them now
            // and not a pass later.
            enet_host_flush(Link);
        }
        Changed.notify_all();
    }
}

// The caller holds Lock. A timeout of 0 keeps ENet from blocking, so the loop drains what is
// there; no event and an error both end it.
void NetSession::ServiceLocked() {
    ENetEvent event;
    while (enet_host_service(Link, &event, 0) > 0) {
        Handle(event);
    }
}

void NetSession::Handle(const ENetEvent& Event) {
    switch (Event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        // The 0 keeps ENet's default retry limit. With minimum and maximum equal, a link whose
        // reliable packets go unacknowledged is given up after about 10 s.
        enet_peer_timeout(Event.peer, 0, SilenceLimitMs, SilenceLimitMs);
        if (IsHost) {
            for (Peer& peer : Peers) {
                if (peer.Link == nullptr) {
                    // The entry may have served an earlier link, so its name, flags and checksum
                    // are wiped first. The newcomer stays outside the lobby until its hello is
                    // accepted.
                    peer = Peer{};
                    peer.Link = Event.peer;
                    peer.LastHeard = Now();
                    return;
                }
            }
            enet_peer_disconnect_now(Event.peer, 0);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        Receive(Event.peer, Event.packet->data, Event.packet->dataLength);
        // ENet hands a received packet over to the caller, and its bytes die here. A handler that
        // passes them on has to copy them, as HostInput does.
        enet_packet_destroy(Event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (IsHost) {
            if (Peer* peer = PeerOf(Event.peer)) {
                HostLostPeer(*peer);
            }
        } else if (Event.peer == HostLink && Ended.Ending == NetEnding::Running) {
            End(NetEnding::HostLost, Step.Stepped(),
                "The host " + NameOf(0) + " has gone: the race is over");
        }
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

// Drops one message and leaves the link up, so a single bad packet does not cost a player the
// race.
void NetSession::Refuse(ENetPeer* From, const std::string& Problem) const {
    char address[64] = "?";
    enet_address_get_host_ip(&From->address, address, sizeof address);
    std::fprintf(stderr, "kartloop: dropped a message from %s:%u: %s\n", address,
                 static_cast<unsigned>(From->address.port), Problem.c_str());
}

// Decoding comes first, so bytes that make no message do not count as a sign of life:
// HostLastHeard here and LastHeard in HostReceive move only for a decoded one. The raw bytes go
// along because the host relays them.
void NetSession::Receive(ENetPeer* From, const uint8_t* Bytes, size_t Size) {
    NetMessage message;
    std::string problem;
    if (!DecodeMessage(Bytes, Size, message, problem)) {
        Refuse(From, problem);
        return;
    }
    if (!IsHost) {
        HostLastHeard = Now();
        JoinerReceive(message);
        return;
    }
    Peer* peer = PeerOf(From);
    if (peer == nullptr) {
        Refuse(From, "a peer this host does not know");
        return;
    }
    HostReceive(*peer, message, Bytes, Size);
}

// Runs under Lock on each service pass. Outside a running race it does nothing, so silence in the
// lobby is left to ENet's own timeout.
void NetSession::Periodic() {
    if (!Started || Ended.Ending != NetEnding::Running) {
        return;
    }
    const int64_t now = Now();
    NoteRoundTrips();
    // Inputs travel unreliably, so they are repeated about once a tick, even while stepping is
    // held up. Ticks of 20 ms repeat after 20 ms, ticks of 2 ms after 5 and ticks of 200 ms after
    // 55. A send from Stepped also moves LastSent and puts the repeat off.
    const int64_t resendMs = std::clamp<int64_t>(Start.TickMs, 5, 55);
    if (now - LastSent >= resendMs) {
        SendInputs();
    }
    if (!IsHost) {
        if (now - HostLastHeard > SilenceLimitMs) {
            End(NetEnding::HostLost, Step.Stepped(),
                "Nothing heard from the host " + NameOf(0) + " for 10 s: the race is over");
        }
        return;
    }
    for (Peer& peer : Peers) {
        if (peer.Racing && now - peer.LastHeard > SilenceLimitMs) {
            DropFromRace(peer);
        }
    }
}

void NetSession::Send(ENetPeer* To, const NetMessage& Message, bool Reliable) {
    const std::vector<uint8_t> bytes = EncodeMessage(Message);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // enet_peer_send takes the packet over only when it succeeds; on failure it is still ours and
    // would leak.
    if (packet != nullptr &&
        enet_peer_send(To, Reliable ? ReliableChannel : InputChannel, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

// A joiner has a single link, so for it the racers are the host alone and Except plays no part.
void NetSession::SendToRacers(const NetMessage& Message, bool Reliable, const Peer* Except) {
    if (!IsHost) {
        if (HostLink != nullptr) {
            Send(HostLink, Message, Reliable);
        }
        return;
    }
    for (const Peer& peer : Peers) {
        if (peer.Racing && &peer != Except) {
            Send(peer.Link, Message, Reliable);
        }
    }
}

void NetSession::SendInputs() {
    NetMessage message;
    message.Kind = NetKind::Input;
    message.Input = Step.MakePacket();
    SendToRacers(message, false, nullptr);
    LastSent = Now();
}

// Slots index the lobby before the start and Start.Names after it; the host is 0 in both. A slot
// outside the list gives "?".
std::string NetSession::NameOf(int32_t Slot) const {
    const std::vector<std::string> shown = ShownNames(Started ? Start.Names : Lobby);
    return Slot >= 0 && static_cast<size_t>(Slot) < shown.size() ? shown[static_cast<size_t>(Slot)]
                                                                 : "?";
}

void NetSession::Notice(const std::string& Text) {
    // Once 16 texts wait unread, newer ones are dropped, so the list stays bounded if nobody calls
    // TakeNotices.
    if (static_cast<int32_t>(Notices.size()) < MaxNotices) {
        Notices.push_back(Text);
    }
}

// The caller holds Lock. Because a later ending is ignored, Close can report Left without
// overwriting a Finished.
void NetSession::End(NetEnding Ending, int32_t Tick, const std::string& Text) {
    if (Ended.Ending != NetEnding::Running) {
        return;
    }
    Ended = {Ending, Tick, Text};
    Changed.notify_all();
}

// The others are told before the ending is recorded here. A joiner must send its own slot, since
// HostReceive refuses a Desync that names another.
void NetSession::FoundOutOfStep(const OutOfStep& Found) {
    if (Ended.Ending != NetEnding::Running) {
        return;
    }
    NetMessage message;
    message.Kind = NetKind::Desync;
    message.Desync.Tick = Found.Tick;
    // The host names the joiner to all; a joiner names itself to the host.
    message.Desync.Slot = static_cast<uint8_t>(IsHost ? Found.Slot : Start.Slot);
    SendToRacers(message, true, nullptr);
    TakeOutOfStep(Found.Tick, Found.Slot);
}

void NetSession::TakeOutOfStep(int32_t Tick, int32_t Slot) {
    // A joiner named in the report differs from the host, so its text names slot 0. Told of slot
    // 2, the joiner in slot 2 reads the host's name, while the one in slot 1 reads slot 2's.
    const int32_t other = !IsHost && Slot == Start.Slot ? 0 : Slot;
    End(NetEnding::OutOfStep, Tick,
        "Out of step with " + NameOf(other) + " at tick " + std::to_string(Tick));
}

// Start must be filled in first, this peer's Slot included. The first tick is due at once, unless
// the caller moves NextDue afterwards as StartRace does.
void NetSession::BeginRace() {
    LockstepPlan plan;
    plan.Players = static_cast<int32_t>(Start.Names.size());
    plan.Slot = Start.Slot;
    plan.InputDelay = Start.InputDelay;
    plan.Ticks = Start.Ticks;
    Step.Start(plan);
    Started = true;
    Figures.InputDelay = Start.InputDelay;
    NextDue = Now();
    LastSent = 0;
    Changed.notify_all();
}

std::vector<std::string> NetSession::LobbyNames() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return ShownNames(Lobby);
}

int32_t NetSession::ExpectedPlayers() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Expected;
}

// An ending also cuts the wait short, and then the result is false if the race never started. For
// a race that started and has ended it is still true; WaitForTick tells of the end.
bool NetSession::WaitForStart(int32_t Ms) {
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait_for(hold, std::chrono::milliseconds(Ms),
                     [this] { return Started || Ended.Ending != NetEnding::Running; });
    return Started;
}

StartMessage NetSession::Race() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Start;
}

std::vector<std::string> NetSession::ShownRaceNames() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return ShownNames(Start.Names);
}

// Changed is notified for many reasons, so each wake checks everything afresh. An ending goes
// before a ready tick, and a ready tick before the deadline, so Ms of 0 still finds one. Only
// TakeTick moves the clock on: calling again after Ready gives Ready again.
NetWait NetSession::WaitForTick(int32_t Ms) {
    std::unique_lock<std::mutex> hold(Lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
        if (Ended.Ending != NetEnding::Running) {
            return NetWait::Over;
        }
        const int64_t now = Now();
        const bool ready = Step.Ready();
        if (ready && now >= NextDue) {
            if (StallBegan >= 0) {
                ++Figures.Stalls;
                Figures.StalledMs += now - StallBegan;
                StallBegan = -1;
            }
            return NetWait::Ready;
        }
        // A stall counts from the time the tick was due, not from when it was noticed: due at 1000
        // with the last input in at 1030, it adds one stall and 30 ms. Pauses and the wait at the
        // race's end are not stalls.
        if (!ready && !Step.Paused() && !Step.Over() && now >= NextDue && StallBegan < 0) {
            StallBegan = NextDue;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return NetWait::Waiting;
        }
        auto until = deadline;
        // With the inputs here only the clock is lacking, so sleep no longer than until NextDue.
        // Without them, a notification or the deadline has to end the wait.
        if (ready) {
            until = std::min(until, std::chrono::steady_clock::now() +
                                        std::chrono::milliseconds(NextDue - now));
        }
        Changed.wait_until(hold, until);
    }
}

bool NetSession::Paused() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Step.Paused();
}

int64_t NetSession::StalledMs() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return StallBegan >= 0 ? Now() - StallBegan : 0;
}

std::string NetSession::WaitingFor() const {
    const std::lock_guard<std::mutex> hold(Lock);
    const uint32_t missing = Step.Missing();
    std::string names;
    for (int32_t s = 0; s < MaxDrivers; ++s) {
        // Bit s stands for slot s: a mask of binary 101 lists the names of slots 0 and 2.
        if ((missing >> s & 1u) != 0) {
            names += (names.empty() ? "" : ", ") + NameOf(s);
        }
    }
    return names;
}

void NetSession::TakeTick(const DriverInputs& Own, TickInputs& Inputs) {
    const std::lock_guard<std::mutex> hold(Lock);
    NetTickInput own;
    // The controls are brought into range, and events other than back-to-road removed, before the
    // lockstep gets them.
    own.Steer = std::clamp(Own.Steer, -MaxSteerInput, MaxSteerInput);
    own.Throttle = std::clamp(Own.Throttle, -MaxThrottleInput, MaxThrottleInput);
    own.Events = static_cast<uint8_t>(Own.Events & RaceEventBackToRoad);
    Step.TakeTick(own, Inputs);
    // Set after Step.TakeTick, so that filling in Inputs there cannot overwrite it. The cross-hair
    // is not in what the lockstep is given.
    Inputs.Drivers[Start.Slot].CrossHair = Own.CrossHair;
    const int64_t tickMs = Start.TickMs;
    // Adding to NextDue, not to now, keeps a steady pace. With 20 ms ticks and NextDue at 1000, a
    // call at 1010 gives 1020; a call at 2000 gives 1900, so 100 ms is caught up and the rest let
    // go.
    NextDue = std::max(NextDue + tickMs, Now() - MaxCatchUpTicks * tickMs);
}

void NetSession::Stepped(uint64_t Checksum) {
    const std::lock_guard<std::mutex> hold(Lock);
    // Close may have run on another thread since the tick was taken.
    if (Link == nullptr) {
        return;
    }
    const std::optional<OutOfStep> found = Step.NoteStepped(Checksum);
    if (found) {
        FoundOutOfStep(*found);
    }
    if (Step.Paused()) {
        Notice("Game PAUSED");
    }
    SendInputs();
    // A step out of order has already ended the session above and skips this. The host checks here
    // too, because the joiners' Finals may have come before its own last step.
    if (Step.Over() && Ended.Ending == NetEnding::Running) {
        if (IsHost) {
            CheckFinals();
        } else if (!FinalSent) {
            NetMessage final;
            final.Kind = NetKind::Final;
            final.Final = {Step.Stepped(), Checksum};
            SendToRacers(final, true, nullptr);
            FinalSent = true;
        }
    }
    enet_host_flush(Link);
}

void NetSession::RequestPause() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Link == nullptr || !Started || Ended.Ending != NetEnding::Running) {
        return;
    }
    // Only the host toggles, so requests from several players take effect in the order they reach
    // it.
    if (!IsHost) {
        NetMessage request;
        request.Kind = NetKind::PauseRequest;
        SendToRacers(request, true, nullptr);
        return;
    }
    TogglePause();
}

void NetSession::TogglePause() {
    if (!Step.Paused()) {
        Step.RequestPause();
        return;
    }
    NetMessage resume;
    resume.Kind = NetKind::Resume;
    SendToRacers(resume, true, nullptr);
    Step.Resume();
    // Without this the time spent paused would count as lateness, and the race would resume with a
    // burst of hurried ticks.
    NextDue = Now();
    Notice("Game resumed");
}

void NetSession::EndRace() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Ended.Ending != NetEnding::Running) {
        return;
    }
    // The host records no ending yet: the race runs on to its last tick, and CheckFinals ends it.
    if (IsHost && Started) {
        Step.RequestEnd();
        Step.Resume();
        return;
    }
    End(NetEnding::Left, Step.Stepped(), "You left the race");
}

std::vector<std::string> NetSession::TakeNotices() {
    const std::lock_guard<std::mutex> hold(Lock);
    std::vector<std::string> notices;
    notices.swap(Notices);
    return notices;
}

NetOutcome NetSession::Outcome() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Ended;
}

void NetSession::NoteRoundTrips() {
    int32_t longest = 0;
    if (!IsHost && HostLink != nullptr) {
        longest = static_cast<int32_t>(HostLink->roundTripTime);
    }
    for (const Peer& peer : Peers) {
        if (peer.Racing) {
            longest = std::max(longest, static_cast<int32_t>(peer.Link->roundTripTime));
        }
    }
    Figures.RoundTripMs = longest;
    Figures.LongestRoundTripMs = std::max(Figures.LongestRoundTripMs, longest);
    // One sample per service pass, not per tick; sum over samples gives the mean. The byte counts
    // are ENet's running totals, so they are copied and not added.
    Figures.RoundTripSumMs += longest;
    ++Figures.RoundTripSamples;
    Figures.SentBytes = Link->totalSentData;
    Figures.ReceivedBytes = Link->totalReceivedData;
}

NetStats NetSession::Stats() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Figures;
}

void NetSession::Close() {
    // Joined before Lock is taken: the service thread needs Lock to finish its pass, so joining
    // while holding it could wait for ever.
    if (Service.joinable()) {
        Stopping.store(true, std::memory_order_relaxed);
        Service.join();
    }
    // Under the lock: a call from another thread (F10, F5) finds the session closed, never a
    // host being destroyed.
    const std::lock_guard<std::mutex> hold(Lock);
    if (Link == nullptr) {
        return;
    }
    End(NetEnding::Left, Step.Stepped(), "You left the race");
    // Goodbyes go after what is queued, so a last Finished or Desync still arrives.
    int32_t open = 0;
    // Goes through ENet's own peers and not Peers, so it serves a joiner's link too, and links
    // that never got into the lobby.
    for (size_t i = 0; i < Link->peerCount; ++i) {
        ENetPeer* peer = &Link->peers[i];
        if (peer->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(peer, 0);
            ++open;
        }
    }
    const int64_t until = Now() + GoodbyeMs;
    ENetEvent event;
    // Each disconnect event is one goodbye answered. A peer that does not answer holds this up for
    // 1 s at most.
    while (open > 0 && Now() < until) {
        if (enet_host_service(Link, &event, 10) <= 0) {
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            --open;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
    enet_host_destroy(Link);
    Link = nullptr;
    HostLink = nullptr;
    // These links pointed into the host just destroyed.
    for (Peer& peer : Peers) {
        peer = Peer{};
    }
}
