/*
 * Hands out memory for element objects. Sizes up to 256 bytes are rounded up to a multiple of 8
 * and cut from 1 MiB blocks, with one free list per rounded size, all behind one mutex. Larger
 * sizes go to the global operator new, and so does every size when AddressSanitizer is detected. A
 * freed slot is pushed on its size's list and is handed out first next time. When the live count
 * falls to zero, all blocks are returned at once. FreeElementSlot must get the size the slot was
 * allocated with, because that size picks both the path and the list.
 */
#include "format/aqnElementPool.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define AQN_HEAP_SLOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AQN_HEAP_SLOTS 1
#endif
#endif

namespace {

constexpr std::size_t SlotAlign = ElementSlotAlign;
constexpr std::size_t LargestSlot = 256; // larger objects use the heap
constexpr std::size_t BlockSize = std::size_t(1) << 20;

constexpr std::size_t SizeClass(std::size_t size)
{
  // E.g. 17 bytes is class 3, a 24-byte slot; 256 bytes is class 32, the last index of FFree.
  return (size + SlotAlign - 1) / SlotAlign;
}

class TSlotPool
{
public:
  void *Allocate(std::size_t size)
  {
    const std::size_t sizeClass = SizeClass(size);
    const std::lock_guard lock(FMutex);
    if (FreeSlot *slot = FFree[sizeClass]) {
      FFree[sizeClass] = slot->Next;
      ++FLive;
      return slot;
    }
    const std::size_t bytes = sizeClass * SlotAlign;
    // A slot never straddles two blocks: the unused tail of the full block is left behind.
    if (FBlocks.empty() || FUsed + bytes > BlockSize) {
      FBlocks.push_back(static_cast<char *>(::operator new(BlockSize)));
      FUsed = 0;
    }
    void *slot = FBlocks.back() + FUsed;
    FUsed += bytes;
    ++FLive;
    return slot;
  }

  void Free(void *slot, std::size_t size) noexcept
  {
    const std::size_t sizeClass = SizeClass(size);
    const std::lock_guard lock(FMutex);
    auto *free = static_cast<FreeSlot *>(slot);
    free->Next = FFree[sizeClass];
    FFree[sizeClass] = free;
    if (--FLive == 0)
      ReleaseBlocks();
  }

private:
  struct FreeSlot
  {
    FreeSlot *Next;
  };

  // Only when no slot is in use: nothing can point into a block any more.
  void ReleaseBlocks() noexcept
  {
    for (char *block : FBlocks)
      ::operator delete(block);
    FBlocks.clear();
    FFree.fill(nullptr);
    FUsed = 0;
  }

  std::mutex FMutex;
  std::array<FreeSlot *, SizeClass(LargestSlot) + 1> FFree{};
  std::vector<char *> FBlocks;
  std::size_t FUsed = 0;
  std::size_t FLive = 0;
};

#ifdef AQN_HEAP_SLOTS
constexpr bool UsePool = false;
#else
constexpr bool UsePool = true;
#endif

TSlotPool &Pool()
{
  // Never destroyed: elements of static trees may be freed after the pool's own end.
  static TSlotPool *pool = new TSlotPool;
  return *pool;
}

} // namespace

void *AllocateElementSlot(std::size_t size)
{
  if (UsePool && size <= LargestSlot)
    return Pool().Allocate(size);
  return ::operator new(size);
}

void FreeElementSlot(void *slot, std::size_t size) noexcept
{
  if (UsePool && size <= LargestSlot) {
    Pool().Free(slot, size);
    return;
  }
  ::operator delete(slot);
}
