// The manual page's "KEYS AND MOUSE" section against the program itself: the
// keys it lists are exactly the keys the view acts on, and what it says Shift,
// Ctrl and Alt do with those keys is what they do. A change to either side
// that the other does not follow fails here.
// GCC 12 warns about a std::function inside its own <regex> as possibly
// uninitialised when built with the sanitizers at -O1; the warning is about
// the library's code, not this file's.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "ProgramFixture.h"
#include "resource.h"
#include "support/SceneSnapshot.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace {

// The keys the manual names by a word; letters and digits stand for themselves.
const std::map<std::string, UINT> kNamedKeys = {
    {"Space", VK_SPACE}, {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP}, {"Down", VK_DOWN}};
const std::map<std::string, BYTE> kModifiers = {{"Shift", FSHIFT}, {"Ctrl", FCONTROL}, {"Alt", FALT}};

// One line of roff source as a reader sees it. The font macros lose their
// names and quotes: .B joins its arguments with spaces, .BR and its kin
// alternate fonts with nothing between the arguments. \- is a minus.
std::string RoffText(const std::string& line) {
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const std::size_t space = line.find(' ');
        const std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        if (space == std::string::npos || !(macro == "B" || macro == "I" || macro.size() == 2)) return "";
        std::vector<std::string> arguments;
        static const std::regex kArgument(R"re("([^"]*)"|(\S+))re");
        const std::string rest = line.substr(space + 1);
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), kArgument); it != std::sregex_iterator(); ++it)
            arguments.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        const std::string separator = macro.size() == 1 ? " " : "";
        text.clear();
        for (std::size_t i = 0; i < arguments.size(); ++i)
            text += (i ? separator : "") + arguments[i];
    }
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

struct KeySection {
    std::string rules;                 // the paragraph before the list, as text
    std::vector<std::string> entries;  // the list's tags ("Left / Right")
    std::string page;                  // where it was read
};

KeySection ReadKeySection(const std::string& path) {
    KeySection section;
    section.page = path;
    std::ifstream in(path);
    std::string line;
    bool inside = false, inList = false, tagNext = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) {
            if (inside) break;
            inside = line == ".SH \"KEYS AND MOUSE\"";
            continue;
        }
        if (!inside) continue;
        if (line == ".TP") {
            inList = tagNext = true;
        } else if (line == ".PP") {
            if (inList) break;
        } else if (tagNext) {
            section.entries.push_back(RoffText(line));
            tagNext = false;
        } else if (!inList) {
            section.rules += (section.rules.empty() ? "" : " ") + RoffText(line);
        }
    }
    return section;
}

// The virtual-key code a key's name in the manual stands for.
std::optional<UINT> KeyCode(const std::string& name) {
    if (const auto it = kNamedKeys.find(name); it != kNamedKeys.end()) return it->second;
    const auto c = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    if (name.size() == 1 && (std::isupper(c) || std::isdigit(c))) return static_cast<UINT>(name[0]);
    return std::nullopt;
}

struct ListedKeys {
    std::set<UINT> plain;              // keys the view acts on
    std::set<UINT> withCtrl;           // Ctrl+key entries: the menu's accelerators
    std::vector<std::string> unknown;  // names the test cannot read
};

// "Left / Right", "1 ... 9", "Ctrl+N, Ctrl+O" and "click" (the mouse).
ListedKeys KeysOf(const std::vector<std::string>& entries) {
    ListedKeys keys;
    static const std::regex kParts(R"(, | / )");
    static const std::regex kRange(R"((\S+) \.\.\. (\S+))");
    for (const std::string& entry : entries) {
        for (auto it = std::sregex_token_iterator(entry.begin(), entry.end(), kParts, -1);
             it != std::sregex_token_iterator(); ++it) {
            const std::string part = *it;
            std::smatch range;
            if (part == "click") continue;
            if (std::regex_match(part, range, kRange)) {
                const auto first = KeyCode(range[1]), last = KeyCode(range[2]);
                if (!first || !last || *first > *last) {
                    keys.unknown.push_back(part);
                    continue;
                }
                for (UINT k = *first; k <= *last; ++k)
                    keys.plain.insert(k);
            } else if (part.rfind("Ctrl+", 0) == 0 && KeyCode(part.substr(5))) {
                keys.withCtrl.insert(*KeyCode(part.substr(5)));
            } else if (const auto code = KeyCode(part)) {
                keys.plain.insert(*code);
            } else {
                keys.unknown.push_back(part);
            }
        }
    }
    return keys;
}

// What the rules paragraph says of each modifier with the listed keys: that
// it acts as the key alone, or that it does nothing, and the combinations
// ("Ctrl+Z") it names as exceptions to acting alone.
struct ModifierRules {
    std::map<BYTE, bool> actsAlone;  // modifier -> true: as the key alone; false: nothing
    std::set<std::pair<BYTE, UINT>> exceptions;
};

