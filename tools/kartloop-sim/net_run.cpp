// The headless network race.
#include "net_run.h"

#include "sim_report.h"
#include "tool_run.h"

#include "net/net_inputs.h"
#include "net/net_session.h"
#include "shell/driver_name.h"
#include "shell/net_identity.h"
#include "sim/autopilot.h"
#include "sim/player_car.h"
#include "sim/race_events.h"
#include "sim/race_progress.h"
#include "sim/race_state_hash.h"

#include <cinttypes>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

constexpr int32_t LobbyPollMs = 20;
constexpr int32_t TickWaitMs = 100;

// The autopilot of a network race: what it decides now drives the car InputDelay ticks later,
// so it looks at the car where its controls already sent will have taken it by then (the
// others' doings and the collisions it cannot know), as a driver who knows the delay would.
class AutopilotAhead : public InputSource {
  public:
    AutopilotAhead(const RaceWorld& World, int32_t Slot, int32_t Delay)
        : World(World), Slot(Slot), Sent(static_cast<size_t>(Delay), DriverInputs{}) {}

    bool NextInputs(const RaceState& State, TickInputs& Inputs) override {
        PlayerCarState car = State.Drivers[Slot].PlayerCar;
        for (const DriverInputs& sent : Sent) {
            car.Steer = sent.Steer;
            car.Throttle = sent.Throttle;
            DriverEvents ignored{};
            StepPlayerCar(car, World.Course, ignored);
            car.X = ClipToRange(car.X + car.StepX, 0, CourseLimit);
            car.Z = ClipToRange(car.Z + car.StepZ, 0, CourseLimit);
        }
        Ahead->Drivers[Slot].PlayerCar = car;
        DriverInputs& mine = Inputs.Drivers[Slot];
        DriveByAutopilot(*Ahead, World.Course, Slot, mine);
        mine.CrossHair = CrossHairAtRest;
        Sent.pop_front();
        Sent.push_back(mine);
        return true;
    }

  private:
    const RaceWorld& World;
    int32_t Slot;
    std::deque<DriverInputs> Sent; // the controls of the ticks still to come, oldest first
    const std::unique_ptr<RaceState> Ahead = std::make_unique<RaceState>();
};

// Host: the lobby until every player has come, then the start. False when the start fails.
bool OpenAsHost(NetSession& Session, const NetRunOptions& Options, const HelloMessage& Me) {
    std::string problem;
    if (!Session.Host(Options.Port, Options.Players, Me, problem)) {
        std::fprintf(stderr, "kartloop-sim: %s\n", problem.c_str());
        return false;
    }
    std::fprintf(stderr, "net host port %u\n", static_cast<unsigned>(Session.Port()));
    while (static_cast<int32_t>(Session.LobbyNames().size()) < Options.Players) {
        Session.WaitForStart(LobbyPollMs);
    }
    NetRacePlan plan;
    plan.TickMs = Options.TickMs;
    plan.InputDelay = Options.InputDelay;
    plan.Ticks = Options.Ticks;
    plan.Laps = Options.Laps;
    if (!Session.StartRace(plan, problem)) {
        std::fprintf(stderr, "kartloop-sim: %s\n", problem.c_str());
        return false;
    }
    return true;
}

// Joiner: the handshake, then the lobby until the host starts. Answers 0 or the exit code.
int OpenAsJoiner(NetSession& Session, const NetRunOptions& Options, const HelloMessage& Me) {
    std::string problem;
    bool refused = false;
    if (!Session.Join(Options.Address, Me, problem, refused)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return refused ? NetRefusedExit : NetHostLostExit;
    }
    while (!Session.WaitForStart(TickWaitMs)) {
        if (Session.Outcome().Ending != NetEnding::Running) {
            std::fprintf(stderr, "%s\n", Session.Outcome().Text.c_str());
            return NetHostLostExit;
        }
    }
    return 0;
}

// The race as the host started it, this peer's own slot at the wheel of Driver (or of the
// resting pointer).
void SetUpNetRun(ToolRun& Tool, NetInputs& Inputs, std::unique_ptr<AutopilotAhead>& Driver,
                 NetSession& Session, const NetRunOptions& Options, const RaceWorld& World) {
    const StartMessage start = Session.Race();
    ToolRunPlan plan;
    plan.Drivers = static_cast<int32_t>(start.Names.size());
    plan.Laps = start.Laps; // every peer races the laps the host sent
    plan.PointerX = Options.PointerX;
    plan.PointerY = Options.PointerY;
    SetUpToolRun(Tool, World, plan);
    Tool.Run.State.RandomSeed = start.Seed;
    Tool.Pointer.Slot = start.Slot;
    Inputs.Session = &Session;
    Inputs.Slot = start.Slot;
    Inputs.Local = &Tool.Pointer;
    if (Options.Autopilot) {
        Driver = std::make_unique<AutopilotAhead>(World, start.Slot, start.InputDelay);
        Inputs.Local = Driver.get();
    }
    Tool.Run.Source = &Inputs;
    AddRaceWatcher(Tool.Run, Inputs);
}

