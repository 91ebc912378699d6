#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace plovaxen {

// A list of values for notifier states that change at their ends: a copy shares the elements in
// fixed-size chunks, so copying a list copies only the chunk pointers, and adding or replacing
// one element or cutting the list at either end copies at most the chunk or two it touches.
// A copy that is edited leaves the others as they were: chunks are copied before they change
// unless this list is their only owner.
//
// Every chunk but the first and the last is full and no chunk is empty, so an element's place is
// found by arithmetic. The read side follows QList, so that callers read it like one.
template <class T>
class ChunkedList {
public:
    static constexpr qsizetype chunkSize = 16;

    using value_type = T;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;

        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        reference operator[](difference_type offset) const { return (*list_)[index_ + offset]; }

        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
        const_iterator& operator+=(difference_type offset) {
            index_ += offset;
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.index_ - b.index_; }

        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        std::strong_ordering operator<=>(const const_iterator& other) const { return index_ <=> other.index_; }

    private:
        friend class ChunkedList;
        const_iterator(const ChunkedList* list, qsizetype index) : list_(list), index_(index) {}

        const ChunkedList* list_ = nullptr;
        qsizetype index_ = 0;
    };

    ChunkedList() = default;
    ChunkedList(std::initializer_list<T> values) { appendAll(values.begin(), values.end()); }
    explicit ChunkedList(const QList<T>& values) { appendAll(values.begin(), values.end()); }

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }

    const T& operator[](qsizetype i) const {
        Q_ASSERT(i >= 0 && i < size_);
        const auto [chunk, offset] = place(i);
        return (*chunks_[chunk])[offset];
    }
    const T& at(qsizetype i) const { return (*this)[i]; }
    // The element at `i`, or `fallback` when there is none there.
    T value(qsizetype i, const T& fallback = T{}) const { return i >= 0 && i < size_ ? (*this)[i] : fallback; }
    const T& first() const {
        Q_ASSERT(size_ > 0);
        return chunks_.front()->front();
    }
    const T& last() const {
        Q_ASSERT(size_ > 0);
        return chunks_.back()->back();
    }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    QList<T> toList() const {
        QList<T> list;
        list.reserve(size_);
        for (const auto& chunk : chunks_)
            for (const T& value : *chunk) list.append(value);
        return list;
    }

    void prepend(T value) {
        if (chunks_.empty() || qsizetype(chunks_.front()->size()) == chunkSize) {
            chunks_.insert(chunks_.begin(), newChunk());
        }
        Chunk& head = editable(0);
        head.insert(head.begin(), std::move(value));
        ++size_;
    }

    void append(T value) {
        if (chunks_.empty() || qsizetype(chunks_.back()->size()) == chunkSize) chunks_.push_back(newChunk());
        editable(chunks_.size() - 1).push_back(std::move(value));
        ++size_;
    }

    void replace(qsizetype i, T value) {
        Q_ASSERT(i >= 0 && i < size_);
        const auto [chunk, offset] = place(i);
        editable(chunk)[offset] = std::move(value);
    }

    // Keeps the first `length` elements.
    void keepFirst(qsizetype length) {
        if (length >= size_) return;
        if (length <= 0) return clear();
        const auto [chunk, offset] = place(length - 1);
        chunks_.resize(chunk + 1);
        if (offset + 1 < chunks_.back()->size()) {
            Chunk& tail = editable(chunk);
            tail.erase(tail.begin() + qsizetype(offset) + 1, tail.end());
        }
        size_ = length;
    }

    // Keeps the last `length` elements.
    void keepLast(qsizetype length) {
        if (length >= size_) return;
        if (length <= 0) return clear();
        const auto [chunk, offset] = place(size_ - length);
        chunks_.erase(chunks_.begin(), chunks_.begin() + qsizetype(chunk));
        if (offset > 0) {
            Chunk& head = editable(0);
            head.erase(head.begin(), head.begin() + qsizetype(offset));
        }
        size_ = length;
    }

    void clear() {
        chunks_.clear();
        size_ = 0;
    }

    friend bool operator==(const ChunkedList& a, const ChunkedList& b) {
        if (a.size_ != b.size_) return false;
        if (a.size_ == 0) return true;
        // Lists cut alike compare chunk by chunk, and a chunk both share is equal without a look.
        if (a.chunks_.size() == b.chunks_.size() && a.chunks_.front()->size() == b.chunks_.front()->size()) {
            for (size_t c = 0; c < a.chunks_.size(); ++c) {
                if (a.chunks_[c] != b.chunks_[c] && !(*a.chunks_[c] == *b.chunks_[c])) return false;
            }
            return true;
        }
        return std::equal(a.begin(), a.end(), b.begin());
    }

private:
    using Chunk = std::vector<T>;

    static std::shared_ptr<Chunk> newChunk() {
        auto chunk = std::make_shared<Chunk>();
        chunk->reserve(size_t(chunkSize));
        return chunk;
    }

    // The chunk and the offset in it of element `i`.
    std::pair<size_t, size_t> place(qsizetype i) const {
        const qsizetype head = qsizetype(chunks_.front()->size());
        if (i < head) return {0, size_t(i)};
        const qsizetype rest = i - head;
        return {size_t(1 + rest / chunkSize), size_t(rest % chunkSize)};
    }

    // Chunk `c`, copied first when another list shares it.
    Chunk& editable(size_t c) {
        std::shared_ptr<Chunk>& chunk = chunks_[c];
        if (chunk.use_count() > 1) {
            auto copy = newChunk();
            copy->assign(chunk->begin(), chunk->end());
            chunk = std::move(copy);
        }
        return *chunk;
    }

    template <class Iterator>
    void appendAll(Iterator first, Iterator last) {
        for (; first != last; ++first) append(*first);
    }

    std::vector<std::shared_ptr<Chunk>> chunks_;
    qsizetype size_ = 0;
};

}  // namespace plovaxen