ModifierRules ReadRules(const std::string& rules) {
    static const std::regex kSentence(R"([^.;]+)");
    static const std::regex kNamed(R"(\b(Shift|Ctrl|Alt)\b(?!\+))");
    static const std::regex kCombination(R"(\b(Shift|Ctrl|Alt)\+(\w+))");
    ModifierRules read;
    for (auto s = std::sregex_iterator(rules.begin(), rules.end(), kSentence); s != std::sregex_iterator(); ++s) {
        const std::string sentence = s->str();
        const bool alone = sentence.find("acts as the key alone") != std::string::npos;
        const bool nothing = sentence.find("does nothing") != std::string::npos;
        if (!alone && !nothing) continue;
        for (auto m = std::sregex_iterator(sentence.begin(), sentence.end(), kNamed); m != std::sregex_iterator(); ++m)
            read.actsAlone[kModifiers.at((*m)[1])] = alone;
        if (!alone) continue;
        // "(Shift+1 is 1)" is an example; an exception is named after "except".
        const std::size_t except = sentence.find("except");
        if (except == std::string::npos) continue;
        const std::string named = sentence.substr(except);
        for (auto m = std::sregex_iterator(named.begin(), named.end(), kCombination); m != std::sregex_iterator(); ++m)
            if (const auto code = KeyCode((*m)[2])) read.exceptions.insert({kModifiers.at((*m)[1]), *code});
    }
    return read;
}

std::string ModifierName(BYTE modifier) { return modifier == FSHIFT ? "Shift" : modifier == FCONTROL ? "Ctrl" : "Alt"; }

std::string KeyName(UINT key) {
    for (const auto& [name, code] : kNamedKeys)
        if (code == key) return name;
    if (key < 0x80 && std::isalnum(static_cast<int>(key))) return std::string(1, static_cast<char>(key));
    return "key " + std::to_string(key);
}

class ManualKeys : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        section = ReadKeySection(VEXA_MANUAL_PAGE);
        ASSERT_FALSE(section.entries.empty()) << "no KEYS AND MOUSE list in " << section.page;
    }

    struct Outcome {
        SceneSnapshot scene;
        bool drew;
        bool operator==(const Outcome&) const = default;
    };

    // The same start for every key: dimension 3 (so Up and Down both change
    // something), turned once at the same speeds, standing still, the same
    // random numbers to come.
    Outcome Press(UINT key, BYTE modifiers, bool* acted = nullptr) {
        view().BuildCube(3);
        std::fill(std::begin(view().planeAngles), std::end(view().planeAngles), 0.003);
        view().RotateStep();
        view().stepsLeft = 0;
        for (int s = 2; s < CVexaView::kShapeSlots; ++s)
            view().shapes[s].visible = 0;
        view().SeedRandom(7);
        const SceneSnapshot before(view());
        const int drawn = presents();
        host.keyDown(key, modifiers);
        Outcome after{SceneSnapshot(view()), presents() > drawn};
        if (acted) *acted = after.drew || !(after.scene == before);
        return after;
    }

    KeySection section;
};

TEST_F(ManualKeys, TheListNamesExactlyTheKeysTheViewActsOn) {
    const ListedKeys listed = KeysOf(section.entries);
    EXPECT_TRUE(listed.unknown.empty()) << "key names this test cannot read: "
                                        << ::testing::PrintToString(listed.unknown);
    std::set<UINT> acting;
    for (UINT key = 1; key < 0xFF; ++key) {
        bool acted = false;
        Press(key, 0, &acted);
        if (acted) acting.insert(key);
    }
    std::vector<std::string> unlisted, idle;
    for (UINT key : acting)
        if (!listed.plain.count(key)) unlisted.push_back(KeyName(key));
    for (UINT key : listed.plain)
        if (!acting.count(key)) idle.push_back(KeyName(key));
    EXPECT_TRUE(unlisted.empty()) << "keys the view acts on that the manual does not list: "
                                  << ::testing::PrintToString(unlisted);
    EXPECT_TRUE(idle.empty()) << "keys the manual lists that do nothing: " << ::testing::PrintToString(idle);

    // The Ctrl entries are the frame's accelerators.
    const auto* table = AfxResources().accelerators(IDR_MAINFRAME);
    ASSERT_NE(table, nullptr);
    for (UINT key : listed.withCtrl) {
        const bool found = std::any_of(table->begin(), table->end(), [&](const Accelerator& a) {
            return a.key == key && (a.modifiers & (FSHIFT | FCONTROL | FALT)) == FCONTROL;
        });
        EXPECT_TRUE(found) << "Ctrl+" << KeyName(key) << " is listed but is no accelerator";
    }
}

TEST_F(ManualKeys, WhatTheManualSaysOfShiftCtrlAndAltIsWhatTheyDo) {
    const ModifierRules rules = ReadRules(section.rules);
    const ListedKeys listed = KeysOf(section.entries);
    for (BYTE modifier : {BYTE{FSHIFT}, BYTE{FCONTROL}, BYTE{FALT}}) {
        const auto said = rules.actsAlone.find(modifier);
        if (said == rules.actsAlone.end()) {
            ADD_FAILURE() << "the manual does not say what " << ModifierName(modifier)
                          << " does with the keys; it says: " << section.rules;
            continue;
        }
        for (UINT key : listed.plain) {
            const std::string combination = ModifierName(modifier) + "+" + KeyName(key);
            const bool exception = rules.exceptions.count({modifier, key}) > 0;
            const bool alone = said->second && !exception;
            const Outcome plain = Press(key, 0);
            bool acted = false;
            const Outcome modified = Press(key, modifier, &acted);
            if (alone) {
                EXPECT_TRUE(modified == plain)
                    << "the manual says " << combination << " acts as " << KeyName(key) << " alone, but it does not";
            } else {
                EXPECT_FALSE(acted) << "the manual says " << combination << " does nothing, but it acts";
            }
        }
    }
}

}  // namespace
