#pragma once

#include "engine/base/Log.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class DataDirLock;

// Typed key-value store for progress and preferences, kept in memory and written to one JSON file on save().
// A key holds one value of one type; a typed get on a key of another type returns the caller's default.
class Store {
public:
    // file: the store's JSON file (usually resolveDataDir(...) / storeFileName); log: where problems are reported.
    explicit Store(std::filesystem::path file, Log& log);

    // Replaces the values with the file's. A missing file gives an empty store (true); an unreadable or malformed
    // file is renamed to "<file>.corrupt-<YYYYmmdd-HHMMSS>", one line is logged, and the store starts empty (false).
    // A single value that cannot be read (of no known type, an int past 32 bits, a float past a float's range) is
    // dropped with one line each and the rest kept; the file is copied once under that name (false).
    bool load();

    // Writes every value atomically and durably (a temporary file of its own beside the store, fsync, rename,
    // fsync of the folder), creating the folder if needed. On failure logs one line and returns false; the values
    // stay in memory for a later try. With a lock (holdWith), the save follows it first: it writes only into the
    // folder this copy holds, and refuses when another copy now holds the folder at the store's path.
    bool save();

    // The hold on the store's folder that saves follow; null (the default) saves wherever the path leads.
    void holdWith(DataDirLock* lock) { lock_ = lock; }

    // True when the key holds a value of any type.
    bool hasKey(const std::string& key) const;
    // The key's int, or fallback when absent or of another type.
    int getInt(const std::string& key, int fallback = 0) const;
    // The key's float, or fallback when absent or of another type.
    float getFloat(const std::string& key, float fallback = 0.f) const;
    // The key's text, or fallback when absent or of another type.
    std::string getString(const std::string& key, const std::string& fallback = "") const;

    // Sets the key to an int, replacing any value of any type.
    void setInt(const std::string& key, int value);
    // Sets the key to a float, replacing any value; NaN and infinities cannot be stored and are refused with a
    // warning (JSON has no spelling for them).
    void setFloat(const std::string& key, float value);
    // Sets the key to a text, replacing any value of any type. The file holds UTF-8: bytes that are not valid
    // UTF-8 are saved as U+FFFD.
    void setString(const std::string& key, std::string value);

    // Removes the key; nothing happens if it is absent.
    void deleteKey(const std::string& key);
    // Removes every key.
    void deleteAll();

    // The key's value whatever its type, or nothing when absent.
    std::optional<std::variant<int, float, std::string>> value(const std::string& key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }

    // Every key, sorted.
    std::vector<std::string> keys() const {
        std::vector<std::string> all;
        for (const auto& [key, value] : values_) all.push_back(key);
        return all;
    }

    // The store's JSON file.
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;

    template <typename T>
    T get(const std::string& key, T fallback) const;
    void setAside(const std::string& reason);
    bool writeInto(int dirFd, const std::string& text);
    std::filesystem::path asideName() const;

    std::filesystem::path file_;
    Log& log_;
    DataDirLock* lock_ = nullptr;
    std::map<std::string, Value> values_;
};

} // namespace engine
