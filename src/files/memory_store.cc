/*
 * Keeps files as byte strings in memory and serves them through the store and file interfaces. A
 * path is first resolved through the link map, and the name it ends at is looked up in the file
 * map, which leads to a shared node with the bytes, identity, version and lock state. Each open
 * call wraps that node in a new opening with its own position and lock, and file handles share the
 * opening. Because openings own the node jointly with the map, a file replaced by name lives on
 * for those who already have it open.
 */
#include "files/memory_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brixnel {

// A file: its bytes, identity and content version, and its locks.
struct MemoryStore::Node {
  uint64_t id = 0;
  int64_t version = 0;
  std::string bytes;
  const void* exclusive = nullptr;  // the opening that holds it, if any
  int shared = 0;                   // openings holding it shared
  bool held = false;                // held from outside (Hold)

  FileStamp Stamp() const {
    FileStamp stamp;
    stamp.device = 1;
    stamp.file = id;
    stamp.size = bytes.size();
    // The version stands in for a modification time, so a change made without raising it shows in
    // the stamp only if the size differs.
    stamp.modified = version;
    stamp.regular = true;
    return stamp;
  }
};

// One opening of a file, shared by its duplicates; its lock ends with it.
class MemoryStore::Opening {
 public:
  explicit Opening(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  ~Opening() { Unlock(); }
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

  Node& node() { return *node_; }
  uint64_t& position() { return position_; }

  bool TryLockExclusive() {
    if (node_->exclusive == this) return true;
    // The caller's own share does not count against it, so a sole shared holder can upgrade:
    // shared 1 with shared_ set gives 0 others. With shared 2 the result is 1, and the call fails
    // with the shared lock still held.
    const int others = node_->shared - (shared_ ? 1 : 0);
    if (node_->held || node_->exclusive != nullptr || others > 0) return false;
    Unlock();
    node_->exclusive = this;
    return true;
  }
  bool LockShared() {
    if (shared_) return true;
    if (node_->held ||
        (node_->exclusive != nullptr && node_->exclusive != this)) {
      return false;
    }
    // Drops this opening's exclusive lock if it has one, which turns it into a shared lock; a node
    // never has an exclusive opening and sharers at once.
    Unlock();
    ++node_->shared;
    shared_ = true;
    return true;
  }
  // Does nothing when no lock is held, so the destructor and both lock calls can run it
  // unconditionally. It leaves `held` alone, as that belongs to no opening.
  void Unlock() {
    if (node_->exclusive == this) node_->exclusive = nullptr;
    if (shared_) --node_->shared;
    shared_ = false;
  }

 private:
  std::shared_ptr<Node> node_;
  uint64_t position_ = 0;
  bool shared_ = false;
};

// A handle on an opening. Duplicates point to the same opening, so reading through one moves the
// position of the others, and the lock ends only when the last of them lets go.
class MemoryStore::File : public StoreFile {
 public:
  explicit File(std::shared_ptr<Opening> opening)
      : opening_(std::move(opening)) {}

  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    const std::string& bytes = opening_->node().bytes;
    uint64_t& at = opening_->position();
    // The file may have shrunk since the last call, so the position is clamped to its end:
    // position 10 in a 4-byte file gives start 4 and reads 0 bytes. Without this the subtraction
    // below would wrap around.
    const size_t start =
        static_cast<size_t>(std::min<uint64_t>(at, bytes.size()));
    const size_t n = std::min(capacity, bytes.size() - start);
    if (n != 0) std::memcpy(buffer, bytes.data() + start, n);
    at = start + n;
    return n;
  }
  size_t Write(const char* data, size_t size) override {
    std::string& bytes = opening_->node().bytes;
    uint64_t& at = opening_->position();
    const size_t start = static_cast<size_t>(at);
    // A position past the end, as after a truncation, leaves a gap that is filled with zero bytes.
    if (bytes.size() < start) bytes.resize(start);
    // Overwrites what overlaps and appends the rest: 5 bytes written at 4 in a 6-byte file replace
    // 2 bytes and leave 9.
    bytes.replace(start, std::min(size, bytes.size() - start), data, size);
    at = start + size;
    ++opening_->node().version;
    return size;
  }
  bool Truncate(uint64_t size) override {
    // Growing adds zero bytes. The position stays where it was, so a writer that cuts the file
    // does not start again at 0.
    opening_->node().bytes.resize(static_cast<size_t>(size));
    ++opening_->node().version;
    return true;
  }
  FileResult<FileStamp> Stamp() const override {
    return opening_->node().Stamp();
  }
  bool TryLockExclusive() override { return opening_->TryLockExclusive(); }
  bool LockShared(bool /*wait*/) override { return opening_->LockShared(); }
  void Unlock() override { opening_->Unlock(); }
  std::unique_ptr<StoreFile> Duplicate() const override {
    return std::make_unique<File>(opening_);
  }
  bool Close() override {
    // Gives up only this handle's share of the opening. No other method but the destructor may be
    // called afterwards, since they dereference the pointer.
    opening_.reset();
    return true;
  }

