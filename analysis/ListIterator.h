#pragma once
// The iterator of a list that hands its entries out by value (a view made on the spot from the
// list's compact storage): what a range-for over the list needs, and what tests print with.

#include <cstddef>
#include <iterator>

template<class List> class ListIterator
{
public:
    using value_type = typename List::value_type;
    using reference = value_type; // made on the spot
    using pointer = void;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::input_iterator_tag;

    ListIterator() = default;
    ListIterator(const List* list, size_t nIndex) : mList(list), mIndex(nIndex) { }

    value_type operator*() const { return (*mList)[mIndex]; }
    ListIterator& operator++()
    {
        ++mIndex;
        return *this;
    }
    ListIterator operator++(int)
    {
        ListIterator before = *this;
        ++mIndex;
        return before;
    }
    bool operator==(const ListIterator& other) const { return mIndex == other.mIndex; }

private:
    const List* mList = nullptr;
    size_t mIndex = 0;
};
