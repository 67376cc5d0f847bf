// Memory kept for its owner's life at addresses that never move, handed out from 64 KiB blocks: a cache can
// give out views into it that stay valid however much it adds later, and name each place by a 32-bit handle
// instead of a pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvik {

class Arena {
public:
    struct Place {
        std::uint32_t handle;
        char* at;
    };

    // `size` bytes aligned to 8. Handles are never 0xFFFFFFFF, so callers may use it as a mark. An arena holds
    // at most 65,536 blocks: its owner bounds what it keeps.
    Place Allocate(std::size_t size) {
        size = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (size > kBlockSize / 4) {
            // A large piece gets a block of its own, so it wastes no room of the shared block.
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            heldBytes_ += size;
            return {static_cast<std::uint32_t>(blocks_.size() - 1) << kOffsetBits, blocks_.back().get()};
        }
        if (current_ == kNoBlock || kBlockSize - used_ < size) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            heldBytes_ += kBlockSize;
            current_ = blocks_.size() - 1;
            used_ = 0;
        }
        const Place place{static_cast<std::uint32_t>(current_ << kOffsetBits | used_), blocks_[current_].get() + used_};
        used_ += size;
        return place;
    }

    char* At(std::uint32_t handle) const {
        return blocks_[handle >> kOffsetBits].get() + (handle & ((std::uint32_t{1} << kOffsetBits) - 1));
    }

    // The memory the blocks take.
    std::size_t HeldBytes() const { return heldBytes_; }

private:
    static constexpr int kOffsetBits = 16;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kOffsetBits;
    static constexpr std::size_t kAlignment = 8;
    static constexpr std::size_t kNoBlock = ~std::size_t{0};
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t current_ = kNoBlock; // the shared block being filled
    std::size_t used_ = 0;
    std::size_t heldBytes_ = 0;
};

} // namespace tarvik
