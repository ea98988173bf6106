#pragma once
// The process's pens behind typed handles. A handle carries a generation, so
// one that outlived its pen is recognised instead of reaching another pen.
#include <cstdint>
#include <vector>

struct HPEN {
    uint32_t value = 0;  // 0 is never a valid handle
    explicit operator bool() const { return value != 0; }
    bool operator==(const HPEN&) const = default;
};
using HGDIOBJ = HPEN;

struct PenInfo {
    int width = 1;
    uint32_t colorRef = 0;  // 0x00BBGGRR
};

class PenTable {
public:
    PenTable();
    HPEN create(const PenInfo& info);
    // Deletes a pen; refuses (false) a stale handle and a pen that is
    // selected into a drawing context. Stock pens are never deleted.
    bool destroy(HPEN pen);
    // The pen's data, or nullptr when the handle is stale.
    const PenInfo* find(HPEN pen) const;
    void addSelection(HPEN pen);
    void removeSelection(HPEN pen);
    HPEN stockBlackPen() const { return stock_; }
    std::size_t livePens() const;

    static PenTable& instance();

private:
    struct Slot {
        PenInfo info;
        uint16_t generation = 1;
        bool live = false;
        bool stock = false;
        int selections = 0;
    };
    Slot* slotOf(HPEN pen);
    const Slot* slotOf(HPEN pen) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    HPEN stock_{};
};
