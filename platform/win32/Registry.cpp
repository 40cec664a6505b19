#include "platform/win32/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/FileReplacement.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ReadOnlyFile.h"
#include "platform/win32/RuntimeFolder.h"

namespace {

struct Value {
  std::string name;  // as first written
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
using Values = std::map<std::string, Value>;  // keyed by the folded name

struct KeyObject {
  std::string root;
  std::string path;  // sub-keys joined with '\', no leading or trailing one
  REGSAM access = 0;
};

constexpr char kMagic[4] = {'V', 'R', 'E', 'G'};
constexpr DWORD kVersion = 1;
constexpr size_t kMaxNameLength = 16383;
constexpr size_t kMaxFileName = 240;

std::mutex gLock;
std::set<KeyObject*> gKeys;
win32::RegistryWriteHook gWriteHook = nullptr;

std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "a\\b\" -> "a\b"; slashes are ordinary characters in key names.
std::string NormalPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

const char* RootName(HKEY key) {
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  return nullptr;
}

std::string StoreFolder(const std::string& root) {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    base = std::string(home) + "/.config";
  }
  return base + "/vireo/registry/" + root;
}

std::string FileOf(const std::string& root, const std::string& path) {
  const std::string folder = StoreFolder(root);
  const std::string name = win32::EscapeFileName(Fold(path));
  if (folder.empty() || name.size() > kMaxFileName) return "";
  return folder + "/" + (name.empty() ? std::string("%root") : name) + ".reg";
}

bool MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

DWORD Checksum(const std::vector<BYTE>& bytes, size_t length) {
  DWORD h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

void PutU32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

bool GetU32(const std::vector<BYTE>& in, size_t* pos, size_t end, DWORD* v) {
  if (end - *pos < 4) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<DWORD>(in[*pos + i]) << (8 * i);
  *pos += 4;
  return true;
}

std::vector<BYTE> Encode(const Values& values) {
  std::vector<BYTE> out(kMagic, kMagic + 4);
  PutU32(out, kVersion);
  PutU32(out, static_cast<DWORD>(values.size()));
  for (const auto& [key, v] : values) {
    PutU32(out, static_cast<DWORD>(v.name.size()));
    out.insert(out.end(), v.name.begin(), v.name.end());
    PutU32(out, v.type);
    PutU32(out, static_cast<DWORD>(v.data.size()));
    out.insert(out.end(), v.data.begin(), v.data.end());
  }
  PutU32(out, Checksum(out, out.size()));
  return out;
}

// False for anything that is not a whole, intact store file.
bool Decode(const std::vector<BYTE>& in, Values* values) {
  values->clear();
  if (in.size() < 16 || std::memcmp(in.data(), kMagic, 4) != 0) return false;
  const size_t end = in.size() - 4;
  size_t pos = end;
  DWORD sum = 0, version = 0, count = 0;
  if (!GetU32(in, &pos, in.size(), &sum) || sum != Checksum(in, end)) return false;
  pos = 4;
  if (!GetU32(in, &pos, end, &version) || version != kVersion || !GetU32(in, &pos, end, &count)) return false;
  for (DWORD i = 0; i < count; ++i) {
    DWORD nameLength = 0, type = 0, dataLength = 0;
    if (!GetU32(in, &pos, end, &nameLength) || nameLength > kMaxNameLength || end - pos < nameLength) return false;
    Value v;
    v.name.assign(reinterpret_cast<const char*>(in.data() + pos), nameLength);
    pos += nameLength;
    if (!GetU32(in, &pos, end, &type) || !GetU32(in, &pos, end, &dataLength) || end - pos < dataLength) return false;
    v.type = type;
    v.data.assign(in.begin() + static_cast<std::ptrdiff_t>(pos),
                  in.begin() + static_cast<std::ptrdiff_t>(pos + dataLength));
    pos += dataLength;
    (*values)[Fold(v.name)] = std::move(v);
  }
  if (pos != end) {
    values->clear();
    return false;
  }
  return true;
}

// Missing: no store file (a key without values). Damaged: bytes that are not
// an intact store (read as no values, kept aside before the next write).
// Unreadable: anything else (no permission, not a regular file, a link that
// leaves the store, beyond the size cap): an error, and never replaced.
enum class Load { Missing, Ok, Damaged, Unreadable };

// Far above any store of settings; what a FIFO or a device would feed
// without end never gets this far, as only regular files are opened.
constexpr size_t kMaxStoreSize = 16u << 20;

// The file to open for a store file name: itself, or what a link inside
// the store's folder leads to; "" for a link leading anywhere else.
std::string InsideStore(const std::string& file) {
  char resolved[PATH_MAX];
  if (realpath(file.c_str(), resolved) == nullptr) return errno == ENOENT ? file : "";
  char folder[PATH_MAX];
  const std::string parent = file.substr(0, file.rfind('/'));
  if (realpath(parent.c_str(), folder) == nullptr) return "";
  const std::string inside = std::string(folder) + "/";
  return std::strncmp(resolved, inside.c_str(), inside.size()) == 0 ? std::string(resolved) : "";
}

Load ReadStore(const std::string& file, Values* values) {
  values->clear();
  if (file.empty()) return Load::Unreadable;
  const std::string target = InsideStore(file);
  if (target.empty()) return Load::Unreadable;
  std::vector<unsigned char> bytes;
  switch (win32::ReadRegularFile(target, kMaxStoreSize, bytes, false)) {
    case win32::FileOpenResult::Ok: break;
    case win32::FileOpenResult::Missing: return Load::Missing;
    default: return Load::Unreadable;
  }
  return Decode(bytes, values) ? Load::Ok : Load::Damaged;
}

bool WriteStore(const std::string& file, const Values& values) {
  const std::vector<BYTE> bytes = Encode(values);
  // A store that could not be read back is never written.
  if (bytes.size() > kMaxStoreSize) return false;
  win32::FileReplacement out(file, 0600);
  const size_t half = bytes.size() / 2;
  if (out.Write(bytes.data(), half) && gWriteHook != nullptr) gWriteHook();
  out.Write(bytes.data() + half, bytes.size() - half);
  return out.Commit();
}

// Keeps a damaged store file aside under the first free numbered name
// ("<name>.damaged", "<name>.damaged.1", ...), never over an earlier copy.
bool KeepDamaged(const std::string& file) {
  for (int n = 0; n < 1000; ++n) {
    const std::string copy = file + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
    if (link(file.c_str(), copy.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    // A file system without hard links: a rename to a name seen free (the
    // store's lock keeps other writers of this store away).
    struct stat st;
    if (lstat(copy.c_str(), &st) == 0) continue;
    return errno == ENOENT && rename(file.c_str(), copy.c_str()) == 0;
  }
  return false;
}

// Runs a change of one key's values under the store's lock file, so that two
// programs writing at once do not lose each other's values.
template <typename Change>
LSTATUS Modify(const KeyObject& key, Change change) {
  const std::string file = FileOf(key.root, key.path);
  if (file.empty()) return ERROR_ACCESS_DENIED;
  const std::string folder = StoreFolder(key.root);
  if (!MakeFolders(folder)) return ERROR_ACCESS_DENIED;
  int lock = open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (lock < 0) return ERROR_ACCESS_DENIED;
  flock(lock, LOCK_EX);
  win32::RemoveDeadWritersFiles(file);
  Values values;
  const Load load = ReadStore(file, &values);
  LSTATUS result = ERROR_SUCCESS;
  if (load == Load::Unreadable || (load == Load::Damaged && !KeepDamaged(file))) {
    // Writing now would replace values that could not be read with a store
    // of one value.
    result = ERROR_ACCESS_DENIED;
  } else if (load == Load::Missing && !key.path.empty()) {
    result = ERROR_FILE_NOT_FOUND;  // the key was deleted meanwhile
  } else {
    result = change(values);
    if (result == ERROR_SUCCESS && !WriteStore(file, values)) result = ERROR_ACCESS_DENIED;
  }
  close(lock);
  return result;
}

KeyObject* FindKey(HKEY key) {
  auto* k = reinterpret_cast<KeyObject*>(key);
  return gKeys.count(k) != 0 ? k : nullptr;
}

// The root and path a key handle plus a sub-key name stand for.
bool Resolve(HKEY key, LPCSTR subKey, std::string* root, std::string* path) {
  std::string base;
  if (const char* name = RootName(key)) {
    *root = name;
  } else if (KeyObject* k = FindKey(key)) {
    *root = k->root;
    base = k->path;
  } else {
    return false;
  }
  const std::string sub = NormalPath(subKey != nullptr ? subKey : "");
  *path = base.empty() ? sub : sub.empty() ? base : base + "\\" + sub;
  return true;
}

HKEY NewHandle(const std::string& root, const std::string& path, REGSAM access) {
  auto* k = new KeyObject{root, path, access};
  gKeys.insert(k);
  return reinterpret_cast<HKEY>(k);
}

LSTATUS OpenValues(HKEY key, REGSAM need, KeyObject* out) {
  if (const char* name = RootName(key)) {
    *out = KeyObject{name, "", KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  KeyObject* k = FindKey(key);
  if (k == nullptr) return ERROR_INVALID_HANDLE;
  if ((k->access & need) != need) return ERROR_ACCESS_DENIED;
  *out = *k;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(gLock);
  *result = nullptr;
  std::string root, path;
  if (!Resolve(key, subKey, &root, &path)) return ERROR_INVALID_HANDLE;
  if (!path.empty()) {
    const std::string file = FileOf(root, path);
    if (file.empty()) return ERROR_FILE_NOT_FOUND;
    // Only a key that is not there is "not found"; a store that cannot even
    // be looked at is an error of its own.
    if (access(file.c_str(), F_OK) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  }
  *result = NewHandle(root, path, sam);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM sam, LPSECURITY_ATTRIBUTES, PHKEY result,
                        DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(gLock);
  *result = nullptr;
  std::string root, path;
  if (!Resolve(key, subKey, &root, &path)) return ERROR_INVALID_HANDLE;
  const std::string folder = StoreFolder(root);
  if (folder.empty() || !MakeFolders(folder)) return ERROR_ACCESS_DENIED;
  // Each key on the way exists afterwards, as the parents of a new key do.
  bool created = false;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\') continue;
    const std::string file = FileOf(root, path.substr(0, i));
    if (file.empty()) return ERROR_INVALID_PARAMETER;
    if (access(file.c_str(), F_OK) == 0) continue;
    // Only a missing key is made; one that cannot be looked at is left alone.
    if (errno != ENOENT || !WriteStore(file, Values{})) return ERROR_ACCESS_DENIED;
    created = true;
  }
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(root, path, sam);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  std::lock_guard guard(gLock);
  KeyObject k;
  if (LSTATUS status = OpenValues(key, KEY_QUERY_VALUE, &k); status != ERROR_SUCCESS) return status;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  Values values;
  if (ReadStore(FileOf(k.root, k.path), &values) == Load::Unreadable) return ERROR_ACCESS_DENIED;
  auto it = values.find(Fold(valueName != nullptr ? valueName : ""));
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& v = it->second;
  if (type != nullptr) *type = v.type;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  const DWORD capacity = *dataSize;
  *dataSize = static_cast<DWORD>(v.data.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (capacity < v.data.size()) return ERROR_MORE_DATA;
  if (!v.data.empty()) std::memcpy(data, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  std::lock_guard guard(gLock);
  KeyObject k;
  if (LSTATUS status = OpenValues(key, KEY_SET_VALUE, &k); status != ERROR_SUCCESS) return status;
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  const std::string name = valueName != nullptr ? valueName : "";
  if (name.size() > kMaxNameLength) return ERROR_INVALID_PARAMETER;
  return Modify(k, [&](Values& values) {
    Value& v = values[Fold(name)];
    if (v.name.empty()) v.name = name;
    v.type = type;
    v.data.assign(data, data + dataSize);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
  std::lock_guard guard(gLock);
  KeyObject k;
  if (LSTATUS status = OpenValues(key, KEY_SET_VALUE, &k); status != ERROR_SUCCESS) return status;
  const std::string name = Fold(valueName != nullptr ? valueName : "");
  return Modify(
      k, [&](Values& values) -> LSTATUS { return values.erase(name) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard guard(gLock);
  if (RootName(key) != nullptr) return ERROR_SUCCESS;
  KeyObject* k = FindKey(key);
  if (k == nullptr) return ERROR_INVALID_HANDLE;
  gKeys.erase(k);
  delete k;
  return ERROR_SUCCESS;
}

namespace win32 {

void SetRegistryWriteHook(RegistryWriteHook hook) { gWriteHook = hook; }

bool ParseRegistryStore(const BYTE* data, size_t size, size_t* valueCount) {
  Values values;
  const bool ok = Decode(std::vector<BYTE>(data, data + size), &values);
  if (valueCount != nullptr) *valueCount = values.size();
  return ok;
}

std::string RegistryFileOf(const char* keyPath) {
  return FileOf("HKEY_CURRENT_USER", NormalPath(keyPath != nullptr ? keyPath : ""));
}

}  // namespace win32
