/*
 * Builds the lookup that Classify reads, hashing each word with the caller's walk and then
 * counting-sorting the words by hash into one array.
 */
#include "syntax/scanner.h"

#include <algorithm>
#include <stdexcept>

namespace vorn::scan {

// Only a pointer to the values table is kept, so that table must outlive this object.
KeywordTable::KeywordTable(std::initializer_list<std::string_view> words, HashWalk walk, const ByteTable& values)
    : slots_(0), values_(values.data())
{
    words_.reserve(words.size());
    for (std::string_view w : words)
        words_.emplace_back(w);
    std::vector<int> hashes(words_.size());
    for (std::size_t i = 0; i < words_.size(); ++i) {
        int length = 0;
        int h = walk(words_[i].c_str(), length);
        if (length != static_cast<int>(words_[i].size()) || h < 0)
            throw std::logic_error("keyword does not fit its table: " + words_[i]);
        hashes[i] = h;
        slots_ = std::max(slots_, h + 1);
    }
    const auto slots = static_cast<std::size_t>(slots_);
    std::vector<std::uint32_t> counts(slots, 0);
    for (int h : hashes)
        ++counts[static_cast<std::size_t>(h)];
    // Running totals turn counts into ranges: counts 1, 0, 2 give 0, 1, 1, 3, so slot 1 is empty.
    slotBegin_.assign(slots + 1, 0);
    for (std::size_t h = 0; h < slots; ++h)
        slotBegin_[h + 1] = slotBegin_[h] + counts[h];
    entries_.resize(words_.size());
    std::vector<std::uint32_t> fill(slotBegin_.begin(), slotBegin_.end() - 1);
    for (std::size_t i = 0; i < words_.size(); ++i) {
        std::uint32_t k = fill[static_cast<std::size_t>(hashes[i])]++;
        // The entry points into words_, which must not change afterwards.
        entries_[k] = Entry{words_[i].c_str(), static_cast<int>(words_[i].size()), static_cast<int>(i)};
    }
}

} // namespace vorn::scan
