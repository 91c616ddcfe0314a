#pragma once
// Storage for element objects. A large meet holds a million and more of them; taking
// them from big blocks instead of one heap chunk each saves the chunk headers and makes
// freeing a tree cheap, where the heap would coalesce chunk after chunk.
#include <cstddef>

// Slots are aligned for pointers and 64-bit integers, which is all that elements hold.
inline constexpr std::size_t ElementSlotAlign = 8;

// Slots of sizeof-rounded classes, handed out from blocks shared by every tree. A freed
// slot is reused by the next element of its size; when no element is alive, the blocks
// go back to the heap. Thread-safe. Under AddressSanitizer every slot is a heap chunk of
// its own, so that a use after free is still caught.
void *AllocateElementSlot(std::size_t size);
void FreeElementSlot(void *slot, std::size_t size) noexcept;
