#pragma once
// Bad-input runs of a screen: seeded draws of damaged parameters and missing
// resources, laid over the game through ParamTestHook, and a driver that runs
// the game on them with random clicks or drags.
//
// Use (a test of a screen; see tests/game/screens/TitleChaosTest.cpp):
//
//   ParamChaos chaos;                        // the sample's parameter table
//   chaos.Ints({66, 69}).Floats({67}).Points({65}).Strings({38, 39})
//        .Arrays(PARAM_FLOAT, {499})          // the arrays the screen reads
//        .Resources({IMAGE_LOADING_GLASS_ID, FONT_TEXT_ID}, 0.3);
//   ChaosRunOptions options;                 // 20 runs of 1,000 updates
//   options.runs = 200;
//   options.make = [&] { CopySample(folder, Install::Loose); return std::make_unique<GameRun>(folder); };
//   options.begin = [](GameApp& app) { return static_cast<GameRun&>(app).Begin(); /* then reach the screen */ };
//   const ChaosReport report = RunParamChaos(chaos, options);
//   EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
//
// For one seed every listed parameter is drawn from 0, -1, 10^9, NaN (the
// floating types only) or its sample value (left alone), each component of a
// point or rectangle on its own; a string from empty, "-1" or a long text
// holding format directives; a boolean's stored byte from 0 or 255. An array
// is emptied, cut short (a random prefix of its elements) or left alone; a
// listed resource stays unbound with its probability. The run's seed and what
// it drew are printed before the run (so a sanitizer's abort names them) and
// attached to every test failure inside it. ALEMBRA_CHAOS_SEED=<n> in the
// environment runs that seed alone, to replay a failure.
//
// Each run starts the game on its draw (or, with options.enter, puts the
// screen up again in one shared application). The runs pace on the virtual
// clock, which moves on only while the game waits, so 1,000 updates take as
// long as the game's work, not ten seconds. A run whose
// updates stop advancing (a hang) fails; a run the game ends itself (a fatal
// error shown to the player) counts as ended early, which bad input may do.
// The game's own random generator is seeded from the clock at start-up, so
// only the parameters and the input are the seed's.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/services/GameParams.h"

class ParamTestHook;

namespace alembra::test {

class ParamChaos {
 public:
  // Draws against the sample installation's parameter table.
  ParamChaos();
  // Draws against this table (a copy is kept: arrays are cut short from its
  // descriptors, components left alone keep its values).
  explicit ParamChaos(const std::vector<std::uint8_t>& parameterFile);
  ~ParamChaos();

  // The parameters the screen reads, by index in their type's table.
  ParamChaos& Ints(std::initializer_list<int> ids) { return Add(mInts, ids); }
  ParamChaos& Floats(std::initializer_list<int> ids) { return Add(mFloats, ids); }
  ParamChaos& Doubles(std::initializer_list<int> ids) { return Add(mDoubles, ids); }
  ParamChaos& Booleans(std::initializer_list<int> ids) { return Add(mBooleans, ids); }
  ParamChaos& Strings(std::initializer_list<int> ids) { return Add(mStrings, ids); }
  ParamChaos& Points(std::initializer_list<int> ids) { return Add(mPoints, ids); }
  ParamChaos& FPoints(std::initializer_list<int> ids) { return Add(mFPoints, ids); }
  ParamChaos& Rects(std::initializer_list<int> ids) { return Add(mRects, ids); }
  ParamChaos& FRects(std::initializer_list<int> ids) { return Add(mFRects, ids); }
  // Arrays by id, with the element type they hold (used where the sample
  // has no such array: an emptied one is then made of that type).
  ParamChaos& Arrays(ParamType type, std::initializer_list<int> ids);
  // Resources (NAME_ID), each left unbound with this probability.
  ParamChaos& Resources(std::initializer_list<int> ids, double unboundChance = 0.5);

