/*
 * Puts bad values over the game's parameters by seed and runs the game on them under random mouse
 * input, noting the seeds whose runs failed. ParamChaos holds the sample table and the ids
 * registered for change, and its Draw turns one seed into overrides on the game's parameter hook.
 * RunParamChaos takes the seeds in turn: it draws, starts or enters the application, lets PumpRun
 * drive it with ChaosInput, and compares the test's failure count before and after. An application
 * is either made for each run or, when the options have an enter step, shared between runs, with
 * parameters and resource variables put back before each draw.
 */
#include "tests/game/support/ParamChaos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <type_traits>

#include "framework/base/FormatString.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace alembra::test {

namespace {

using Rng = std::mt19937;

// Two of these still add up within 32 bits (2000000000 is below 2147483647); a third overflows.
constexpr std::int32_t kHuge = 1000000000;
const std::int32_t kIntValues[] = {0, -1, kHuge};
// NaN must stay last: the first three entries match the integer list, and only floating components
// draw an index of 3.
const double kRealValues[] = {0.0, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN()};

// A long text of letters and format directives: a parameter string that
// reaches a formatting call must be passed as an argument, never as the format.
std::wstring LongText() {
  std::wstring text;
  // 250 times 8 characters, 2000 in all.
  for (int i = 0; i < 250; ++i) text += L"Wq%s%n%d";
  return text;
}

// The range leaves out 1.0, so in a test of the form Uniform < chance a chance of 0 never holds
// and a chance of 1 does every time.
double Uniform(Rng& rng) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }

// One of bad choices (0 .. bad - 1), or -1 for the sample value.
int Pick(Rng& rng, int bad, double leaveChance) {
  // A negative leaveChance means no chance was given: keeping the sample is then one outcome among
  // bad + 1, so with bad = 3 it is kept one time in four. With a chance given, a kept value uses
  // one draw and a changed one two.
  if (leaveChance >= 0) {
    if (Uniform(rng) < leaveChance) return -1;
    return std::uniform_int_distribution<int>(0, bad - 1)(rng);
  }
  const int k = std::uniform_int_distribution<int>(0, bad)(rng);
  return k == bad ? -1 : k;
}

// The component kept, or one of the bad values (NaN for floating ones only).
template <typename T>
T Component(Rng& rng, T sample, double leaveChance, bool* changed) {
  constexpr bool real = std::is_floating_point_v<T>;
  const int k = Pick(rng, real ? 4 : 3, leaveChance);
  // The flag is left as it was, not cleared, so one flag passed through several components ends up
  // true if at least one was replaced. A bad value that equals the sample counts as replaced too.
  if (k < 0) return sample;
  *changed = true;
  if constexpr (real) {
    return static_cast<T>(kRealValues[k]);
  } else {
    return static_cast<T>(kIntValues[k]);
  }
}

// NaN is spelled out by hand because its printed form differs between C libraries, and the text
// should read the same everywhere.
std::string Num(double v) { return std::isnan(v) ? "nan" : Vireo::FormatString("%g", v); }

// A file that cannot be opened gives an empty vector and no error here.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Counts fatal and nonfatal failures of the running test so far; a caller compares two counts to
// learn whether something failed in between. Outside a test it is 0.
int FailureCount() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return 0;
  const ::testing::TestResult* result = info->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i)
    if (result->GetTestPartResult(i).failed()) ++failed;
  return failed;
}

// Random clicks and drags, posted to the window as a player's mouse would.
class ChaosInput {
 public:
  // The changed seed keeps the mouse from drawing the same random sequence as ParamChaos::Draw,
  // which starts from the seed itself. The options are kept by reference and must outlive this
  // object.
  ChaosInput(std::uint32_t seed, const ChaosRunOptions& options) : mRng(seed ^ 0x9e3779b9u), mOptions(options) {}

  // Lets go of a drag still held when the run ends.
  void Release(GameApp& app) {
    // The button goes up at the drag's target, even if the pointer had not got there yet.
    if (mDragLeft == 0) return;
    mDragLeft = 0;
    PostMessageA(app.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(mToX, mToY));
  }