 private:
  std::shared_ptr<Opening> opening_;
};

// An output that becomes the file only when closed.
class MemoryStore::Replacement : public ByteSink {
 public:
  Replacement(MemoryStore* store, std::string name)
      : store_(store), name_(std::move(name)) {}

  size_t Write(const char* data, size_t size) override {
    bytes_.append(data, size);
    return size;
  }
  bool Close() override {
    // Installs a new node instead of changing the old one, so the file gets a new identity and
    // open readers keep the former bytes. The store is not owned and must still exist here.
    store_->Make(name_, std::move(bytes_));
    return true;
  }

 private:
  MemoryStore* store_;
  std::string name_;  // links followed
  std::string bytes_;
};

MemoryStore::MemoryStore() = default;
MemoryStore::~MemoryStore() = default;

// Links are looked up before files, so a link hides a file of the same name. Success says nothing
// about existence: the name returned may hold no file, which lets callers create one at the end of
// a dangling link.
FileResult<std::string> MemoryStore::Resolve(const std::string& path) const {
  std::string name = path;
  // As many links as a platform follows before it calls them a loop.
  for (int hops = 0; hops < 40; ++hops) {
    auto link = links_.find(name);
    if (link == links_.end()) return name;
    name = link->second;
  }
  return FileProblem::kLinkLoop;
}

// A link loop and a missing file both give null; callers that must tell them apart use Resolve()
// themselves.
std::shared_ptr<MemoryStore::Node> MemoryStore::Find(
    const std::string& path) const {
  const FileResult<std::string> resolved = Resolve(path);
  if (!resolved.ok()) return nullptr;
  const std::string& name = resolved.value();
  auto file = files_.find(name);
  return file == files_.end() ? nullptr : file->second;
}

std::shared_ptr<MemoryStore::Node> MemoryStore::Make(const std::string& name,
                                                     std::string bytes) {
  auto node = std::make_shared<Node>();
  // Identities start at 1 and are not reused, so a replaced file never matches the stamp of its
  // predecessor, even with equal size and version.
  node->id = ++made_;
  node->bytes = std::move(bytes);
  files_[name] = node;
  return node;
}

void MemoryStore::Put(const std::string& path, std::string bytes) {
  std::shared_ptr<Node> node = Find(path);
  if (node == nullptr) {
    Replace(path, std::move(bytes));
    return;
  }
  node->bytes = std::move(bytes);
  // The node is kept, so open files see the new bytes at once, and the raised version is what
  // tells them of the change.
  ++node->version;
}

void MemoryStore::Replace(const std::string& path, std::string bytes) {
  const FileResult<std::string> name = Resolve(path);
  if (name.ok()) Make(name.value(), std::move(bytes));
}

bool MemoryStore::Overwrite(const std::string& path, std::string bytes) {
  std::shared_ptr<Node> node = Find(path);
  if (node == nullptr) return false;
  // The version is left as it is, but the stamp takes its size from the bytes: "abc" changed to
  // "xyz" keeps an equal stamp, while "abcd" does not.
  node->bytes = std::move(bytes);
  return true;
}

void MemoryStore::Link(const std::string& name, const std::string& target) {
  links_[name] = target;
}

bool MemoryStore::Has(const std::string& path) const {
  return Find(path) != nullptr;
}

