/*
 * Keeps a list of paths in memory, newest first and without duplicates, and moves it to and from
 * numbered entries of a settings section. Both directions build entry names with entryName, so the
 * same format must be passed to read and write.
 */
#include "RecentFileList.h"

#include <algorithm>

namespace {
// "File%d" with the number in place of "%d"; done by hand so the entry name
// is never used as a printf format.
std::string entryName(const std::string& format, int number) {
    std::string out = format;
    const auto at = out.find("%d");
    if (at == std::string::npos) return out + std::to_string(number);
    return out.replace(at, 2, std::to_string(number));
}
}  // namespace

void RecentFileList::add(const std::string& path) {
    if (path.empty() || size_ <= 0) return;
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
    files_.insert(files_.begin(), path);
    if (files_.size() > static_cast<std::size_t>(size_)) files_.resize(static_cast<std::size_t>(size_));
}

void RecentFileList::read(const SettingsStore& store, const std::string& section, const std::string& entryFormat) {
    files_.clear();
    for (int i = 1; i <= size_; ++i) {
        const auto value = store.get(section, entryName(entryFormat, i));
        if (!value || value->empty()) continue;
        // A repeated path keeps its first, newer place. With a size of 3 and File2 empty, File1
        // and File3 become the first two files.
        if (std::find(files_.begin(), files_.end(), *value) == files_.end()) files_.push_back(*value);
    }
}

void RecentFileList::write(SettingsStore& store, const std::string& section, const std::string& entryFormat) const {
    store.clearSection(section);
    int number = 1;
    // The number advances only for entries that are written, so the names run from 1 without gaps.
    for (const std::string& file : files_)
        if (!file.empty()) store.set(section, entryName(entryFormat, number++), file);
}
