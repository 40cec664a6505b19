/*
 * Resolves module and export names against one process-wide table, which RegisterModule must have
 * filled before LoadLibraryA can find anything. A handle is the address of the module's map entry;
 * FreeLibrary and GetProcAddress only compare it with the entries and never dereference it. The
 * load count decides whether a handle still yields exports. One mutex guards the table, while the
 * last error is kept per thread and stays as it was on success.
 */
#include "platform/win32/ModuleTable.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {

struct Module {
  std::string name;
  ModuleProcLookup lookup = nullptr;
  int loads = 0;
};

struct Table {
  std::mutex lock;
  std::map<std::string, Module> modules;  // keyed by the folded name
  std::set<std::string> hiddenModules;
  std::set<std::pair<std::string, std::string>> hiddenExports;
};

Table& GetTable() {
  static Table table;
  return table;
}

thread_local DWORD tLastError = 0;

// Builds the key that registering, loading and hiding share: the folder is cut, ASCII letters are
// lowered and a name without a dot gains the extension, so "C:\Sys\Foo" becomes "foo.dll". A null
// or empty name gives an empty key.
std::string FoldedModuleName(const char* name) {
  std::string s(name ? name : "");
  size_t sep = s.find_last_of("/\\");
  if (sep != std::string::npos) s.erase(0, sep + 1);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!s.empty() && s.find('.') == std::string::npos) s += ".dll";
  return s;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  std::string key = FoldedModuleName(lpLibFileName);
  auto it = t.modules.find(key);
  // A hidden module is refused only here; a handle obtained earlier keeps working.
  if (it == t.modules.end() || t.hiddenModules.count(key)) {
    tLastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  ++it->second.loads;
  return reinterpret_cast<HMODULE>(&it->second);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  for (auto& [key, m] : t.modules) {
    if (reinterpret_cast<HMODULE>(&m) == hLibModule && m.loads > 0) {
      --m.loads;
      return TRUE;
    }
  }
  return FALSE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  for (auto& [key, m] : t.modules) {
    if (reinterpret_cast<HMODULE>(&m) != hModule) continue;
    // The lookup runs with the table locked, so it must not call back into these functions: the
    // mutex is not recursive.
    void* proc =
        m.loads > 0 && lpProcName && !t.hiddenExports.count({key, lpProcName}) ? m.lookup(lpProcName) : nullptr;
    if (!proc) tLastError = ERROR_PROC_NOT_FOUND;
    return reinterpret_cast<FARPROC>(proc);
  }
  tLastError = ERROR_MOD_NOT_FOUND;
  return nullptr;
}

namespace win32 {

void RegisterModule(const char* moduleName, ModuleProcLookup lookup) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  // Registering again reuses the entry, so existing handles and the load count survive.
  Module& m = t.modules[FoldedModuleName(moduleName)];
  m.name = moduleName;
  m.lookup = lookup;
}

void HideModule(const char* moduleName, bool hidden) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  if (hidden)
    t.hiddenModules.insert(FoldedModuleName(moduleName));
  else
    t.hiddenModules.erase(FoldedModuleName(moduleName));
}

void HideExport(const char* moduleName, const char* exportName, bool hidden) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  // The export name is not folded, so it matches by exact case.
  std::pair<std::string, std::string> key{FoldedModuleName(moduleName), exportName};
  if (hidden)
    t.hiddenExports.insert(key);
  else
    t.hiddenExports.erase(key);
}

void ShowAllModules() {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  t.hiddenModules.clear();
  t.hiddenExports.clear();
}

DWORD ModuleLastError() { return tLastError; }

}  // namespace win32