  // One call per update: it either moves a held drag on by one step, using no random numbers, or
  // may begin a new click or drag.
  void Step(GameApp& app) {
    const int w = app.mWidth > 0 ? app.mWidth : 1024;
    const int h = app.mHeight > 0 ? app.mHeight : 768;
    if (mDragLeft > 0) {
      --mDragLeft;
      // With 4 steps, t runs 0.25, 0.5, 0.75, 1.0, so the last move lands exactly on the target.
      // mDragSteps is at least 3 whenever a drag is held, so the division is sound.
      const double t = 1.0 - static_cast<double>(mDragLeft) / mDragSteps;
      const int x = mFromX + static_cast<int>((mToX - mFromX) * t);
      const int y = mFromY + static_cast<int>((mToY - mFromY) * t);
      PostMessageA(app.mHWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
      if (mDragLeft == 0) PostMessageA(app.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
      return;
    }
    if (Uniform(mRng) >= mOptions.inputChance) return;
    const int x = std::uniform_int_distribution<int>(0, w - 1)(mRng);
    const int y = std::uniform_int_distribution<int>(0, h - 1)(mRng);
    PostMessageA(app.mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageA(app.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The coin is tossed only for Both; the other input kinds use no draw here.
    const bool drag = mOptions.input == ChaosRunOptions::Input::Drags ||
                      (mOptions.input == ChaosRunOptions::Input::Both && Uniform(mRng) < 0.5);
    if (!drag) {
      PostMessageA(app.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
      return;
    }
    mFromX = x;
    mFromY = y;
    mToX = std::uniform_int_distribution<int>(0, w - 1)(mRng);
    mToY = std::uniform_int_distribution<int>(0, h - 1)(mRng);
    // The press is already posted and its release is not: the calls that follow carry the drag and
    // let go at its end.
    mDragSteps = mDragLeft = std::uniform_int_distribution<int>(3, 40)(mRng);
  }

 private:
  Rng mRng;
  const ChaosRunOptions& mOptions;
  int mFromX = 0, mFromY = 0, mToX = 0, mToY = 0;
  // mDragLeft above 0 means the button is down.
  int mDragSteps = 0, mDragLeft = 0;
};

}  // namespace

ParamChaos::ParamChaos() : ParamChaos(ReadFile(std::string(VIREO_SAMPLE_DIR) + "/properties/META")) {}

// A table that fails to load marks the test as failed but does not stop it; the object is built
// all the same.
ParamChaos::ParamChaos(const std::vector<std::uint8_t>& parameterFile) : mSample(std::make_unique<GameParams>()) {
  std::string error;
  if (!mSample->LoadFromBytes(parameterFile.data(), parameterFile.size(), &error))
    ADD_FAILURE() << "the sample parameter table does not load: " << error;
}

ParamChaos::~ParamChaos() = default;

// Calls add to the list. The type matters only for an array the sample has no descriptor for.
ParamChaos& ParamChaos::Arrays(ParamType type, std::initializer_list<int> ids) {
  for (int id : ids) mArrays.push_back({type, id});
  return *this;
}

// This chance stands on its own; the leave chance of the other kinds does not touch it.
ParamChaos& ParamChaos::Resources(std::initializer_list<int> ids, double unboundChance) {
  for (int id : ids) mResources.push_back({id, unboundChance});
  return *this;
}

// The same seed gives the same overrides only while the registered ids and their order stay the
// same, since one more id shifts each later draw. The standard distributions may also give other
// values with another standard library.
std::string ParamChaos::Draw(std::uint32_t seed, ParamTestHook& hook) const {
  hook.Reset();
  Rng rng(seed);
  const GameParams& s = *mSample;
  const double leave = mLeaveChance;
  std::string text;
  auto note = [&](const std::string& what) { text += (text.empty() ? "" : " ") + what; };

  // Components are drawn one statement each: the order of draws is the seed's.
  for (int id : mInts) {
    bool changed = false;
    const std::int32_t v = Component<std::int32_t>(rng, s.GetInt(id), leave, &changed);
    if (!changed) continue;
    hook.SetInt(id, v);
    note(Vireo::FormatString("int %d=%d", id, v));
  }
  for (int id : mFloats) {
    bool changed = false;
    const float v = Component<float>(rng, s.GetFloat(id), leave, &changed);
    if (!changed) continue;
    hook.SetFloat(id, v);
    note(Vireo::FormatString("float %d=", id) + Num(v));
  }
  for (int id : mDoubles) {
    bool changed = false;
    const double v = Component<double>(rng, s.GetDouble(id), leave, &changed);
    if (!changed) continue;
    hook.SetDouble(id, v);
    note(Vireo::FormatString("double %d=", id) + Num(v));
  }
  for (int id : mBooleans) {
    const int k = Pick(rng, 2, leave);
    if (k < 0) continue;
    // The bad values of a boolean are simply both of its states, so the one drawn may equal the
    // sample; it is set and noted anyway.
    const std::uint8_t stored = k == 0 ? 0 : 255;
    hook.SetBoolean(id, stored);
    note(Vireo::FormatString("boolean %d=%d", id, stored));
  }
  for (int id : mStrings) {
    const int k = Pick(rng, 3, leave);
    if (k < 0) continue;
    // The long text is noted only as "long", which keeps the log line readable.
    hook.SetString(id, k == 0 ? std::wstring() : k == 1 ? std::wstring(L"-1") : LongText());
    note(Vireo::FormatString("string %d=%s", id, k == 0 ? "empty" : k == 1 ? "-1" : "long"));
  }
  for (int id : mPoints) {
    bool changed = false;
    Vireo::Point v = s.GetPoint(id);
    v.x = Component(rng, v.x, leave, &changed);
    v.y = Component(rng, v.y, leave, &changed);
    // If only x was replaced, the override still carries the sample's y.
    if (!changed) continue;
    hook.SetPoint(id, v);
    note(Vireo::FormatString("point %d=(%d,%d)", id, v.x, v.y));
  }
  for (int id : mFPoints) {
    bool changed = false;
    Vireo::FPoint v = s.GetFPoint(id);
    v.x = Component(rng, v.x, leave, &changed);
    v.y = Component(rng, v.y, leave, &changed);
    if (!changed) continue;
    hook.SetFPoint(id, v);
    note(Vireo::FormatString("fpoint %d=(", id) + Num(v.x) + "," + Num(v.y) + ")");
  }
  for (int id : mRects) {
    bool changed = false;
    Vireo::Rect v = s.GetRect(id);
    // A braced list is walked in order, so the draws go x, y, width, height.
    for (int* c : {&v.x, &v.y, &v.width, &v.height}) *c = Component(rng, *c, leave, &changed);
    if (!changed) continue;
    hook.SetRect(id, v);
    note(Vireo::FormatString("rect %d=(%d,%d,%d,%d)", id, v.x, v.y, v.width, v.height));
  }
  for (int id : mFRects) {
    bool changed = false;
    Vireo::FRect v = s.GetFRect(id);
    for (double* c : {&v.x, &v.y, &v.width, &v.height}) *c = Component(rng, *c, leave, &changed);
    if (!changed) continue;
    hook.SetFRect(id, v);
    note(Vireo::FormatString("frect %d=(", id) + Num(v.x) + "," + Num(v.y) + "," + Num(v.width) + "," + Num(v.height) +
         ")");
  }
  for (const ArrayEntry& a : mArrays) {
    const int k = Pick(rng, 2, leave);
    if (k < 0) continue;
    const ParamArrayDesc* d = s.GetArrayDesc(a.id);
    // An array the sample does not describe is treated as an empty one of the registered type.
    ParamArrayDesc desc = d ? *d : ParamArrayDesc{a.type, 0, 0};
    // A cut needs a length from 1 to count - 1, so an array of 5 may be cut to 1 to 4. With a
    // count of 1 or less that range is empty, which the distribution does not allow, and the array
    // is emptied whichever choice was drawn.
    if (k == 0 || desc.count <= 1) {
      desc.count = 0;
    } else {
      desc.count = std::uniform_int_distribution<std::int32_t>(1, desc.count - 1)(rng);
    }
    hook.SetArrayDescriptor(a.id, desc);
    note(desc.count == 0 ? Vireo::FormatString("array %d emptied", a.id)
                         : Vireo::FormatString("array %d cut to %d", a.id, desc.count));
  }
  for (const ResourceEntry& r : mResources) {
    if (Uniform(rng) >= r.chance) continue;
    hook.UnbindResource(r.id);
    note(Vireo::FormatString("unbound %d", r.id));
  }
  return text.empty() ? "nothing changed" : text;
}

std::string ChaosReport::Text() const {
  std::string text =
      Vireo::FormatString("%d runs, %d not started, %d ended early by the game", runs, notStarted, endedEarly);
  if (!failedSeeds.empty()) {
    text += "; failed seeds:";
    for (std::uint32_t seed : failedSeeds) text += Vireo::FormatString(" %u", seed);
  }
  return text + "\n" + log;
}

namespace {

// Every resource variable's value, to put back between the runs of a shared
// application.
class ResourceSnapshot {
 public:
  // A sound's variable is an int and the others are pointers, so the kind decides how each is
  // read. Only the addresses are saved, not what they point to: a snapshot is good only as long as
  // the application whose resources it holds.
  void Take() {
    mValues.assign(RESOURCE_ID_MAX, Value{});
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
      void* ref = GetResourceRefById(id);
      if (GetResourceInfo(id)->kind == ResourceKind::Sound)
        mValues[id].sound = *static_cast<int*>(ref);
      else
        mValues[id].pointer = *static_cast<void**>(ref);
    }
  }
  void Restore() const {
    for (int id = 0; id < static_cast<int>(mValues.size()); ++id) {
      void* ref = GetResourceRefById(id);
      if (GetResourceInfo(id)->kind == ResourceKind::Sound)
        *static_cast<int*>(ref) = mValues[id].sound;
      else
        *static_cast<void**>(ref) = mValues[id].pointer;
    }
  }

 private:
  struct Value {
    void* pointer = nullptr;
    int sound = 0;
  };
  std::vector<Value> mValues;
};

// The runs are never paced on real time, whatever the application made
// asked for: time moves on only while the game waits.
void UseChaosClock(GameApp&) { win32::UseVirtualClock(true); }

// The loading thread must be done before the application it works for is destroyed. The queue is
// emptied last, so that messages posted to this run do not reach the next one. The caller's
// pointer is null afterwards.
void Stop(std::unique_ptr<GameApp>& app) {
  app->Shutdown();
  app->mRunning = false;
  app->WaitForLoadingThread();
  app.reset();
  win32::ResetMessageQueue();
}

// Pumps the updates of one run; the text of a hang, else empty.
std::string PumpRun(GameApp& app, std::uint32_t seed, const ChaosRunOptions& options, ChaosReport* report) {
  ChaosInput input(seed, options);
  const auto started = std::chrono::steady_clock::now();
  // Counted from the present update, as a shared application's count goes on from run to run:
  // entered at 500 with 300 updates asked, it stops at 800.
  const int until = app.mUpdateCount + options.updates;
  int last = app.mUpdateCount;
  long idleSteps = 0;
  while (app.mUpdateCount < until) {
    // The game closing itself is counted but is no failure, and the empty text says there was no
    // hang.
    if (app.mShutdown || !app.PumpStep(nullptr)) {
      ++report->endedEarly;
      return "";
    }
    // Input and the test's own check come once per step that moved the count, not on steps that
    // only handled messages or waited.
    if (app.mUpdateCount != last) {
      last = app.mUpdateCount;
      idleSteps = 0;
      input.Step(app);
      if (options.eachUpdate) options.eachUpdate(app);
      continue;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The idle count starts again with each update, while the seconds run from the start of the
    // whole run.
    if (++idleSteps > 2000000 || seconds > options.secondsPerRun) {
      const std::string hang = Vireo::FormatString("hung at update %d", app.mUpdateCount);
      ADD_FAILURE() << hang;
      return hang;
    }
  }
  input.Release(app);
  return "";
}

}  // namespace

bool ChaosFull() {
  const char* all = std::getenv("ALEMBRA_CHAOS_FULL");
  return all != nullptr && std::string(all) == "1";
}

int ChaosRuns(int full) {
  if (ChaosFull()) return full;
  // A quarter, rounded up: 10 becomes 3 and 5 becomes 2; 4 or fewer become 1.
  return full > 4 ? (full + 3) / 4 : 1;
}

bool ChaosBlockRuns(int block) {
#ifdef VIREO_SANITIZED
  return block == 0 || ChaosFull();
#else
  (void)block;
  return true;
#endif
}

ChaosReport RunParamChaos(const ParamChaos& chaos, const ChaosRunOptions& asked) {
  ChaosRunOptions options = asked;
#ifdef VIREO_SANITIZED
  // The sanitizers slow a frame several times over: a run counts as hung only
  // well past that, and the everyday suite's runs are a quarter as long (the
  // full runs keep their length).
  options.secondsPerRun *= 5;
  // The floor of 100 wins over the quarter: 300 updates become 100, not 75.
  if (!ChaosFull()) options.updates = std::max(100, options.updates / 4);
#endif
  ChaosReport report;
  std::vector<std::uint32_t> seeds;
  // A seed given in the environment replaces the whole list, to repeat one run by the number in
  // its log line.
  if (const char* one = std::getenv("ALEMBRA_CHAOS_SEED"); one && *one) {
    seeds.push_back(static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10)));
  } else {
    for (int i = 0; i < options.runs; ++i) seeds.push_back(options.firstSeed + static_cast<std::uint32_t>(i));
  }
  ParamTestHook& hook = GetParams().GetTestHook();
  // Having an enter step is what makes the runs share one application: begin then runs once per
  // application and enter once per run.
  const bool shared = static_cast<bool>(options.enter);
  std::unique_ptr<GameApp> app;
  ResourceSnapshot resources;
  if (shared) {
    hook.Reset();
    app = options.make();
    UseChaosClock(*app);
    if (!options.begin(*app)) {
      ADD_FAILURE() << "the shared application did not start";
      Stop(app);
      return report;
    }
    // Taken after begin, so that it holds the resources bound by the start.
    resources.Take();
  }
  for (std::size_t n = 0; n < seeds.size(); ++n) {
    const std::uint32_t seed = seeds[n];
    if (shared) {
      // A clean table and every resource back before the draw.
      hook.Reset();
      GetParams().Load();
      resources.Restore();
    }
    // The draw comes before an unshared application is made, so its whole start runs on the drawn
    // values; a shared one meets them from enter on.
    const std::string drawn = chaos.Draw(seed, hook);
    std::fprintf(stderr, "ParamChaos seed %u: %s\n", seed, drawn.c_str());
    // Written out before the run, so that a crash still leaves its seed on show.
    std::fflush(stderr);
    SCOPED_TRACE("ParamChaos seed " + std::to_string(seed) + ": " + drawn);
    const int failuresBefore = FailureCount();
    std::string trouble;
    ++report.runs;
    if (!shared) {
      app = options.make();
      UseChaosClock(*app);
    }
    const bool started = shared ? options.enter(*app) : options.begin(*app);
    if (!started) {
      ++report.notStarted;
    } else {
      trouble = PumpRun(*app, seed, options, &report);
    }
    // Also called when enter failed or the run hung, but not once the game has shut down.
    if (shared && options.leave && app && !app->mShutdown) options.leave(*app);
    if (!shared || app->mShutdown || !trouble.empty()) {
      // A shared application the game ended (or that hung) is made again.
      Stop(app);
      if (shared && n + 1 < seeds.size()) {
        hook.Reset();
        app = options.make();
        UseChaosClock(*app);
        if (!options.begin(*app)) {
          ADD_FAILURE() << "the shared application did not start again";
          Stop(app);
          break;
        }
        // The old snapshot points at resources of the application just destroyed.
        resources.Take();
      }
    }
    // Besides a hang, this catches failed expectations in the test's own steps during the run.
    if (FailureCount() != failuresBefore) {
      report.failedSeeds.push_back(seed);
      report.log += Vireo::FormatString("seed %u: %s; drew %s\n", seed,
                                        trouble.empty() ? "test failure" : trouble.c_str(), drawn.c_str());
    }
  }
  hook.Reset();
  // Only a shared application that outlived its last run is still here. Its resources are put back
  // before it is stopped, so that it shuts down with its own values in place.
  if (app) {
    GetParams().Load();
    resources.Restore();
    Stop(app);
  }
  return report;
}

}  // namespace alembra::test
