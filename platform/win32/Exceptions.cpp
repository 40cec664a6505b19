/*
 * Turns fatal POSIX signals into Win32 exception records for one process-wide filter, and can run
 * the program again with a block of data for the new process. SetUnhandledExceptionFilter stores
 * the filter and points the signals at OnFatalSignal, which builds the record and registers on the
 * alternate stack, calls the filter and then ends the process through EndBySignal. A thread needs
 * PrepareThreadForCrashes before its own stack overflow can be handled. RunSelfAndWait and
 * ReadSelfData are the two ends of one transfer: the parent writes a memory file, and the child
 * finds its descriptor number in an environment variable.
 */
#include "platform/win32/Exceptions.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Installing and removing the handlers both walk this list, and ExceptionCodeForSignal has a case
// for each entry; a new signal needs one there too.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Mapping, registration and unmapping must all use this same size.
constexpr std::size_t kAltStackSize = 1 << 20;
// A fault this close to the stack pointer is the stack running out.
constexpr std::uintptr_t kStackOverflowReach = 64 * 1024;

// Atomic because a fault on any thread may read it while another thread swaps the filter.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gFilter{nullptr};
// 0 while no crash is being handled. It is never set back, since the process ends once the filter
// has returned.
std::atomic<pid_t> gHandlingThread{0};
std::atomic<UINT> gErrorMode{0};
bool gInstalled = false;

// Owned by its thread and released at thread exit. The stack is disabled before it is unmapped;
// otherwise a signal in between would run on memory that is gone.
struct AltStack {
  void* memory = nullptr;
  ~AltStack() {
    if (memory == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, kAltStackSize);
  }
};
thread_local AltStack tAltStack;

// Ends the process by the signal: the default action, delivered at once.
[[noreturn]] void EndBySignal(int sig) {
  // The order matters: a signal is blocked while its own handler runs, so it must be unblocked to
  // be delivered, and by then the default action has to be in place or the handler would be
  // entered again. The _exit is reached only if raise did not end the process; for SIGSEGV (11) it
  // would give 139.
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void FillContext(const ucontext_t* uc, CONTEXT* c) {
  const greg_t* r = uc->uc_mcontext.gregs;
  c->ContextFlags = 0x0010000B;  // control, integer and segments
  c->Rax = r[REG_RAX], c->Rbx = r[REG_RBX], c->Rcx = r[REG_RCX], c->Rdx = r[REG_RDX];
  c->Rsi = r[REG_RSI], c->Rdi = r[REG_RDI], c->Rbp = r[REG_RBP], c->Rsp = r[REG_RSP];
  c->R8 = r[REG_R8], c->R9 = r[REG_R9], c->R10 = r[REG_R10], c->R11 = r[REG_R11];
  c->R12 = r[REG_R12], c->R13 = r[REG_R13], c->R14 = r[REG_R14], c->R15 = r[REG_R15];
  c->Rip = r[REG_RIP];
  c->EFlags = static_cast<DWORD>(r[REG_EFL]);
  // cs, gs and fs share one word; the other selectors are the flat ones.
  const auto csgsfs = static_cast<std::uint64_t>(r[REG_CSGSFS]);
  // A shared word of 0x33 gives SegCs 0x33 and zero for SegGs and SegFs.
  c->SegCs = static_cast<WORD>(csgsfs & 0xFFFF);
  c->SegGs = static_cast<WORD>((csgsfs >> 16) & 0xFFFF);
  c->SegFs = static_cast<WORD>((csgsfs >> 32) & 0xFFFF);
  c->SegSs = 0x2B;
  c->SegDs = c->SegEs = 0;
}

void OnFatalSignal(int sig, siginfo_t* info, void* ucontext) {
  const pid_t self = gettid();
  pid_t idle = 0;
  // Loaded once, so the pointer tested is the pointer called even if another thread clears the
  // filter meanwhile.
  LPTOP_LEVEL_EXCEPTION_FILTER filter = gFilter.load();
  // A fault inside the filter, or a second thread faulting meanwhile.
  if (filter == nullptr || !gHandlingThread.compare_exchange_strong(idle, self)) EndBySignal(sig);

  CONTEXT context{};
  FillContext(static_cast<const ucontext_t*>(ucontext), &context);
  EXCEPTION_RECORD record{};
  // A positive si_code means the kernel raised the signal for a fault. For one sent by kill or
  // raise, the storage of si_addr holds sender data, so no address is reported.
  const bool fault = info->si_code > 0 && sig != SIGABRT;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  record.ExceptionCode =
      win32::ExceptionCodeForSignal(sig, info->si_code, fault ? address : 0, static_cast<std::uintptr_t>(context.Rsp));
  // The faulting instruction (a sent signal: where the thread stood).
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
  if (sig == SIGSEGV || sig == SIGBUS) {
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = 1;  // a write or a read cannot be told apart here
    record.ExceptionInformation[1] = fault ? address : 0;
  }
  EXCEPTION_POINTERS pointers{&record, &context};
  // The filter's return value is ignored: whatever it answers, execution does not resume.
  filter(&pointers);
  EndBySignal(sig);
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  // The filter is in place before the handlers are, so a signal arriving in between never meets an
  // installed handler without its filter. Replacing one non-null filter by another only swaps the
  // pointer.
  LPTOP_LEVEL_EXCEPTION_FILTER previous = gFilter.exchange(filter);
  if (filter != nullptr && !gInstalled) {
    gInstalled = true;
    win32::PrepareThreadForCrashes();
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK moves the handler to the alternate stack; after a stack overflow the normal one
    // has no room for its frame.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Other fatal signals stay deliverable inside the handler. One raised by the filter enters
    // OnFatalSignal again, fails the exchange there and ends the process.
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
  } else if (filter == nullptr && gInstalled) {
    gInstalled = false;
    // Restores the default actions, not handlers that were set before the filter.
    for (int sig : kFatalSignals) signal(sig, SIG_DFL);
  }
  return previous;
}

UINT SetErrorMode(UINT mode) { return gErrorMode.exchange(mode); }

namespace win32 {

void PrepareThreadForCrashes() {
  // Makes repeated calls harmless and keeps the first mapping from leaking.
  if (tAltStack.memory != nullptr) return;
  void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failure is silent: the thread runs on without an alternate stack, and a later call tries
  // again.
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, kAltStackSize);
    return;
  }
  // Stored only after registration succeeded, so the destructor never disables a stack that was
  // not set here.
  tAltStack.memory = memory;
}

