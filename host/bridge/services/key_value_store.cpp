/*
 * Keeps JSON records in memory, each tied to one file under a data folder, and hands them out by
 * small integer ids. A KeyValueStore reads its file at construction and again only on reload().
 * Every read and write in between works on the in-memory map under one mutex, and nothing reaches
 * disk until save() writes the whole map. StoreRegistry opens each file name once and returns the
 * same shared store for later loads of that name, so every holder of an id sees the same entries.
 */
#include "bridge/services/key_value_store.hpp"

#include <stdexcept>

#include "bridge/services/file_io.hpp"
#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;
using nlohmann::json;

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)), entries_(readFile()) {}

std::map<std::string, json> KeyValueStore::readFile() const {
  std::error_code error;
  // A missing file starts the store empty instead of throwing. So does a file whose existence
  // cannot be checked, because the error_code overload reports false rather than throwing.
  if (!fs::exists(file_, error)) return {};
  const auto bytes = readWholeFile(file_);
  // With exceptions turned off, bad JSON parses to a discarded value, which is not an object.
  // Malformed text and a valid non-object such as an array therefore both end at the runtime_error
  // below.
  const json record = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!record.is_object()) throw std::runtime_error("The store file is not a JSON record: " + file_.string());
  return record.get<std::map<std::string, json>>();
}

std::optional<json> KeyValueStore::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void KeyValueStore::set(const std::string& key, json value) {
  std::lock_guard lock(mutex_);
  entries_[key] = std::move(value);
}

bool KeyValueStore::has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(key);
}

bool KeyValueStore::erase(const std::string& key) {
  std::lock_guard lock(mutex_);
  return entries_.erase(key) > 0;
}

void KeyValueStore::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::vector<std::string> KeyValueStore::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  for (const auto& entry : entries_) result.push_back(entry.first);
  return result;
}

std::vector<json> KeyValueStore::values() const {
  std::lock_guard lock(mutex_);
  std::vector<json> result;
  for (const auto& entry : entries_) result.push_back(entry.second);
  return result;
}

std::vector<std::pair<std::string, json>> KeyValueStore::entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::size_t KeyValueStore::length() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void KeyValueStore::reload() {
  // The file is read before the lock is taken, so other calls keep working during the read. If
  // reading throws, entries_ stays as it was.
  auto fresh = readFile();
  std::lock_guard lock(mutex_);
  entries_ = std::move(fresh);
}

void KeyValueStore::save() const {
  // Held during the write so that two saves cannot finish in the opposite order of their data.
  std::lock_guard lock(mutex_);
  // The map becomes a JSON object indented by two spaces, with keys in sorted order, so the same
  // entries always give the same text.
  const std::string text = json(entries_).dump(2);
  // Creates the data folder if needed, so a store whose folder does not exist yet can still save.
  fs::create_directories(file_.parent_path());
  writeFileAtomically(file_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

StoreRegistry::StoreRegistry(fs::path folder) : folder_(std::move(folder)) {}

int StoreRegistry::load(const std::string& fileName) {
  // Rejects empty, "." and "..", and any name containing a slash, backslash or NUL byte. The
  // explicit length 3 is needed because a plain "\0" literal would end at the NUL and leave it out
  // of the search set.
  const bool plainName = !fileName.empty() && fileName != "." && fileName != ".." &&
                         fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
  if (!plainName) throw forbidden("Store name must be a plain file name: " + fileName);

  std::lock_guard lock(mutex_);
  // A name already loaded returns its existing id without rereading the file.
  if (auto it = idsByName_.find(fileName); it != idsByName_.end()) return it->second;
  auto store = std::make_shared<KeyValueStore>(folder_ / fileName);
  // Ids start at 1 and follow the map's size. Nothing here removes from stores_, so size + 1 is
  // always the next unused id.
  const int rid = static_cast<int>(stores_.size()) + 1;
  stores_.emplace(rid, std::move(store));
  idsByName_.emplace(fileName, rid);
  return rid;
}

std::shared_ptr<KeyValueStore> StoreRegistry::get(int rid) const {
  std::lock_guard lock(mutex_);
  auto it = stores_.find(rid);
  if (it == stores_.end()) throw notFound("Unknown store: " + std::to_string(rid));
  return it->second;
}

}  // namespace vellora::bridge
