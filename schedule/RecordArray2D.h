#pragma once
// A two-dimensional array of records with explicit bounds on both dimensions, as the schedule
// keeps its slot and cell records. Elements are shared references: a record handed out (such
// as the current cell) stays valid after the array is rebuilt or erased.
#include "platform/runtime/RuntimeError.h"
#include <memory>
#include <vector>

template <class T> class RecordArray2D {
public:
    RecordArray2D() = default;

    // Drops every record and makes the array (lo1..hi1, lo2..hi2), each element a new record.
    // Bounds where the upper one is below the lower one raise Subscript out of range.
    void ReDim(int lo1, int hi1, int lo2, int hi2) {
        if (hi1 < lo1 || hi2 < lo2) rt::Raise(rt::errSubscript);
        const size_t count = static_cast<size_t>(hi1 - lo1 + 1) * static_cast<size_t>(hi2 - lo2 + 1);
        std::vector<std::shared_ptr<T>> items;
        items.reserve(count);
        for (size_t i = 0; i < count; ++i)
            items.push_back(std::make_shared<T>());
        items_ = std::move(items);
        lo1_ = lo1;
        hi1_ = hi1;
        lo2_ = lo2;
        hi2_ = hi2;
        allocated_ = true;
    }

    // Back to no elements at all: every access raises Subscript out of range.
    void Erase() {
        items_.clear();
        allocated_ = false;
        lo1_ = lo2_ = 0;
        hi1_ = hi2_ = -1;
    }

    bool IsAllocated() const { return allocated_; }
    // (i, j) lies within the bounds.
    bool Holds(int i, int j) const { return allocated_ && i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_; }
    int LBound(int dimension) const { return Bound(dimension, true); }
    int UBound(int dimension) const { return Bound(dimension, false); }

    // The element's reference itself (to point another reference at it, or to replace it).
    std::shared_ptr<T>& Ref(int i, int j) { return items_[Index(i, j)]; }
    const std::shared_ptr<T>& Ref(int i, int j) const { return items_[Index(i, j)]; }

    // The record; an element holding no record raises Object variable not set.
    T& operator()(int i, int j) { return rt::Deref(Ref(i, j)); }
    const T& operator()(int i, int j) const { return rt::Deref(Ref(i, j)); }

private:
    size_t Index(int i, int j) const {
        if (!allocated_) rt::Raise(rt::errSubscript);
        rt::CheckIndex(i, lo1_, hi1_);
        rt::CheckIndex(j, lo2_, hi2_);
        return static_cast<size_t>(i - lo1_) * static_cast<size_t>(hi2_ - lo2_ + 1) +
               static_cast<size_t>(j - lo2_);
    }
    int Bound(int dimension, bool lower) const {
        if (!allocated_ || dimension < 1 || dimension > 2) rt::Raise(rt::errSubscript);
        if (dimension == 1) return lower ? lo1_ : hi1_;
        return lower ? lo2_ : hi2_;
    }

    std::vector<std::shared_ptr<T>> items_;
    int lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1;
    bool allocated_ = false;
};
