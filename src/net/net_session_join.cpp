// The joiner's side of a session: the handshake, the lobby as the host tells it, the start, and
// the host's word on pauses, leavers, a desync and the end.
#include "net/net_session.h"

#include "net/handshake.h"
#include "platform/shown_text.h"

#include <enet/enet.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace {

// Parts appended one after another (GCC 12 warns falsely about a temporary string added between
// two literals).
std::string Joined(std::initializer_list<std::string> Parts) {
    std::string text;
    for (const std::string& part : Parts) {
        text += part;
    }
    return text;
}

// "HOST" or "HOST:PORT", the port 1..65535.
bool SplitAddress(const std::string& Address, std::string& Host, uint16_t& Port) {
    const size_t colon = Address.rfind(':');
    Host = Address.substr(0, colon);
    Port = DefaultNetPort;
    if (colon != std::string::npos) {
        const std::string digits = Address.substr(colon + 1);
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an older error would otherwise
        // spoil a good port.
        errno = 0;
        const long value = std::strtol(digits.c_str(), &end, 10);
        // *end catches trailing text: "80x" stops at the x and is refused although 80 was read.
        if (digits.empty() || *end != '\0' || errno != 0 || value < 1 || value > 65535) {
            return false;
        }
        Port = static_cast<uint16_t>(value);
    }
    // ":7000" has a good port but an empty host, and is refused here.
    return !Host.empty();
}

} // namespace

// A false return may leave Link open; Join closes after any failure.
bool NetSession::Connect(const std::string& Address, std::string& Problem) {
    std::string host;
    uint16_t port = 0;
    if (!SplitAddress(Address, host, port)) {
        Problem =
            Joined({"'", ShownText(Address), "' is no HOST or HOST:PORT (a port is 1 to 65535)"});
        return false;
    }
    ENetAddress address;
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        Problem = Joined({"cannot find the host '", ShownText(host), "'"});
        return false;
    }
    address.port = port;
    // No address to bind makes this a client-only ENet host: one peer, two channels, no bandwidth
    // limits.
    Link = enet_host_create(nullptr, 1, 2, 0, 0);
    if (Link == nullptr) {
        Problem = "cannot open a UDP socket";
        return false;
    }
    // This only begins the connection. It counts as made when enet_host_service reports the
    // connect event below.
    HostLink = enet_host_connect(Link, &address, 2, 0);
    ENetEvent event;
    const int64_t until = Now() + HandshakeMs;
    while (HostLink != nullptr && Now() < until) {
        if (enet_host_service(Link, &event, 50) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
            // With the minimum and maximum equal, ENet gives up on unacknowledged reliable data
            // after SilenceLimitMs, whatever the round-trip times; the 0 keeps its default retry
            // limit.
            enet_peer_timeout(HostLink, 0, SilenceLimitMs, SilenceLimitMs);
            return true;
        }
    }
    Problem = Joined({"no race answers at ", ShownText(host), ":", std::to_string(port)});
    return false;
}

// Sends the hello and takes the first lobby message as the host's yes. Refused becomes true only
// on an explicit refusal, so the caller can tell a host that said no from one that stayed silent.
bool NetSession::AwaitWelcome(const std::string& Address, std::string& Problem, bool& Refused) {
    NetMessage hello;
    hello.Kind = NetKind::Hello;
    hello.Hello = Me;
    Send(HostLink, hello, true);
    // Sends the queued hello at once instead of leaving it to the next service call.
    enet_host_flush(Link);
    ENetEvent event;
    const int64_t until = Now() + HandshakeMs;
    while (Now() < until) {
        if (enet_host_service(Link, &event, 50) <= 0) {
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            break;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) {
            continue;
        }
        NetMessage message;
        std::string problem;
        const bool read =
            DecodeMessage(event.packet->data, event.packet->dataLength, message, problem);
        if (!read) {
            Refuse(event.peer, problem);
        }
        // ENet hands a received packet over to the receiver, so it is destroyed here, ahead of the
        // returns below, whether or not it could be read.
        enet_packet_destroy(event.packet);
        if (read && message.Kind == NetKind::Refusal) {
            Refused = true;
            Problem = RefusalText(HostLabel, message.Refusal, Me);
            return false;
        }
        // The first lobby takes the same path as later ones, so its names and expected count are
        // stored before Join returns. Other readable kinds are dropped and the wait goes on.
        if (read && message.Kind == NetKind::Lobby) {
            JoinerReceive(message);
            return true;
        }
    }
    // Reached by a disconnect as well as by the deadline.
    Problem = Joined({"the host at ", ShownText(Address), " did not answer"});
    return false;
}

