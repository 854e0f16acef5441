// The host's side of a session: the lobby, the start, the relay of every joiner's inputs to the
// others, the drop of a silent joiner, and the agreement on the race's last checksum.
#include "net/net_session.h"

#include "net/handshake.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>

namespace {

// Takes the host from an open port to an agreed result. A hello is either refused or answered with
// a new lobby list; StartRace then gives out slots, sends each joiner its Start and begins the
// host's own lockstep. During the race HostReceive sorts messages by kind, HostInput passes inputs
// between joiners and DropFromRace takes out those who go. When the host's last tick is stepped,
// CheckFinals compares the joiners' checksums with its own. Except for Host and StartRace, the
// methods rely on the caller holding Lock.
constexpr uint16_t AnyPort = 0;

} // namespace

bool NetSession::Host(uint16_t Port, int32_t Players, const HelloMessage& Me_,
                      std::string& Problem) {
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = Port == AnyPort ? 0 : Port;
    // Two channels, one for reliable messages and one for inputs; the zeros set no bandwidth
    // limit.
    Link = enet_host_create(&address, MaxLinks, 2, 0, 0);
    if (Link == nullptr) {
        Problem = "cannot open UDP port " + std::to_string(Port) + " (is another race using it?)";
        return false;
    }
    IsHost = true;
    Me = Me_;
    Expected = std::clamp(Players, 2, MaxDrivers);
    Lobby = {Me.Name};
    // Comes last: no lock is taken here, and from now on the service thread reads the fields set
    // above.
    StartService();
    return true;
}

// Link_ must not be null, because free entries hold null and would match.
NetSession::Peer* NetSession::PeerOf(ENetPeer* Link_) {
    for (Peer& peer : Peers) {
        if (peer.Link == Link_) {
            return &peer;
        }
    }
    return nullptr;
}

NetSession::Peer* NetSession::PeerInSlot(int32_t Slot) {
    for (Peer& peer : Peers) {
        if (peer.Link != nullptr && peer.Slot == Slot) {
            return &peer;
        }
    }
    return nullptr;
}

void NetSession::BroadcastLobby() {
    // Built afresh in the order of Peers, so a leaver's place closes up. SendStarts goes through
    // Peers in the same order, which makes a place in this list the slot in the race.
    Lobby = {Me.Name};
    for (const Peer& peer : Peers) {
        if (peer.Welcomed) {
            Lobby.push_back(peer.Name);
        }
    }
    NetMessage message;
    message.Kind = NetKind::Lobby;
    message.Lobby.Expected = static_cast<uint8_t>(Expected);
    message.Lobby.Names = Lobby;
    for (const Peer& peer : Peers) {
        if (peer.Welcomed) {
            Send(peer.Link, message, true);
        }
    }
    Changed.notify_all();
}

void NetSession::HostHello(Peer& From, const HelloMessage& Hello) {
    HostFacts facts;
    facts.GameVersion = Me.GameVersion;
    facts.Rules = Me.Rules;
    facts.CourseHash = Me.CourseHash;
    facts.CourseTitle = Me.CourseTitle;
    facts.Players = Expected;
    // Counts the host, as Expected does, but not yet the peer asking.
    facts.Joined = static_cast<int32_t>(Lobby.size());
    facts.Started = Started;
    if (const std::optional<RefusalMessage> refusal = CheckJoin(Hello, facts)) {
        NetMessage message;
        message.Kind = NetKind::Refusal;
        message.Refusal = *refusal;
        Send(From.Link, message, true);
        // Disconnecting later lets the queued refusal go out first; an immediate disconnect would
        // discard it.
        enet_peer_disconnect_later(From.Link, 0);
        return;
    }
    From.Welcomed = true;
    From.Name = Hello.Name;
    BroadcastLobby();
}