DWORD ExceptionCodeForSignal(int signal, int code, std::uintptr_t faultAddress, std::uintptr_t stackPointer) {
  switch (signal) {
    case SIGSEGV: {
      // The distance is taken in both directions, as the failing access can lie on either side of
      // the stack pointer. With the pointer at 0x7FFC00010000, a fault at 0x7FFC0000FFF8 is 8
      // bytes away and counts as overflow; one at 0x10 is far off and is an access violation.
      // Address 0 is always an access violation, which also covers sent signals.
      const std::uintptr_t distance =
          faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
      return faultAddress != 0 && distance < kStackOverflowReach ? EXCEPTION_STACK_OVERFLOW
                                                                 : EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS: return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_FLT_STACK_CHECK;
        // Also the answer for a SIGFPE that was sent and carries no arithmetic code.
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGABRT: return STATUS_FATAL_APP_EXIT;
    default: return EXCEPTION_ACCESS_VIOLATION;
  }
}

int RunSelfAndWait(const char* name, const void* data, std::size_t size) {
  char self[4096];
  // readlink adds no terminator, hence the byte held back for it. The path serves only as the
  // child's argv[0].
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  // Inherited by the child (no close-on-exec); it reads from offset 0.
  const int memory = memfd_create("crashreport", 0);
  if (memory < 0) return -1;
  const auto* bytes = static_cast<const char*>(data);
  // write may take only part of the data, so the loop continues from what is done; an interrupted
  // call is simply repeated.
  for (std::size_t done = 0; done < size;) {
    const ssize_t w = write(memory, bytes + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      close(memory);
      return -1;
    }
    done += static_cast<std::size_t>(w);
  }
  const std::string prefix = std::string(name) + "=";
  std::vector<std::string> env;
  // Drops an older value of the variable so that the child sees only the new one. The "=" in the
  // prefix keeps longer names: for "A", the entry "AB=1" stays.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
  env.push_back(prefix + std::to_string(memory));
  std::vector<char*> envp;
  // Pointers are collected only once env is complete, because a growing vector moves its strings
  // and would leave earlier pointers dangling.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {self, nullptr};
  // The child must not inherit the handling thread's blocked signal.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  // Started through the link, not the name it reads: a program file replaced
  // or removed while the program runs (an update, a rebuild) still starts as
  // the very file that is running, where its name would fail or start another.
  const int started = posix_spawn(&child, "/proc/self/exe", nullptr, &attr, argv, envp.data());
  posix_spawnattr_destroy(&attr);
  // The child holds its own copy of the descriptor by now, so the parent can drop its one whether
  // or not the start succeeded.
  close(memory);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal also gives -1, so the caller cannot tell it from one that did not
  // start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadSelfData(const char* value, std::string* out) {
  char* end = nullptr;
  const long fd = std::strtol(value, &end, 10);
  // The whole value must be a number. Descriptors 0 to 2 are refused as the standard streams, and
  // the upper bound keeps the cast to int in range.
  if (end == value || *end != 0 || fd < 3 || fd > 1 << 20) return false;
  struct stat info {};
  // A memory file reports itself as a regular file; a pipe, socket or terminal under that number
  // is refused before out is touched.
  if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  out->clear();
  char chunk[65536];
  for (off_t at = 0;;) {
    // The inherited descriptor shares its offset with the parent's, which stands at the end after
    // writing. pread with its own position starts at 0 regardless.
    const ssize_t r = pread(static_cast<int>(fd), chunk, sizeof chunk, at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) break;
    out->append(chunk, static_cast<std::size_t>(r));
    at += r;
  }
  close(static_cast<int>(fd));
  return true;
}

}  // namespace win32
