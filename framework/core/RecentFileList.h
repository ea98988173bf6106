#pragma once
// The most recently opened or saved files, newest first, at most `size`.
#include "SettingsStore.h"

#include <string>
#include <vector>

class RecentFileList {
public:
    explicit RecentFileList(int size) : size_(size) {}
    // Moves `path` to the front (adding it when new).
    void add(const std::string& path);
    const std::vector<std::string>& files() const { return files_; }
    // Reads "File1".."FileN" of the section, skipping empty entries.
    void read(const SettingsStore& store, const std::string& section, const std::string& entryFormat);
    // Clears the section and writes the non-empty entries again.
    void write(SettingsStore& store, const std::string& section, const std::string& entryFormat) const;

private:
    int size_;
    std::vector<std::string> files_;
};
