#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellora::bridge {

// One store: a record of key to JSON value kept in memory and written to its file on save().
// The file is created on the first save. Thread-safe.
class KeyValueStore {
 public:
  // Reads the file when it exists; throws std::runtime_error when it cannot be read or parsed.
  explicit KeyValueStore(std::filesystem::path file);

  std::optional<nlohmann::json> get(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  bool has(const std::string& key) const;
  bool erase(const std::string& key);  // true when the key was there
  void clear();
  std::vector<std::string> keys() const;
  std::vector<nlohmann::json> values() const;
  std::vector<std::pair<std::string, nlohmann::json>> entries() const;
  std::size_t length() const;

  // Replaces the memory copy with the file's contents (empty when there is no file yet).
  void reload();
  // Writes the whole store atomically: a failed save leaves the previous file as it was.
  void save() const;

 private:
  std::map<std::string, nlohmann::json> readFile() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, nlohmann::json> entries_;
};

// The stores opened by the interface, by resource id. Store names are plain file names inside
// the data folder; the same name always yields the same store.
class StoreRegistry {
 public:
  explicit StoreRegistry(std::filesystem::path folder);

  // Throws HttpError 403 for a name that is not a plain file name.
  int load(const std::string& fileName);
  // Throws HttpError 404 for an unknown id.
  std::shared_ptr<KeyValueStore> get(int rid) const;

 private:
  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::map<std::string, int> idsByName_;
  std::map<int, std::shared_ptr<KeyValueStore>> stores_;
};

}  // namespace vellora::bridge
