#pragma once
// The program's resources: strings, menus, accelerator tables, dialog
// templates and icons, registered by identifier at start-up.
#include "WinConstants.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct MenuItem {
    std::string text;             // '&' marks the mnemonic; empty for a separator
    UINT id = 0;                  // command identifier; 0 for separators and popups
    std::vector<MenuItem> items;  // non-empty for a popup
    bool separator() const { return text.empty() && items.empty(); }
};

struct Accelerator {
    UINT key = 0;        // virtual-key code
    BYTE modifiers = 0;  // FSHIFT | FCONTROL | FALT
    UINT command = 0;
    bool operator==(const Accelerator& o) const { return key == o.key && modifiers == o.modifiers; }
};

struct AcceleratorHash {
    std::size_t operator()(const Accelerator& a) const { return (a.key << 8) ^ a.modifiers; }
};

struct DialogControl {
    enum class Kind { Static, PushButton, DefPushButton };
    Kind kind = Kind::Static;
    int id = -1;
    CRect rect;  // x, y, x + width, y + height in dialog units
    std::string text;
    bool tabStop = false;
    bool group = false;
    bool noPrefix = false;
};

struct DialogTemplate {
    CRect rect;  // in dialog units
    DWORD style = 0;
    std::string fontName;
    int pointSize = 8;
    std::string caption;
    std::vector<DialogControl> controls;
};

struct VersionInfo {
    std::string fileVersion;  // e.g. "1.0.0.1"
    std::string productVersion;
    std::map<std::string, std::string> strings;  // "FileDescription" -> ...
};

class ResourceTable {
public:
    void addString(UINT id, std::string text) { strings_[id] = std::move(text); }
    void addMenu(UINT id, std::vector<MenuItem> menu) { menus_[id] = std::move(menu); }
    void addAccelerators(UINT id, std::vector<Accelerator> table) { accelerators_[id] = std::move(table); }
    void addDialog(UINT id, DialogTemplate dialog) { dialogs_[id] = std::move(dialog); }
    // `pictures` names the icon's pictures, one per size, as the host finds
    // them among the pictures built into the program.
    void addIcon(UINT id, std::vector<std::string> pictures) { icons_[id] = std::move(pictures); }
    void setVersion(VersionInfo info) { version_ = std::move(info); }

    // Empty string / nullptr when the identifier is unknown.
    std::string string(UINT id) const;
    const std::vector<MenuItem>* menu(UINT id) const;
    const std::vector<Accelerator>* accelerators(UINT id) const;
    const DialogTemplate* dialog(UINT id) const;
    std::vector<std::string> icon(UINT id) const;
    const VersionInfo& version() const { return version_; }

private:
    std::map<UINT, std::string> strings_;
    std::map<UINT, std::vector<MenuItem>> menus_;
    std::map<UINT, std::vector<Accelerator>> accelerators_;
    std::map<UINT, DialogTemplate> dialogs_;
    std::map<UINT, std::vector<std::string>> icons_;
    VersionInfo version_;
};

// The process's resources, filled by the program before InitInstance.
ResourceTable& AfxResources();