void NetSession::HostReceive(Peer& From, const NetMessage& Message, const uint8_t* Bytes,
                             size_t Size) {
    From.LastHeard = Now();
    if (Message.Kind == NetKind::Hello) {
        if (From.Welcomed) {
            Refuse(From.Link, "a second hello");
            return;
        }
        HostHello(From, Message.Hello);
        return;
    }
    // Until SendStarts marks it as racing, a peer may send nothing but its hello.
    if (!From.Racing) {
        // Inputs may overtake nothing here: a joiner sends them only once it races.
        Refuse(From.Link, "a message from a peer that is not in the race");
        return;
    }
    switch (Message.Kind) {
    case NetKind::Input:
        HostInput(From, Message, Bytes, Size);
        break;
    case NetKind::PauseRequest:
        TogglePause();
        break;
    case NetKind::Desync:
        if (Message.Desync.Slot != From.Slot) {
            Refuse(From.Link, "a joiner telling of another's checksum");
            return;
        }
        FoundOutOfStep({Message.Desync.Tick, From.Slot});
        break;
    case NetKind::Final:
        // Kept because a joiner may finish before the host does; CheckFinals does nothing until
        // the host's own race is over.
        From.HasFinal = true;
        From.Final = Message.Final;
        CheckFinals();
        break;
    default:
        Refuse(From.Link, "a message only the host sends");
        break;
    }
}

void NetSession::HostInput(Peer& From, const NetMessage& Message, const uint8_t* Bytes,
                           size_t Size) {
    // Otherwise one peer's inputs could be entered as another's.
    if (Message.Input.Slot != From.Slot) {
        Refuse(From.Link, "inputs for slot " + std::to_string(Message.Input.Slot) +
                              " from the peer in slot " + std::to_string(From.Slot));
        return;
    }
    std::optional<OutOfStep> found;
    std::string problem;
    // Taken before it is relayed, so a packet the lockstep rejects goes no further.
    if (!Step.TakePacket(Message.Input, found, problem)) {
        Refuse(From.Link, problem);
        return;
    }
    // Every other joiner gets the bytes as they came: they need each other's inputs too.
    for (Peer& peer : Peers) {
        if (peer.Racing && &peer != &From) {
            ENetPacket* packet = enet_packet_create(Bytes, Size, ENET_PACKET_FLAG_UNSEQUENCED);
            if (packet != nullptr && enet_peer_send(peer.Link, 1, packet) != 0) {
                enet_packet_destroy(packet);
            }
        }
    }
    // Acted on after the relay, so the others still get these inputs before the message that ends
    // their race.
    if (found) {
        FoundOutOfStep(*found);
    }
    Changed.notify_all();
}

void NetSession::HostLostPeer(Peer& Gone) {
    // Read first, because DropFromRace and the reset below both clear it. Once the race has
    // started the lobby is not sent again: the slots are fixed.
    const bool welcomed = Gone.Welcomed;
    if (Gone.Racing) {
        DropFromRace(Gone);
    }
    Gone = Peer{};
    if (welcomed && !Started) {
        BroadcastLobby();
    }
}

void NetSession::DropFromRace(Peer& Gone) {
    // Cleared first, so that SendToRacers passes over the leaver and CheckFinals stops waiting for
    // its checksum.
    Gone.Racing = false;
    if (Ended.Ending == NetEnding::Running && !Step.Over()) {
        NetMessage message;
        message.Kind = NetKind::Leave;
        message.Leave = Step.Drop(Gone.Slot);
        SendToRacers(message, true, nullptr);
        Notice(NameOf(Gone.Slot) + " left the race");
    }
    enet_peer_disconnect_now(Gone.Link, 0);
    // enet_peer_disconnect_now raises no event on this side, so the entry is released by hand.
    Gone.Link = nullptr;
    Gone.Welcomed = false;
    // The leaver may have been the last one whose Final was awaited.
    CheckFinals();
    Changed.notify_all();
}

// Called after the host's step, on each Final and on each drop, so whichever comes last settles
// the race. With no racing peer left both loops pass and the host finishes alone.
void NetSession::CheckFinals() {
    if (!Started || !Step.Over() || Ended.Ending != NetEnding::Running) {
        return;
    }
    const int32_t last = Step.Stepped();
    const uint64_t mine = Step.ChecksumOf(last).value_or(0);
    for (const Peer& peer : Peers) {
        if (peer.Racing && !peer.HasFinal) {
            return;
        }
    }
    for (const Peer& peer : Peers) {
        if (peer.Racing && (peer.Final.Tick != last || peer.Final.Checksum != mine)) {
            FoundOutOfStep({last, peer.Slot});
            return;
        }
    }
    NetMessage finished;
    finished.Kind = NetKind::Finished;
    finished.Final = {last, mine};
    SendToRacers(finished, true, nullptr);
    End(NetEnding::Finished, last, "The race is over");
}

