#pragma once
// The per-user settings file: an INI file of sections and named values,
// read at start and written back atomically. A file that is corrupt, binary,
// huge or unreadable reads as empty; nothing here ever throws for bad input.
#include <map>
#include <optional>
#include <string>

class SettingsStore {
public:
    // $XDG_CONFIG_HOME (or ~/.config) / <registryKey> / <appName>.ini
    static std::string pathFor(const std::string& registryKey, const std::string& appName);

    explicit SettingsStore(std::string path = {}) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Replaces the contents by the file's; false (and empty) when it could
    // not be read or was not a settings file.
    bool load();
    // Writes everything to a temporary file beside the target and renames it
    // over; false when the folder cannot be written (the old file stays).
    bool save() const;
    // Removes the file, and its folder when that is left empty.
    bool removeFileAndEmptyFolder() const;

    std::optional<std::string> get(const std::string& section, const std::string& name) const;
    int getInt(const std::string& section, const std::string& name, int fallback) const;
    void set(const std::string& section, const std::string& name, const std::string& value);
    void clearSection(const std::string& section);

    // Largest settings file that is read; a larger one reads as empty.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

private:
    std::string path_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};
