// Texts kept for their owner's life at addresses that never move, packed into large blocks: a cache can hand
// out views of them that stay valid however many texts it adds later, without one allocation per text.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvik {

class TextArena {
public:
    // A copy of the text inside the arena.
    std::string_view Keep(std::string_view text) {
        if (text.empty())
            return {};
        char* at = nullptr;
        if (text.size() > kBlockSize / 4) {
            // A long text gets a block of its own, so it wastes no room of the shared block.
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            at = blocks_.back().get();
            heldBytes_ += text.size();
        } else {
            if (current_ == nullptr || kBlockSize - used_ < text.size()) {
                blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
                current_ = blocks_.back().get();
                used_ = 0;
                heldBytes_ += kBlockSize;
            }
            at = current_ + used_;
            used_ += text.size();
        }
        std::memcpy(at, text.data(), text.size());
        return {at, text.size()};
    }

    // The memory the blocks take.
    std::size_t HeldBytes() const { return heldBytes_; }

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* current_ = nullptr; // the shared block being filled
    std::size_t used_ = 0;
    std::size_t heldBytes_ = 0;
};

} // namespace tarvik
