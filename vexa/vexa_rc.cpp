/*
 * Builds the program's resources in code at run time, where a Windows build would compile a
 * resource script. Small helpers in the unnamed namespace each return one finished value, a menu,
 * a key table or a dialog, and LoadVexaResources files them in the table that AfxResources
 * returns. Text goes in through AddStrings, which writes to that same table directly. Entries are
 * tied together by id alone: a menu command and its prompt meet through the same ID_ constant, and
 * the main window's menu, keys, title string and icon all sit under IDR_MAINFRAME.
 */
#include "vexa_rc.h"

#include "core/CWinApp.h"
#include "core/Resources.h"
#include "resource.h"

#include <string>

namespace {

// The outer item has id 0 and just carries the popup's entries. Exit and About use the ids under
// which AddStrings registers their prompts, so a new command here needs a string there too. The
// ampersand marks the mnemonic letter, x in "E&xit".
std::vector<MenuItem> MainMenu() {
    return {MenuItem{
        "menu", 0, {MenuItem{}, MenuItem{"E&xit", ID_APP_EXIT, {}}, MenuItem{"&About vexa...", ID_APP_ABOUT, {}}}}};
}

// Undo, cut, copy and paste each have two key combinations leading to one command id, so a changed
// id must be changed in both entries. None of these commands appears in MainMenu. F6 is listed
// with and without Shift because the modifiers are part of the match.
std::vector<Accelerator> MainAccelerators() {
    return {
        {'N', FCONTROL, ID_FILE_NEW},     {'O', FCONTROL, ID_FILE_OPEN},       {'S', FCONTROL, ID_FILE_SAVE},
        {'P', FCONTROL, ID_FILE_PRINT},   {'Z', FCONTROL, ID_EDIT_UNDO},       {'X', FCONTROL, ID_EDIT_CUT},
        {'C', FCONTROL, ID_EDIT_COPY},    {'V', FCONTROL, ID_EDIT_PASTE},      {VK_BACK, FALT, ID_EDIT_UNDO},
        {VK_DELETE, FSHIFT, ID_EDIT_CUT}, {VK_INSERT, FCONTROL, ID_EDIT_COPY}, {VK_INSERT, FSHIFT, ID_EDIT_PASTE},
        {VK_F6, 0, ID_NEXT_PANE},         {VK_F6, FSHIFT, ID_PREV_PANE},
    };
}

// Takes a position and a size, but CRect wants corners: the title's (40, 10, 119, 8) becomes the
// rectangle 40, 10, 159, 18. Labels all share id -1, so none can be looked up by id. With noPrefix
// set, an ampersand in the text is shown as it is instead of underlining the next letter.
DialogControl Text(int x, int y, int cx, int cy, const char* text, bool noPrefix = false) {
    DialogControl c;
    c.kind = DialogControl::Kind::Static;
    c.id = -1;
    c.rect = CRect{x, y, x + cx, y + cy};
    c.text = text;
    c.group = true;
    c.noPrefix = noPrefix;
    return c;
}

// Every button made here is of the default push kind and a tab stop, the web page button as much
// as OK.
DialogControl Button(int id, int x, int y, int cx, int cy, const char* text) {
    DialogControl c;
    c.kind = DialogControl::Kind::DefPushButton;
    c.id = id;
    c.rect = CRect{x, y, x + cx, y + cy};
    c.text = text;
    c.group = true;
    c.tabStop = true;
    return c;
}

// Coordinates are dialog units, which scale with the font set here, so another font or point size
// resizes the whole box. Both buttons end at x = 228 (178 + 50 and 7 + 221), 7 short of the width
// 235, and the lower one ends at y = 114, 7 short of the height 121.
DialogTemplate AboutBox() {
    DialogTemplate d;
    d.rect = CRect{0, 0, 235, 121};
    d.style = WS_POPUP | DS_MODALFRAME | DS_SETFONT;
    d.fontName = "MS Sans Serif";
    d.pointSize = 8;
    // List order sets the tab order, OK before the web page button; the place on screen comes from
    // the coordinates alone, so the last label (y = 75) still appears above the button at y = 100.
    d.controls = {
        Text(40, 10, 119, 8, about::kTitleLine, true),
        Text(40, 25, 119, 8, about::kCopyright),
        Button(IDOK, 178, 7, 50, 14, "OK"),
        Text(29, 44, 189, 8, about::kDescription),
        Text(29, 59, 189, 8, about::kContact),
        Text(169, 87, 47, 8, about::kReleaseDate),
        Button(IDC_WEBPAGE, 7, 100, 221, 14, about::kWebAddress),
        Text(26, 75, 189, 8, about::kDistribution),
    };
    return d;
}

void AddStrings(ResourceTable& r) {
    // Seven fields split by newlines and read by position: window title, document name, new-file
    // name, filter name, filter extension, registry type id and registry type name. Empty fields
    // must keep their newline, or the later ones shift.
    r.addString(IDR_MAINFRAME, "vexa\n\nVexa\n\n\nVexa.Document\nVexa Document");
    r.addString(AFX_IDS_APP_TITLE, "vexa");
    r.addString(AFX_IDS_IDLEMESSAGE, "Ready");
    // %1 is a placeholder for the program's name. The range 2 to 14 is typed out here and does not
    // follow CVexaView::kMaxDimension, so the two must be changed together.
    r.addString(AFX_IDS_USAGE,
                "Usage: %1 [START-OPTIONS] [FILE]\n"
                "       %1 --root | --window-id ID [--dimension N] [--color-by-axis]\n"
                "       %1 -p FILE\n"
                "       %1 -pt FILE PRINTER DRIVER PORT\n"
                "       %1 -Unregister\n"
                "Shows an n-dimensional cube turning in a window.\n"
                "\n"
                "  FILE            open FILE as the document\n"
                "  -p FILE         print FILE on the default printer and quit\n"
                "  -pt FILE PRINTER DRIVER PORT\n"
                "                  print FILE on the named printer and quit\n"
                "  -Unregister     delete the settings file and quit\n"
                "  --help          show this help and quit\n"
                "  --version       show the version and quit\n"
                "\n"
                "START-OPTIONS:\n"
                "  --dimension N   start with the N-dimensional cube (N from 2 to 14)\n"
                "  --run           start turning at once, as a click does\n"
                "  --fullscreen    cover the screen; F11 switches, Escape leaves full screen\n"
                "  --color-by-axis draw the edges along axis k in colour k\n"
                "\n"
                "SCREENSAVER DISPLAY MODE (no window of its own; turns until SIGTERM):\n"
                "  --root          draw into the window XSCREENSAVER_WINDOW names, or the root window\n"
                "  --window-id ID  draw into X window ID (decimal, or hexadecimal with 0x)\n"
                "  Without --dimension the cube goes through dimensions 3 to 14, one each half minute.\n"
                "\n"
                "Switches may also start with \"/\": /p, /pt, /dde, /Unregister.\n");
    // In a command's string the part before the newline is the status bar prompt and the part
    // after it the tooltip.
    r.addString(ID_APP_ABOUT, "Display program information, version number and copyright\nAbout");
    r.addString(ID_APP_EXIT, "Quit the application; prompts to save documents\nExit");
    r.addString(ID_INDICATOR_CAPS, "CAP");
    r.addString(ID_INDICATOR_NUM, "NUM");
    r.addString(ID_INDICATOR_SCRL, "SCRL");
    r.addString(ID_INDICATOR_EXT, "EXT");
    r.addString(ID_INDICATOR_OVR, "OVR");
    r.addString(ID_INDICATOR_REC, "REC");
    // The framework's standard command prompts.
    const std::pair<UINT, const char*> prompts[] = {
        {57600, "Create a new document\nNew"},
        {57601, "Open an existing document\nOpen"},
        {57602, "Close the active document\nClose"},
        {57603, "Save the active document\nSave"},
        {57604, "Save the active document with a new name\nSave As"},
        {57605, "Change the printing options\nPage Setup"},
        {57606, "Change the printer and printing options\nPrint Setup"},
        {57607, "Print the active document\nPrint"},
        {57609, "Display full pages\nPrint Preview"},
        {57632, "Erase the selection\nErase"},
        {57633, "Erase everything\nErase All"},
        {57634, "Copy the selection and put it on the Clipboard\nCopy"},
        {57635, "Cut the selection and put it on the Clipboard\nCut"},
        {57636, "Find the specified text\nFind"},
        {57637, "Insert Clipboard contents\nPaste"},
        {57640, "Repeat the last action\nRepeat"},
        {57641, "Replace specific text with different text\nReplace"},
        {57642, "Select the entire document\nSelect All"},
        {57643, "Undo the last action\nUndo"},
        {57644, "Redo the previously undone action\nRedo"},
        {57653, "Split the active window into panes\nSplit"},
        {57680, "Switch to the next window pane\nNext Pane"},
        {57681, "Switch back to the previous window pane\nPrevious Pane"},
        {59392, "Show or hide the toolbar\nToggle ToolBar"},
        {59393, "Show or hide the status bar\nToggle StatusBar"},
    };
    for (const auto& [id, text] : prompts)
        r.addString(id, text);
    // Both ends are included, so sixteen ids share this text. The range falls in the gap between
    // 57609 and 57632 in the table above and overwrites none of its entries.
    for (UINT id = 57616; id <= 57631; ++id)
        r.addString(id, "Open this document");
}

}  // namespace

void LoadVexaResources() {
    ResourceTable& r = AfxResources();
    r.addMenu(IDR_MAINFRAME, MainMenu());
    r.addAccelerators(IDR_MAINFRAME, MainAccelerators());
    r.addDialog(IDD_ABOUTBOX, AboutBox());
    AddStrings(r);
    r.addIcon(IDR_MAINFRAME, {"vexa.png", "vexa16.png"});
    r.addIcon(IDR_VEXATYPE, {"vexaDoc.png", "vexaDoc16.png"});
    VersionInfo version;
    version.fileVersion = "1.0.0.1";
    version.productVersion = "1.0.0.1";
    version.strings = {
        {"CompanyName", ""},
        {"FileDescription", "vexa MFC Application"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "vexa"},
        {"LegalCopyright", about::kCopyright},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "vexa.EXE"},
        {"ProductName", "vexa Application"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    r.setVersion(std::move(version));
}
