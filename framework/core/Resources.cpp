/*
 * Looks up registered resources by identifier in one map per kind, all held by a single table for
 * the whole process. The table is made on the first call of AfxResources.
 */
#include "Resources.h"

#include <memory>

namespace {
std::unique_ptr<ResourceTable> g_resources;
}

ResourceTable& AfxResources() {
    if (!g_resources) g_resources = std::make_unique<ResourceTable>();
    return *g_resources;
}

std::string ResourceTable::string(UINT id) const {
    auto it = strings_.find(id);
    return it == strings_.end() ? std::string() : it->second;
}

const std::vector<MenuItem>* ResourceTable::menu(UINT id) const {
    auto it = menus_.find(id);
    // The pointer leads into the map itself: registering the same identifier again changes what it
    // points at, while other identifiers leave it alone.
    return it == menus_.end() ? nullptr : &it->second;
}

const std::vector<Accelerator>* ResourceTable::accelerators(UINT id) const {
    auto it = accelerators_.find(id);
    return it == accelerators_.end() ? nullptr : &it->second;
}

const DialogTemplate* ResourceTable::dialog(UINT id) const {
    auto it = dialogs_.find(id);
    return it == dialogs_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceTable::icon(UINT id) const {
    auto it = icons_.find(id);
    return it == icons_.end() ? std::vector<std::string>() : it->second;
}