std::optional<std::string> MemoryStore::Bytes(const std::string& path) const {
  const std::string* bytes = View(path);
  if (bytes == nullptr) return std::nullopt;
  return *bytes;
}

const std::string* MemoryStore::View(const std::string& path) const {
  std::shared_ptr<Node> node = Find(path);
  // The pointer outlives the local reference because the file map still owns the node.
  return node == nullptr ? nullptr : &node->bytes;
}

std::vector<std::string> MemoryStore::Paths() const {
  std::vector<std::string> paths;
  for (const auto& file : files_) paths.push_back(file.first);
  return paths;
}

bool MemoryStore::Hold(const std::string& path) {
  std::shared_ptr<Node> node = Find(path);
  if (node == nullptr) return false;
  // Blocks later lock requests without taking away a lock already granted; nothing in this class
  // clears the flag again.
  node->held = true;
  return true;
}

bool MemoryStore::SharedLockHeld(const std::string& path) const {
  std::shared_ptr<Node> node = Find(path);
  return node != nullptr && node->shared > 0;
}

FileResult<std::unique_ptr<StoreFile>> MemoryStore::OpenForReading(
    const std::string& path, FileStamp* stamp) {
  const FileResult<std::string> resolved = Resolve(path);
  if (!resolved.ok()) return FileProblem::kLinkLoop;
  const std::string& name = resolved.value();
  auto file = files_.find(name);
  if (file == files_.end()) return FileProblem::kNotFound;
  *stamp = file->second->Stamp();
  // A fresh opening starts at position 0 with no lock, so two separate opens of one file compete
  // for its lock, unlike duplicates.
  return std::make_unique<File>(std::make_shared<Opening>(file->second));
}

std::unique_ptr<StoreFile> MemoryStore::OpenForWriting(const std::string& path,
                                                       FileStamp* stamp) {
  const FileResult<std::string> resolved = Resolve(path);
  if (!resolved.ok()) return nullptr;
  const std::string& name = resolved.value();
  auto file = files_.find(name);
  std::shared_ptr<Node> node =
      file == files_.end() ? Make(name, std::string()) : file->second;
  *stamp = node->Stamp();
  return std::make_unique<File>(std::make_shared<Opening>(node));
}

FileProblem MemoryStore::Lookup(const std::string& path, FileStamp* stamp) {
  const FileResult<std::string> resolved = Resolve(path);
  if (!resolved.ok()) return FileProblem::kLinkLoop;
  const std::string& name = resolved.value();
  auto file = files_.find(name);
  if (file == files_.end()) return FileProblem::kNotFound;
  if (stamp != nullptr) *stamp = file->second->Stamp();
  return FileProblem::kNone;
}

FileResult<FileStamp> MemoryStore::StampOfStandardOutput() {
  if (stdout_.empty()) return FileProblem::kNotFound;
  FileStamp stamp;
  const FileProblem problem = Lookup(stdout_, &stamp);
  if (problem != FileProblem::kNone) return problem;
  return stamp;
}

std::unique_ptr<HeldLock> MemoryStore::LockTableDirectory() {
  return std::make_unique<HeldLock>();
}

FileResult<std::unique_ptr<ByteSink>> MemoryStore::CreateReplacement(
    const std::string& path) {
  const FileResult<std::string> resolved = Resolve(path);
  if (!resolved.ok()) return FileProblem::kLinkLoop;
  const std::string& name = resolved.value();
  // The name is fixed now, so a link changed before Close() does not redirect the output.
  return std::make_unique<Replacement>(this, name);
}

FileResult<std::vector<std::string>> MemoryStore::ListDirectory(
    const std::string& directory) {
  std::vector<std::string> names;
  auto add = [&](const std::string& path) {
    // Directories exist only as name prefixes: for "a/", the path "a/x" yields "x", while "a/b/y"
    // leaves "b/y" and is dropped for its separator.
    if (path.compare(0, directory.size(), directory) != 0) return;
    std::string name = path.substr(directory.size());
    if (!name.empty() && name.find_first_of("/\\") == std::string::npos) {
      names.push_back(std::move(name));
    }
  };
  for (const auto& file : files_) add(file.first);
  for (const auto& link : links_) add(link.first);
  if (names.empty()) return FileProblem::kNotFound;
  return names;
}

}  // namespace brixnel