bool NetSession::Join(const std::string& Address, const HelloMessage& Me_, std::string& Problem,
                      bool& Refused) {
    Refused = false;
    // Me and HostLabel must be set before the handshake: the hello carries Me, and a refusal's
    // text uses both.
    Me = Me_;
    HostLabel = ShownText(Address); // as the player typed it, shown safely
    if (!Connect(Address, Problem) || !AwaitWelcome(Address, Problem, Refused)) {
        Close();
        return false;
    }
    // Stamped before StartService, so the service begins with the time of the welcome.
    HostLastHeard = Now();
    StartService();
    return true;
}

void NetSession::JoinerStart(const StartMessage& Start_) {
    // A repeated start must not replace the Start of a race already running.
    if (Started) {
        return;
    }
    Start = Start_;
    BeginRace();
}

// Started decides what counts: a lobby matters only before the race, while inputs, resumes,
// leaves, desyncs and the finish are ignored until it runs.
void NetSession::JoinerReceive(const NetMessage& Message) {
    std::string problem;
    switch (Message.Kind) {
    case NetKind::Lobby:
        if (!Started) {
            Expected = Message.Lobby.Expected;
            Lobby = Message.Lobby.Names;
            Changed.notify_all();
        }
        break;
    case NetKind::Start:
        JoinerStart(Message.Start);
        break;
    case NetKind::Input: {
        if (!Started) {
            break; // the host's first inputs may overtake its start on the other channel
        }
        std::optional<OutOfStep> found;
        // Three outcomes: false means a bad packet, with the reason in problem; true with found
        // set means the races have drifted apart; true alone is the normal case. Waiters are woken
        // after each of them.
        if (!Step.TakePacket(Message.Input, found, problem)) {
            Refuse(HostLink, problem);
        } else if (found) {
            FoundOutOfStep(*found);
        }
        Changed.notify_all();
        break;
    }
    case NetKind::Resume:
        if (Started) {
            Step.Resume();
            // The next step is due from now, so no due time from before the pause remains.
            NextDue = Now();
            Notice("Game resumed");
            Changed.notify_all();
        }
        break;
    case NetKind::Leave:
        if (!Started) {
            break;
        }
        // A leave that names our own slot is the host dropping us, which ends the race at the tick
        // reached so far. Any other slot goes to Step.
        if (Message.Leave.Slot == Start.Slot) {
            End(NetEnding::HostLost, Step.Stepped(),
                "The host " + NameOf(0) + " dropped you from the race");
        } else if (!Step.TakeLeave(Message.Leave, problem)) {
            Refuse(HostLink, problem);
        } else {
            Notice(NameOf(Message.Leave.Slot) + " left the race");
            Changed.notify_all();
        }
        break;
    case NetKind::Desync:
        if (Started) {
            TakeOutOfStep(Message.Desync.Tick, Message.Desync.Slot);
        }
        break;
    case NetKind::Finished: {
        if (!Started) {
            break;
        }
        const std::optional<uint64_t> mine = Step.ChecksumOf(Message.Final.Tick);
        // The finish is accepted only if our race is over too, at the same tick and with the same
        // checksum. If the host ends at tick 5000 and we have stepped 4990, that is reported as
        // out of step. The test of mine must come before it is read.
        if (!Step.Over() || Message.Final.Tick != Step.Stepped() || !mine ||
            *mine != Message.Final.Checksum) {
            FoundOutOfStep({Message.Final.Tick, 0});
        } else {
            End(NetEnding::Finished, Message.Final.Tick, "The race is over");
        }
        break;
    }
    default:
        Refuse(HostLink, "a message only a joiner sends");
        break;
    }
}
