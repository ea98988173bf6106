/*
 * Keeps pens in a vector of slots and hands out handles that pack a slot's index and generation.
 * Lookups go through slotOf(), which checks both, so a stale handle yields null or false.
 * Destroyed slots go on a free list that create() draws from before growing the vector.
 */
#include "PenTable.h"

#include <memory>

namespace {
std::unique_ptr<PenTable> g_pens;

HPEN makeHandle(uint32_t index, uint16_t generation) {
    // The low 20 bits hold index + 1, so no handle is 0: slot 0 at generation 1 gives 0x100001.
    return HPEN{(static_cast<uint32_t>(generation) << 20) | (index + 1)};
}
}  // namespace

PenTable& PenTable::instance() {
    if (!g_pens) g_pens = std::make_unique<PenTable>();
    return *g_pens;
}

PenTable::PenTable() {
    stock_ = create(PenInfo{1, 0});
    slots_[0].stock = true;
}

HPEN PenTable::create(const PenInfo& info) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // The highest index is then 0xFFFFE, whose index + 1 still fits 20 bits.
        if (slots_.size() >= (1u << 20) - 1) return HPEN{};
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.info = info;
    slot.live = true;
    slot.selections = 0;
    return makeHandle(index, slot.generation);
}

PenTable::Slot* PenTable::slotOf(HPEN pen) {
    return const_cast<Slot*>(static_cast<const PenTable*>(this)->slotOf(pen));
}

const PenTable::Slot* PenTable::slotOf(HPEN pen) const {
    const uint32_t index = (pen.value & 0xFFFFF) - 1;
    if (pen.value == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.live || slot.generation != (pen.value >> 20)) return nullptr;
    return &slot;
}

bool PenTable::destroy(HPEN pen) {
    Slot* slot = slotOf(pen);
    if (!slot || slot->selections > 0) return false;
    // Reported as success, though the pen stays live.
    if (slot->stock) return true;
    slot->live = false;
    // Kept to the 12 bits a handle has for it; 0xFFF is followed by 1.
    slot->generation = static_cast<uint16_t>((slot->generation + 1) & 0xFFF);
    if (slot->generation == 0) slot->generation = 1;
    free_.push_back((pen.value & 0xFFFFF) - 1);
    return true;
}

// The pointer leads into slots_, so a create() that grows the vector invalidates it.
const PenInfo* PenTable::find(HPEN pen) const {
    const Slot* slot = slotOf(pen);
    return slot ? &slot->info : nullptr;
}

void PenTable::addSelection(HPEN pen) {
    if (Slot* slot = slotOf(pen)) ++slot->selections;
}

void PenTable::removeSelection(HPEN pen) {
    if (Slot* slot = slotOf(pen); slot && slot->selections > 0) --slot->selections;
}

std::size_t PenTable::livePens() const {
    std::size_t n = 0;
    for (const Slot& s : slots_)
        n += s.live && !s.stock;
    return n;
}
