#pragma once
// The per-user settings file: an INI file of sections and named values,
// read at start and written back atomically. Every value that can be set
// reads back the same: bytes that are not UTF-8 text are written as \xHH. A
// line that cannot be read costs only that line; nothing here ever throws
// for bad input.
#include "Outcome.h"

#include <map>
#include <optional>
#include <string>

class SettingsStore {
public:
    // $XDG_CONFIG_HOME (or ~/.config) / <registryKey> / <appName>.ini
    static std::string pathFor(const std::string& registryKey, const std::string& appName);

    explicit SettingsStore(std::string path = {}) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    enum class FileState {
        Missing,     // there is no file: nothing read
        Read,        // every line was read
        Damaged,     // some lines, or all of a binary or huge file, could not be read; the rest was
        Unreadable,  // the file is there but could not be read at all (outcome() says why)
    };
    // Replaces the contents by what can be read of the file.
    FileState load();
    // What became of the last load, move or save: why the file could not be
    // read, moved or written.
    const Outcome& outcome() const { return outcome_; }
    // Renames the file (the one a link names, when it is a link) to the first
    // free name of <file>.bad, <file>.bad.2, ... so that a save does not
    // write over lines that could not be read, and puts the new name in
    // `aside`. The outcome is kept in outcome() too.
    Outcome moveAside(std::string& aside);
    // Writes everything to a temporary file beside the target and renames it
    // over (through a link); fails when it cannot be written (the old file
    // stays). The outcome is kept in outcome() too.
    Outcome save();
    // Removes the file, and its folder when that is left empty; fails only
    // when the file is there and cannot be removed.
    Outcome removeFileAndEmptyFolder() const;

    std::optional<std::string> get(const std::string& section, const std::string& name) const;
    int getInt(const std::string& section, const std::string& name, int fallback) const;
    void set(const std::string& section, const std::string& name, const std::string& value);
    void clearSection(const std::string& section);

    // Largest settings file that is read; a larger one reads as empty.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

private:
    std::string path_;
    Outcome outcome_ = Outcome::ok();
    std::map<std::string, std::map<std::string, std::string>> sections_;
};