int Report(const ToolRun& Tool, const LapCounter& Laps, const NetSession& Session, int32_t Ticks) {
    const NetOutcome outcome = Session.Outcome();
    const NetStats stats = Session.Stats();
    PrintReport(Laps, Tool.Run.State);
    if (Tool.Run.State.Laps > 0) {
        PrintPlaces(Tool.Run.State);
    }
    const int64_t mean =
        stats.RoundTripSamples > 0 ? stats.RoundTripSumMs / stats.RoundTripSamples : 0;
    std::fprintf(stderr,
                 "net round trip %" PRId64 " ms on average (at most %d), input delay %d ticks, "
                 "%d stalls, %" PRId64 " ms stalled\n",
                 mean, stats.LongestRoundTripMs, stats.InputDelay, stats.Stalls, stats.StalledMs);
    std::fprintf(stderr, "net sent %u bytes, received %u\n", stats.SentBytes, stats.ReceivedBytes);
    switch (outcome.Ending) {
    case NetEnding::Finished:
    case NetEnding::Left:
        std::printf("net ok %d state %016" PRIx64 " stalls %d\n", Ticks,
                    RaceStateHash(Tool.Run.State), stats.Stalls);
        return 0;
    case NetEnding::OutOfStep:
        std::fprintf(stderr, "%s\n", outcome.Text.c_str());
        return NetOutOfStepExit;
    case NetEnding::HostLost:
    case NetEnding::Running:
        break;
    }
    std::fprintf(stderr, "%s\n", outcome.Text.c_str());
    return NetHostLostExit;
}

} // namespace

int RunNetRace(const NetRunOptions& Options, const RaceWorld& World) {
    // Without --name the driver is the one records name: name = in kartloop.conf, else the
    // login name.
    const HelloMessage me = NetIdentity(World, Options.Name.empty() ? DriverName() : Options.Name);
    ToolRunPlan laps;
    laps.Laps = Options.Laps;
    if (Options.Host && !ToolPlanFitsCourse(World, laps, "kartloop-sim")) {
        return 1;
    }
    const auto session = std::make_unique<NetSession>();
    if (Options.Host) {
        if (!OpenAsHost(*session, Options, me)) {
            return 1;
        }
    } else if (const int failed = OpenAsJoiner(*session, Options, me); failed != 0) {
        return failed;
    }
    const auto tool = std::make_unique<ToolRun>();
    NetInputs inputs;
    std::unique_ptr<AutopilotAhead> autopilot;
    SetUpNetRun(*tool, inputs, autopilot, *session, Options, World);
    if (!Options.RecordFile.empty() &&
        !RecordToolRun(*tool, "kartloop-sim", Options.RecordFile, GameSettingsRecord{},
                       session->Race().Names)) {
        return 1;
    }
    BeginToolRun(*tool);
    LapCounter counter;
    StartLapCounter(counter);
    int32_t tick = 0;
    bool ending = false;
    for (;;) {
        const NetWait wait = session->WaitForTick(TickWaitMs);
        for (const std::string& notice : session->TakeNotices()) {
            std::fprintf(stderr, "%s\n", notice.c_str());
        }
        if (wait == NetWait::Over) {
            break;
        }
        if (wait != NetWait::Ready) {
            continue;
        }
        if (++tick == Options.NudgeAtTick) {
            tool->Run.State.Drivers[inputs.Slot].PlayerCar.CarryX += 1;
        }
        StepToolRun(*tool);
        CountComputerLaps(counter, tool->Run.State, tick - 1);
        if (!Options.Host && tick == Options.Ticks) {
            session->EndRace();
        }
        // Once every car has its place the host ends the race for all, at one agreed tick.
        if (Options.Host && !ending && RaceOver(tool->Run.State)) {
            session->EndRace();
            ending = true;
        }
    }
    FinishToolRun(*tool);
    session->Close();
    return Report(*tool, counter, *session, tick);
}