int32_t NetSession::MeasuredInputDelay(int32_t TickMs) const {
    // Inputs of one joiner reach another through the host: the round trip between two players
    // is the two longest round trips to the host together.
    std::vector<int32_t> trips;
    std::vector<int32_t> variances;
    for (const Peer& peer : Peers) {
        if (peer.Welcomed) {
            trips.push_back(static_cast<int32_t>(peer.Link->roundTripTime));
            variances.push_back(static_cast<int32_t>(peer.Link->roundTripTimeVariance));
        }
    }
    std::sort(trips.rbegin(), trips.rend());
    std::sort(variances.rbegin(), variances.rend());
    double trip = 0;
    double variance = 0;
    // With one joiner there is a single trip to add, since the other player is the host itself.
    for (size_t i = 0; i < trips.size() && i < 2; ++i) {
        trip += trips[i];
        variance += variances[i];
    }
    // Half the joined round trip, plus a margin for jitter, in whole ticks and one more. Trips of
    // 60 and 40 with variances 5 and 3 at 20 ms a tick give (50 + 16) / 20 = 3.3, rounded up to 4,
    // so 5 before the clamp.
    const double delay = 1 + std::ceil((trip / 2 + 2 * variance) / TickMs);
    return static_cast<int32_t>(std::clamp(delay, 1.0, double{MaxInputDelay}));
}

void NetSession::SendStarts(const NetRacePlan& Plan) {
    Start = {};
    // Set before the delay is measured, which divides by it; the clamp keeps it from being zero.
    Start.TickMs = static_cast<uint16_t>(std::clamp(Plan.TickMs, 1, 1000));
    Start.InputDelay =
        static_cast<uint8_t>(Plan.InputDelay > 0 ? std::min(Plan.InputDelay, MaxInputDelay)
                                                 : MeasuredInputDelay(Start.TickMs));
    Start.Seed = Plan.Seed;
    Start.Laps = static_cast<uint16_t>(std::clamp(Plan.Laps, 0, 65535));
    Start.Ticks = std::clamp(Plan.Ticks, 0, MaxNetTick);
    Start.Names = {Me.Name};
    int32_t slot = 1;
    for (Peer& peer : Peers) {
        if (peer.Welcomed) {
            peer.Slot = slot++;
            peer.Racing = true;
            // Silence counts from the start. A peer whose hello came 30 s ago would otherwise be
            // dropped by the first Periodic.
            peer.LastHeard = Now();
            Start.Names.push_back(peer.Name);
        }
    }
    NetMessage message;
    message.Kind = NetKind::Start;
    // A second pass, because each message carries the full list of names, complete only now.
    for (const Peer& peer : Peers) {
        if (peer.Racing) {
            message.Start = Start;
            message.Start.Slot = static_cast<uint8_t>(peer.Slot);
            Send(peer.Link, message, true);
        }
    }
    Start.Slot = 0;
}

bool NetSession::StartRace(const NetRacePlan& Plan, std::string& Problem) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Link == nullptr || !IsHost || Started) {
        Problem = "only the host starts the race, once";
        return false;
    }
    if (Lobby.size() < 2) {
        Problem = "nobody has joined yet";
        return false;
    }
    int32_t longest = 0;
    for (const Peer& peer : Peers) {
        if (peer.Welcomed) {
            longest = std::max(longest, static_cast<int32_t>(peer.Link->roundTripTime));
        }
    }
    SendStarts(Plan);
    enet_host_flush(Link);
    // Has to follow SendStarts, whose Start it reads, and precede the line below, since it sets
    // NextDue to now. With a longest round trip of 80 ms the host's first tick is due 40 ms on.
    BeginRace();
    // The start reaches the joiners half a round trip later; the host's clock waits as long.
    NextDue = Now() + longest / 2;
    return true;
}