  // The chance that a parameter or array keeps its sample value; by default
  // every choice is as likely as the others.
  void SetLeaveChance(double chance) { mLeaveChance = chance; }

  // Resets the hook and lays this seed's draw over it; the text says what was
  // drawn ("int 66=-1 float 67=nan array 499 cut to 2 unbound 51 ...").
  std::string Draw(std::uint32_t seed, ParamTestHook& hook) const;

  const GameParams& Sample() const { return *mSample; }

 private:
  struct ArrayEntry {
    ParamType type;
    int id;
  };
  struct ResourceEntry {
    int id;
    double chance;
  };
  ParamChaos& Add(std::vector<int>& list, std::initializer_list<int> ids) {
    list.insert(list.end(), ids);
    return *this;
  }

  std::unique_ptr<GameParams> mSample;
  std::vector<int> mInts, mFloats, mDoubles, mBooleans, mStrings, mPoints, mFPoints, mRects, mFRects;
  std::vector<ArrayEntry> mArrays;
  std::vector<ResourceEntry> mResources;
  double mLeaveChance = -1;  // < 0: as likely as each bad value
};

struct ChaosRunOptions {
  int runs = 20;
  int updates = 1000;
  std::uint32_t firstSeed = 1;
  // Clicks: press and release at one point. Drags: press, a few moves, and
  // the release elsewhere. Both: either, at random.
  enum class Input { Clicks, Drags, Both } input = Input::Clicks;
  // The chance, per update, that a click or drag starts.
  double inputChance = 0.05;
  // Makes the run's application (the installation ready), not yet started.
  std::function<std::unique_ptr<GameApp>()> make;
  // Starts it and brings it to the screen under test; false when it did not
  // start (counted, not failed: bad input may stop the start with an error).
  std::function<bool(GameApp&)> begin;
  // Shared mode, when enter is given: make and begin run once (begin then
  // brings the game as far as the screen under test can be entered, the
  // loading done), and each run gets a clean table (the parameter file read
  // again, every resource variable put back), the seed's draw, enter(app),
  // which puts the screen under test up afresh (false: not started), the
  // updates, and leave(app), which takes it down again. Far faster than a
  // start per run; a run the game ended, or that hung, starts it again.
  std::function<bool(GameApp&)> enter;
  std::function<void(GameApp&)> leave;
  // Called after every update of the run (checks of the screen's own).
  std::function<void(GameApp&)> eachUpdate;
  // The wall-clock time one run may take before it counts as hung.
  double secondsPerRun = 120;
};

struct ChaosReport {
  std::vector<std::uint32_t> failedSeeds;  // a test failure or a hang inside the run
  int runs = 0;
  int notStarted = 0;
  int endedEarly = 0;
  std::string log;  // one line per failed run: its seed, what went wrong, what was drawn
  std::string Text() const;
};

// Runs options.runs seeds from options.firstSeed (or ALEMBRA_CHAOS_SEED
// alone): for each, the draw laid over the game's parameter table, the
// application made and begun, options.updates updates pumped with random
// input posted to its window as a player's, and the application shut down.
// Under the sanitizers a run may take five times as long before it counts as
// hung, and outside the full runs it is a quarter as many updates.
ChaosReport RunParamChaos(const ParamChaos& chaos, const ChaosRunOptions& options);

// How many of a test's `full` seeded runs to make: all of them with
// ALEMBRA_CHAOS_FULL=1 in the environment (tools/run-chaos.sh), else a
// quarter (rounded up, at least one), so the everyday suite stays quick. The
// everyday runs are the first seeds of the full set.
int ChaosRuns(int full);
// Whether block `block` of a series split into blocks runs: every block in
// the everyday suite; under the sanitizers, which slow each run several
// times over, only block 0 outside the full runs, so that stage stays within
// its time.
bool ChaosBlockRuns(int block);
// Whether the full bad-input runs are asked for (ALEMBRA_CHAOS_FULL=1).
bool ChaosFull();

}  // namespace alembra::test
